/*
 * Builds a pool user's request for one template; the name and the count are checked separately, so
 * one bad call can log both errors.
 */
#include "foundation/stagecore/pooling/TemplatePoolUserInfo.h"

#include <utility>

#include "platform/core/Debug.h"

namespace Thornquill::StageCore::ObjectPooling {

SpecificPoolUserInfo::SpecificPoolUserInfo(std::string templateName, int count)
    : _templateName(std::move(templateName)), _count(count) {
    if (_templateName.empty()) Platform::Debug::LogError("Template name was null");
    if (_count <= 0) Platform::Debug::LogError("Count <=0");
}

}  // namespace Thornquill::StageCore::ObjectPooling
