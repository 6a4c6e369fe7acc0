#pragma once
#include <vector>

#include "foundation/stagecore/extensions/IStageObject.h"
#include "foundation/stagecore/pooling/TemplatePoolUserInfo.h"

namespace Thornquill::StageCore::ObjectPooling {

// A component that draws instances from the level's pool; asked once, at level load.
class IPoolUser : public IStageObject {
public:
    virtual std::vector<SpecificPoolUserInfo> GetPoolInfos() = 0;
};

}  // namespace Thornquill::StageCore::ObjectPooling
