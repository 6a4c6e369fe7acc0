#pragma once
#include <memory>
#include <string>
#include <vector>

#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "foundation/stagecore/pooling/IPoolUser.h"
#include "foundation/stagecore/pooling/ReservedObject.h"

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "presentation/script/ControllerDeclarations.h"
#include "presentation/script/IPresentationBehavior.h"

namespace Thornquill::StageCore::Timers {
class SchedulerTask;
}

namespace Zephon::Graphics::Behaviours {

// Now and then a pooled effect far ahead of the camera, off the rail's axis, that flies on for
// a few seconds and returns to the pool.
class BackgroundAction : public Platform::Behaviour,
                         public ::Zephon::Data::IPresentationBehavior,
                         public ::Thornquill::StageCore::ObjectPooling::IPoolUser,
                         public ::Thornquill::StageCore::IResetableBehaviour {
public:
    static constexpr float c_effectDuration = 3.0f;
    static constexpr float c_distanceAhead = 200.0f;

    std::string EffectName;
    float OuterRadius = 50.0f;
    float InnerRadius = 20.0f;
    float MinScale = 1.0f;
    float MaxScale = 4.0f;
    float RotationAmount = 1.0f;
    float EffectMovementSpeed = 20.0f;
    float SpawnEvery = 0.5f;
    float SpawnPercentage = 0.5f;

    void Load(const ::Zephon::Data::PresentationScriptContainer* scriptContainer) override;
    // One instance per spawn period of an effect's life; nothing without a name or a period.
    std::vector<::Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo> GetPoolInfos() override;
    void Start() override;
    void OnDisable() override;
    void OnReset() override;
    void Fields(Platform::FieldVisitor& v) override;

private:
    void Run();
    ::Thornquill::StageCore::ObjectPooling::ReservedObjectPtr Spawn();
    void StopMainTask();

    std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask> _mainTask;
    Platform::Ref<::Thornquill::StageCore::ObjectPooling::ObjectPool> _objectPool;
};

// Marks the space-dust effect below the camera, which the first level's intro hides and shows.
class SpaceDust : public Platform::Behaviour {};

// Rendered scenery below it appears over several frames, ten objects a frame, rather than in
// the frame the level starts.
class ActivateDeferred : public Platform::Behaviour, public ::Zephon::Data::IPresentationBehavior {
public:
    void Awake() override;
    void Load(const ::Zephon::Data::PresentationScriptContainer* scriptContainer) override;
    void SetActive() { SetAllActive(true); }
    void SetInactive() { SetAllActive(false); }

private:
    std::vector<Platform::Ref<Platform::SceneObject>> RenderedObjects() const;
    void SetAllActive(bool active);
    // After a reload the level hands over before the copy's creation; the deactivation then
    // runs here, once, so that creation does not hide what the activation already showed.
    bool _loaded = false;
};

}  // namespace Zephon::Graphics::Behaviours

namespace Zephon::Graphics {

// Follows a transform and faces the view: its forward turns with the main camera.
class BoundsAlignedBillboard : public Platform::Behaviour {
public:
    void Start() override { _direction = Platform::Vec::Forward; }
    void AlignTo(Platform::Transform* transform) { _transform = transform; }
    void LateUpdate() override;
    void Fields(Platform::FieldVisitor& v) override;

private:
    Platform::Vector3 _direction = Platform::Vec::Forward;
    Platform::Ref<Platform::Transform> _transform;
};

// Turns a set of quads to the main camera's view, from this component's position.
class CustomBillboardRenderer : public Platform::Behaviour {
public:
    bool invertZ = false;

    void Start() override { _direction = invertZ ? Platform::Vec::Forward : -Platform::Vec::Forward; }
    void LateUpdate() override;
    void Fields(Platform::FieldVisitor& v) override;
    // Set by the content; open for code that builds its quads itself.
    std::vector<Platform::Ref<Platform::Transform>>& Billboards() { return _billboards; }

private:
    std::vector<Platform::Ref<Platform::Transform>> _billboards;
    Platform::Vector3 _direction = -Platform::Vec::Forward;
};

}  // namespace Zephon::Graphics
