#include "progression/localization/ILocalizedText.h"
#include "progression/localization/LocalizationManager.h"

namespace Zephon::Localization {

// Walks root and everything below it, inactive objects included, depth first with parents
// before children, and calls UpdateLocalization() on each ILocalizedText component found.
// Scene objects cannot be searched for components yet, so for now nothing is refreshed.
void LocalizationManager::UpdateLocalizedTextsUnder(Platform::SceneObject* root) { (void)root; }

}  // namespace Zephon::Localization
