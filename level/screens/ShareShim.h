#pragma once
#include <functional>
#include <string>

#include "platform/core/Ref.h"

namespace Platform {
class SceneObject;
}

namespace Zephon::MenuLogic {

// Shares a screenshot with the text while the input-blocking shim is up. The shim comes down and
// afterwards runs once when the share sheet has been asked for, and also when sharing fails.
void ShareWithShim(const std::string& text, const Platform::Ref<Platform::SceneObject>& shim,
                   std::function<void()> afterwards);

}  // namespace Zephon::MenuLogic
