/*
 * Switches six edge particle streams on and off by the player's grid cell and the rail time scale.
 * PlayerPostionHasChanged stores the cell and applies it at once, while Update watches the scale
 * and reapplies the stored cell when it changes. Both go through ActivateForGridIndexAndSpeed, and
 * only Update sets the simulation speed. The rail controller from Load is held weakly, so it may
 * disappear at any time.
 */
#include "presentation/effects/BorderParticles.h"

#include <array>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/media/ParticleSystem.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "presentation/controllers/RailController.h"
#include "presentation/script/PresentationScriptContainer.h"

namespace Zephon::Graphics::Behaviours {

VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::BorderParticles);

void BorderParticles::Fields(Platform::FieldVisitor& v) {
    v("_topLeft", _topLeft);
    v("_topCenter", _topCenter);
    v("_topRight", _topRight);
    v("_bottomLeft", _bottomLeft);
    v("_bottomCenter", _bottomCenter);
    v("_bottomRight", _bottomRight);
}

void BorderParticles::Load(const ::Zephon::Data::PresentationScriptContainer* scriptContainer) {
    if (scriptContainer) _railController = scriptContainer->RailController();
}

void BorderParticles::ActivateForGridIndexAndSpeed(float speed, int gridIndex) {
    // top left, top center, top right, bottom left, bottom center, bottom right
    std::array<bool, 6> active{};
    // Below 0.001 in either direction the rail counts as standing still and all six stay off,
    // whatever the index.
    if (std::fabs(speed) >= 0.001f) {
        // Cells 0 to 2 are the top row and 3 to 5 the bottom row. The centre stream of the row
        // runs for each of its cells, and the outer cells add their corner: index 3 gives bottom
        // left and bottom center. An unknown index leaves the streams as they were.
        switch (gridIndex) {
            case 0: active = {true, true, false, false, false, false}; break;
            case 1: active = {false, true, false, false, false, false}; break;
            case 2: active = {false, true, true, false, false, false}; break;
            case 3: active = {false, false, false, true, true, false}; break;
            case 4: active = {false, false, false, false, true, false}; break;
            case 5: active = {false, false, false, false, true, true}; break;
            default: return;
        }
    }
    // Must keep the order of the flags above, as both arrays are read with the same index.
    const std::array<Platform::ParticleSystem*, 6> systems = {_topLeft.Get(),    _topCenter.Get(),
                                                              _topRight.Get(),   _bottomLeft.Get(),
                                                              _bottomCenter.Get(), _bottomRight.Get()};
    for (size_t i = 0; i < systems.size(); ++i) {
        if (!systems[i]) continue;
        Platform::SceneObject* o = systems[i]->GetSceneObject();
        if (o->ActiveSelf() != active[i]) o->SetActive(active[i]);
    }
}

// With no rail controller the speed counts as 0, which turns all streams off.
void BorderParticles::PlayerPostionHasChanged(int gridIndex) {
    _currentGridIndex = gridIndex;
    auto rail = _railController.lock();
    ActivateForGridIndexAndSpeed(rail ? rail->RailTimeScale() : 0.0f, gridIndex);
}

void BorderParticles::Update() {
    auto rail = _railController.lock();
    // The stored scale starts at -1, so a rail at its usual 0 to 1 is applied on the first update.
    // The comparison is exact, so each step of a ramp gets through.
    if (!rail || rail->RailTimeScale() == _lastRailTimeScale) return;
    float scale = rail->RailTimeScale();
    ActivateForGridIndexAndSpeed(scale, _currentGridIndex);
    // Inactive streams get the speed too, so one switched on later by a cell change already runs
    // at the current pace.
    for (auto* system : {_topLeft.Get(), _topCenter.Get(), _topRight.Get(), _bottomLeft.Get(), _bottomCenter.Get(),
                         _bottomRight.Get()})
        if (system) system->Main().simulationSpeed = scale;
    _lastRailTimeScale = scale;
}

}  // namespace Zephon::Graphics::Behaviours
