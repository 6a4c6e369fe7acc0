#pragma once
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace Thornquill::StageCore::ObjectPooling {

// One instance of a pool, as it was when created.
struct PooledObject {
    std::string ID;                              // the instance's name
    Platform::Ref<Platform::SceneObject> Instance;
    std::string FullName;                        // dotted path under the pool container, for messages
};

}  // namespace Thornquill::StageCore::ObjectPooling
