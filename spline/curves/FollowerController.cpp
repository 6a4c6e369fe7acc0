/*
 * Gathers the followers under a set of roots, derives the timeline's end from them and drives them
 * with the global time. Load and both forms of RefreshFollowers run Collect and then
 * UpdateGlobalEndTime: the first links and initialises the followers and puts the new list in
 * place, the second computes the end again and notifies them. Update hands the current time to the
 * followers in that list.
 */
#include "spline/curves/FollowerController.h"

#include <algorithm>

#include "platform/scene/ComponentRegistry.h"

VELKORIA_COMPONENT(Thornquill::CurveRuntime::FollowerController);

namespace Thornquill::CurveRuntime {

const FollowerController::FollowerList& FollowerController::Followers() const {
    // One shared empty list lets the method return a reference even while no list is held.
    static const FollowerList s_none;
    return _followers ? *_followers : s_none;
}

void FollowerController::Load(const std::vector<Platform::SceneObject*>& roots) {
    _roots.assign(roots.begin(), roots.end());
    Collect(roots);
    UpdateGlobalEndTime();
}

void FollowerController::RefreshFollowers() {
    Collect(KeptRoots());
    UpdateGlobalEndTime();
}

void FollowerController::RefreshFollowers(const std::vector<Platform::SceneObject*>& roots) {
    Collect(roots);
    UpdateGlobalEndTime();
}

std::vector<Platform::SceneObject*> FollowerController::KeptRoots() const {
    std::vector<Platform::SceneObject*> roots;
    roots.reserve(_roots.size());
    // Roots destroyed since Load are left out, so a refresh works with those that remain.
    for (const auto& root : _roots)
        if (root) roots.push_back(root.Get());
    return roots;
}

void FollowerController::Collect(const std::vector<Platform::SceneObject*>& roots) {
    auto collected = std::make_shared<FollowerList>();
    for (Platform::SceneObject* root : roots) {
        if (!Platform::IsAlive(root)) continue;
        for (BasicFollower* follower : root->GetComponentsInChildren<BasicFollower>(false))
            collected->emplace_back(follower);
    }
    // Scripts placing themselves at rail times during OnInit need the end time of the timeline
    // being built (the notifications follow once it is in place).
    float end = 0.0f;
    for (const auto& follower : *collected)
        if (follower) end = std::max(end, follower->EndTime());
    _globalEndTime = end;
    for (const auto& follower : *collected) {
        if (!follower) continue;
        // Linked before OnInit, so the follower can already reach this controller and the end time
        // stored above.
        follower->SetFollowerController(this);
        follower->OnInit();
    }
    // Put in place last: a follower that asks for Followers() during its OnInit still gets the
    // previous list.
    _followers = std::move(collected);
}

void FollowerController::UpdateGlobalEndTime() {
    // Max followers report the current end, so with one present the end never moves back.
    float end = 0.0f;
    for (const auto& follower : Followers())
        if (follower) end = std::max(end, follower->EndTime());
    _globalEndTime = end;
    for (const auto& follower : Followers())
        if (follower) follower->GlobalEndTimeChanged();
}

void FollowerController::Update() {
    const auto followers = _followers;
    if (!followers) return;
    for (const auto& ref : *followers)
        if (BasicFollower* follower = ref.Get()) follower->Recalculate(_globalTime, false);
}

void FollowerController::OnReset() {
    // Rewound before the refresh, so followers being initialised read time 0; the Update below
    // applies it without waiting for the next tick.
    _globalTime = 0.0f;
    RefreshFollowers();
    Update();
}

}  // namespace Thornquill::CurveRuntime
