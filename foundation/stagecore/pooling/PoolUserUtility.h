#pragma once
#include <vector>

#include "foundation/stagecore/pooling/TemplatePoolUserInfo.h"

namespace Thornquill::StageCore::ObjectPooling {

class PoolUserUtility {
public:
    PoolUserUtility() = delete;

    // For parts of one user that need their instances at the same time: the counts summed per
    // template (names in order of first appearance), plus additionalCount each.
    static std::vector<SpecificPoolUserInfo> CombineParallel(const std::vector<SpecificPoolUserInfo>& infos,
                                                             int additionalCount);
};

}  // namespace Thornquill::StageCore::ObjectPooling
