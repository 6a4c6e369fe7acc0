/*
 * Resets a scene object's subtree in two passes: a walk collects the live resettable components,
 * then a loop calls them, testing each reference again just before its call. The target list is
 * borrowed from a member and handed back at the end.
 */
#include "foundation/stagecore/pooling/ResetController.h"

#include <utility>

#include "platform/core/Debug.h"

namespace Thornquill::StageCore::ObjectPooling::ResetSystem {

void ResetController::Reset(const Platform::Ref<Platform::SceneObject>& sceneObject) {
    Platform::SceneObject* root = sceneObject.Get();
    if (!root) {
        Platform::Debug::LogWarning("Could not reset scene object as it was already destroyed");
        return;
    }
    std::vector<Target> targets = std::move(_buffer);
    targets.clear();
    root->Walk(false, [&targets](const Platform::SceneObject& o) {
        for (const auto& c : o.Components())
            if (c->IsAlive())
                if (auto* r = dynamic_cast<IResetableBehaviour*>(c.get()))
                    targets.push_back({Platform::Ref<Platform::Component>(c.get()), r});
        return true;
    });
    // Collected first: a reset may change the hierarchy or destroy what comes after it.
    for (const Target& target : targets)
        if (target.component) target.resetable->OnReset();
    targets.clear();
    // A nested reset may have left its own list in the member by now; the one with more room is
    // kept.
    if (targets.capacity() > _buffer.capacity()) _buffer = std::move(targets);
}

}  // namespace Thornquill::StageCore::ObjectPooling::ResetSystem
