/*
 * Brings enemies into view by letting each one rush forward from behind its final position.
 * InitiateWarp staggers the arrivals and hands back their tasks, and each task calls Warp, which
 * plays a pooled jump effect, activates the object and moves it. If the arrival point is near the
 * camera, a shake follows at the end of the move. Objects must already stand at their destination,
 * because Warp reads the target from their current position.
 */
#include "encounters/zones/enemies/WarpUtility.h"

#include "foundation/stagecore/math/MathfExtensions.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "foundation/stagecore/vectors/QuaternionExtensions.h"
#include "level/rail/MainFollower.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "presentation/effects/Shaker.h"

namespace Zephon::Logic::ActionZones {

using ::Thornquill::StageCore::MathfExtensions;
using ::Thornquill::StageCore::QuaternionExtensions;
using ::Thornquill::StageCore::ObjectPooling::ObjectPool;
using ::Thornquill::StageCore::Timers::Scheduler;

WarpUtility::WarpUtility(ObjectPool* objectPool) : _objectPool(objectPool) {
    // Asks the pool up front for the jump effects that Warp later fetches by the same name.
    // Without a pool the warps still run, only without the effect.
    if (objectPool) objectPool->Require(c_warpJumpName, c_maxWarpJumps, "WarpUtility");
}

std::vector<WarpUtility::TaskPtr> WarpUtility::InitiateWarp(const std::vector<Platform::SceneObject*>& transforms) {
    std::vector<TaskPtr> tasks;
    tasks.reserve(transforms.size());
    for (size_t i = 0; i < transforms.size(); ++i) {
        Platform::Ref<Platform::SceneObject> target = transforms[i];
        Platform::Ref<ObjectPool> pool = _objectPool;
        // The delay grows with the list index: the first object warps after no delay, the third
        // after twice TimeBetweenWarps. The lambda captures no this, so the tasks do not depend on
        // the utility staying alive.
        tasks.push_back(Scheduler::Instance().StartAfter(
            TimeBetweenWarps * static_cast<float>(i),
            [pool, target] {
                // A null or vanished object is skipped but keeps its place in the timing, so those
                // after it do not move up.
                if (target) Warp(pool.Get(), target.Get());
            },
            false));
    }
    return tasks;
}

namespace {
Platform::Camera* MainCamera() {
    auto* follower = ::Zephon::RailRuntime::MainFollower::Instance();
    return follower ? follower->MainCamera() : nullptr;
}
}  // namespace

// The object must not be null, as its transform is used at once; InitiateWarp checks this before
// calling.
void WarpUtility::Warp(ObjectPool* objectPool, Platform::SceneObject* sceneObject) {
    auto* transform = sceneObject->GetTransform();
    // An exhausted pool logs its error; the enemy still arrives, without the jump effect.
    if (objectPool && objectPool->Has(c_warpJumpName)) {
        if (auto effect = objectPool->Get(c_warpJumpName); effect && effect->Instance()) {
            effect->Instance()->GetTransform()->SetPositionAndRotation(
                transform->Position(), QuaternionExtensions::Inverse(transform->Rotation()));
            Platform::Ref<ObjectPool> pool = objectPool;
            Scheduler::Instance().StartAfter(
                c_effectTime,
                [pool, effect] {
                    // The effect may have been returned by other means in the meantime, and it
                    // must not be released twice.
                    if (pool && !effect->IsReleased()) pool->Release(effect);
                },
                true);
        }
    }
    Platform::Camera* camera = MainCamera();
    // Measured before the object is moved back to its start, so it is the distance at the arrival
    // point that decides on the shake. The 0 used without a camera has no effect, since the shake
    // also requires one.
    float distance = camera ? glm::distance(transform->Position(), camera->GetTransform()->Position()) : 0.0f;
    Platform::Vector3 target = transform->Position();
    Platform::Vector3 start = target - transform->Forward() * c_warpDistance;
    sceneObject->SetActive(true);
    transform->SetPosition(start);
    Platform::Ref<Platform::Transform> moved = transform;
    Scheduler::Instance().StartContinous(
        WarpTime,
        [moved, start, target](float p) {
            // The mix gives the start at 0 and the target at 1; remapping the progress changes the
            // pace along the line, not the path.
            if (moved) moved->SetPosition(glm::mix(start, target, MathfExtensions::Logarithmify(p, 8.0f)));
        },
        false);
    if (camera && distance < c_maxShakeDistance) {
        Platform::Ref<Platform::Camera> shaken = camera;
        // The delay equals the length of the move, so the shake falls together with the arrival.
        Scheduler::Instance().StartAfter(
            WarpTime,
            [shaken] {
                if (!shaken) return;
                if (auto* shaker = shaken->GetSceneObject()->GetComponentInParent<::Zephon::Graphics::Shaker>())
                    shaker->Shake(0.02f, 0.1f);
            },
            true);
    }
}

}  // namespace Zephon::Logic::ActionZones
