/*
 * Raises the shim, asks for the share and cleans up through one common step, whether the share
 * calls back, returns or throws.
 */
#include "level/screens/ShareShim.h"

#include <exception>
#include <memory>

#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "progression/services/SocialSharingManager.h"

namespace Zephon::MenuLogic {

void ShareWithShim(const std::string& text, const Platform::Ref<Platform::SceneObject>& shim,
                   std::function<void()> afterwards) {
    if (auto* s = shim.Get()) s->SetActive(true);
    // The flag is shared by the copies of finish, so the callback and the direct call below clean
    // up once between them, whichever comes first.
    auto done = std::make_shared<bool>(false);
    auto finish = [shim, afterwards, done] {
        if (*done) return;
        *done = true;
        if (auto* s = shim.Get()) s->SetActive(false);
        if (afterwards) afterwards();
    };
    try {
        SocialSharing::SocialSharingManager::ShareScreenshotWithTextAndUrl(text, finish);
    } catch (const std::exception& e) {
        Platform::Debug::LogException(e);
    }
    // Whatever the share did, the player gets the screen back.
    finish();
}

}  // namespace Zephon::MenuLogic
