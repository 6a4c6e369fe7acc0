#pragma once
#include <vector>

#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace Thornquill::StageCore::ObjectPooling::ResetSystem {

// Makes the game's reset call on a scene object's subtree.
class ResetController {
public:
    // OnReset on every resettable component of the object and of its descendants whose own
    // active flag is on (an inactive branch is skipped whole), in hierarchy order. The object
    // itself is always reset, even when it is inactive.
    void Reset(const Platform::Ref<Platform::SceneObject>& sceneObject);

private:
    // Reused between calls so that a pool release does not allocate; a reset that starts
    // another reset from inside OnReset gets a buffer of its own.
    struct Target {
        Platform::Ref<Platform::Component> component;
        IResetableBehaviour* resetable;
    };
    std::vector<Target> _buffer;
};

}  // namespace Thornquill::StageCore::ObjectPooling::ResetSystem
