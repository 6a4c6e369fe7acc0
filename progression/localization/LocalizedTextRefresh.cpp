#include "platform/core/SceneObject.h"
#include "progression/localization/ILocalizedText.h"
#include "progression/localization/LocalizationManager.h"

namespace Zephon::Localization {

// Inactive objects are refreshed too, so a screen shown later already speaks the new language.
void LocalizationManager::UpdateLocalizedTextsUnder(Platform::SceneObject* root) {
    if (!Platform::IsAlive(root)) return;
    for (ILocalizedText* text : root->GetComponentsInChildren<ILocalizedText>(true)) {
        auto* component = dynamic_cast<Platform::Component*>(text);
        if (component && !component->IsAlive()) continue;
        Platform::Guard([text] { text->UpdateLocalization(); }, component);
    }
}

}  // namespace Zephon::Localization
