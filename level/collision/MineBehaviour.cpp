/*
 * Runs a mine from contact to the end of the attempt. Start finds the visible object and Update
 * makes it pulse. The ship entering the trigger schedules Explode after a short delay, and leaving
 * in time stops it. Explode hands the object to the graphics controller and schedules the player's
 * death. The pending task is static, so the mines share it.
 */
#include "level/collision/MineBehaviour.h"

#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "level/collision/ShipContact.h"
#include "level/controllers/LogicController.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "platform/core/Debug.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "presentation/graphics/Destruction.h"
#include "presentation/graphics/GraphicsController.h"

namespace Zephon::Logic::Behaviours {

VELKORIA_COMPONENT(Zephon::Logic::Behaviours::MineBehaviour);

using ::Thornquill::StageCore::Timers::Scheduler;

// While this is set, no mine starts another countdown, and the ship leaving a mine's trigger stops
// it.
std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask> MineBehaviour::s_pendingExplosion;

void MineBehaviour::Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) {
    if (!scriptContainer) return;
    scriptContainer->Take(_graphicsController, _logicController);
    // A level load or reload has cleared the scheduler, which drops a pending explosion without
    // a word; forgetting it here keeps every mine of the new attempt live.
    s_pendingExplosion = nullptr;
}

void MineBehaviour::Start() {
    Platform::Transform* parent = GetSceneObject()->GetTransform()->Parent();
    // The search starts at the parent because the visible object is a sibling of the trigger.
    // Without a parent, the mine's own object is searched.
    Platform::SceneObject* holder = parent ? parent->GetSceneObject() : GetSceneObject();
    auto* renderer = holder->GetComponentInChildren<::Zephon::Graphics::AbstractDestructionRenderer>();
    auto* rendererComponent = dynamic_cast<Platform::Component*>(renderer);
    if (!rendererComponent) {
        Platform::Debug::LogError("Destroyable mine not found in " +
                                  ::Thornquill::StageCore::ComponentExtensions::GetFullName(holder->GetTransform()));
        // _mineObject stays empty, which turns both Update and OnTriggerEnter into no-ops for this
        // mine.
        return;
    }
    _mineObject = rendererComponent->GetSceneObject();
    if (auto* own = GetSceneObject()->GetComponent<Platform::Renderer>()) own->SetEnabled(false);
}

void MineBehaviour::Update() {
    auto* mine = _mineObject.Get();
    if (!mine) return;
    // PingPong runs from 0 to 0.5 and back once a second, so the scale swings between 1 and 1.5;
    // at 0.7 seconds it gives 0.3 and a scale of 1.3.
    const float p = Platform::Math::PingPong(Platform::Time::TimeSinceStart(), 0.5f);
    mine->GetTransform()->SetLocalScale(Platform::Vector3(1.0f + p));
}

void MineBehaviour::OnTriggerEnter(Platform::Collider* other) {
    if (!_mineObject || s_pendingExplosion || !BelongsToShip(other)) return;
    // The callback tests a Ref in place of a raw this, since the mine may be gone when the delay
    // ends. In that case it still clears the shared slot, or no other mine could go off.
    Platform::Ref<MineBehaviour> self = this;
    s_pendingExplosion = Scheduler::Instance().StartAfter(
        c_explosionDelay,
        [self] {
            if (self) self->Explode();
            else s_pendingExplosion = nullptr;
        },
        true);
}

void MineBehaviour::OnTriggerExit(Platform::Collider* other) {
    if (!s_pendingExplosion || !BelongsToShip(other)) return;
    // The slot is emptied before Stop, so nothing that runs during Stop sees a pending explosion.
    auto pending = std::move(s_pendingExplosion);
    s_pendingExplosion = nullptr;
    pending->Stop();
}

void MineBehaviour::Explode() {
    // From here on, leaving the trigger no longer saves the ship, because OnTriggerExit finds
    // nothing to stop.
    s_pendingExplosion = nullptr;
    if (auto* graphics = _graphicsController.Get()) graphics->HandleDestruction(_mineObject.Get());
    // The death callback captures its own copy of the reference, so it does not depend on the mine
    // outliving its explosion.
    Platform::Ref<::Zephon::Logic::Controllers::LogicController> logic = _logicController;
    Scheduler::Instance().StartAfter(
        c_deathDelay,
        [logic] {
            if (logic) logic->PlayerDead();
        },
        true);
}

}  // namespace Zephon::Logic::Behaviours
