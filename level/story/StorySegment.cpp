/*
 * Fills a segment's parts with the localized text runs found under its key.
 */
#include "level/story/StorySegment.h"

#include "platform/scene/ComponentRegistry.h"
#include "progression/localization/LocalizationManager.h"

namespace Zephon::Story {

VELKORIA_COMPONENT(Zephon::Story::StorySegment);

void StorySegment::Fields(Platform::FieldVisitor& v) {
    v("_key", _key);
    v("_parts", _parts);
}

void StorySegment::UpdateLocalization() {
    auto localized = ::Zephon::Localization::LocalizationManager::GetStoryText(_key);
    if (!localized) return;
    const auto& parts = localized->Parts();
    // Three lines over two parts add a third with text alone; a second call finds it there and
    // adds nothing more.
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i < _parts.size()) _parts[i].SetTextParts(parts[i].TextParts());
        else _parts.emplace_back(parts[i].TextParts());
    }
}

}  // namespace Zephon::Story
