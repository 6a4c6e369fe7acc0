/*
 * Merges pool declarations that share a template name into one entry each; an empty input gives an
 * empty result.
 */
#include "foundation/stagecore/pooling/PoolUserUtility.h"

#include <string>
#include <utility>

namespace Thornquill::StageCore::ObjectPooling {

std::vector<SpecificPoolUserInfo> PoolUserUtility::CombineParallel(const std::vector<SpecificPoolUserInfo>& infos,
                                                                   int additionalCount) {
    // Declarations are a handful of entries: a linear search keeps the first-appearance order.
    std::vector<std::pair<std::string, int>> sums;
    for (const SpecificPoolUserInfo& info : infos) {
        auto it = sums.begin();
        while (it != sums.end() && it->first != info.TemplateName()) ++it;
        if (it == sums.end()) sums.emplace_back(info.TemplateName(), info.Count());
        else it->second += info.Count();
    }
    std::vector<SpecificPoolUserInfo> combined;
    combined.reserve(sums.size());
    // The extra is added once per template, not once per declaration: A 2, B 1, A 3 with an extra
    // of 1 gives A 6, B 2.
    for (auto& [name, count] : sums) combined.emplace_back(name, count + additionalCount);
    return combined;
}

}  // namespace Thornquill::StageCore::ObjectPooling
