/*
 * Looks up the static text of the stored key and puts it on the text element of the same object,
 * on waking and again whenever a language refresh reaches it. The element is fetched anew on each
 * call, so no pointer to it is kept.
 */
#include "progression/localization/TextMeshLocalizer.h"

#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/ui/Graphic.h"
#include "progression/localization/LocalizationManager.h"

namespace Zephon::Localization::Glyphwell {

void TextMeshLocalizer::Fields(Platform::FieldVisitor& v) { v("_key", _key); }

Platform::UI::Text* TextMeshLocalizer::Text() const { return GetComponent<Platform::UI::Text>(); }

void TextMeshLocalizer::UpdateLocalization() {
    Platform::UI::Text* text = Text();
    if (!text) {
        // Returning after the warning leaves a refresh free to go on with the other texts.
        Platform::Debug::LogWarning("TextMeshLocalizer: no text element on '" + Name() + "'", GetSceneObject());
        return;
    }
    text->SetText(LocalizationManager::GetStaticText(_key));
    text->ForceMeshUpdate();
}

}  // namespace Zephon::Localization::Glyphwell

VELKORIA_COMPONENT(Zephon::Localization::Glyphwell::TextMeshLocalizer);
