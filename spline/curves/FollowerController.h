#pragma once
#include <memory>
#include <vector>

#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "spline/curves/BasicFollower.h"

namespace Thornquill::CurveRuntime {

// A level's timeline: the global time, its end (the latest end of the followers) and the
// followers found under the roots. Each frame tick every follower whose local time changed is
// updated. The time itself is advanced by whoever owns the clock.
class FollowerController : public Platform::Behaviour, public ::Thornquill::StageCore::IResetableBehaviour {
public:
    using FollowerList = std::vector<Platform::Ref<BasicFollower>>;

    // In collection order; empty before Load and after Clear. Destroyed followers read empty.
    const FollowerList& Followers() const;

    float GlobalTime() const { return _globalTime; }
    // Followers follow on the next frame tick.
    void SetGlobalTime(float value) { _globalTime = value; }
    float GlobalEndTime() const { return _globalEndTime; }

    // Keeps the roots and collects the followers on them and their active descendants.
    void Load(const std::vector<Platform::SceneObject*>& roots);
    void RefreshFollowers();
    // Collects from these roots without keeping them.
    void RefreshFollowers(const std::vector<Platform::SceneObject*>& roots);
    void UpdateGlobalEndTime();
    // The frame-tick pass: followers whose local time changed apply it.
    void Update() override;
    // Back to time 0 with the followers of the kept roots collected again.
    void OnReset() override;
    // Nothing is updated until the followers are collected again.
    void Clear() { _followers.reset(); }

private:
    void Collect(const std::vector<Platform::SceneObject*>& roots);
    std::vector<Platform::SceneObject*> KeptRoots() const;

    // Shared so that a frame tick keeps iterating the list it began with, even when a follower
    // has the controller collect again, without copying the list every frame.
    std::shared_ptr<const FollowerList> _followers;
    std::vector<Platform::Ref<Platform::SceneObject>> _roots;
    float _globalTime = 0.0f;
    float _globalEndTime = 0.0f;
};

}  // namespace Thornquill::CurveRuntime
