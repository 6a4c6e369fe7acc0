#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "presentation/script/ControllerDeclarations.h"
#include "presentation/script/IPresentationBehavior.h"

namespace Platform {
class ParticleSystem;
}

namespace Zephon::Graphics::Behaviours {

// Six particle streams along the screen edges: the ones beside the ship's cell run, at the
// rail's speed, and all stop while the rail stands still.
class BorderParticles : public Platform::Behaviour, public ::Zephon::Data::IPresentationBehavior {
public:
    void Load(const ::Zephon::Data::PresentationScriptContainer* scriptContainer) override;
    void PlayerPostionHasChanged(int gridIndex);
    void ActivateForGridIndexAndSpeed(float speed, int gridIndex);
    void Update() override;
    void Fields(Platform::FieldVisitor& v) override;

    int CurrentGridIndex() const { return _currentGridIndex; }

private:
    Platform::Ref<Platform::ParticleSystem> _topLeft, _topCenter, _topRight, _bottomLeft, _bottomCenter, _bottomRight;
    std::weak_ptr<::Zephon::Logic::Controllers::RailController> _railController;
    int _currentGridIndex = 4;
    float _lastRailTimeScale = -1.0f;
};

}  // namespace Zephon::Graphics::Behaviours
