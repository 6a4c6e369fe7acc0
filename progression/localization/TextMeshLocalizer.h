#pragma once
#include <string>

#include "platform/core/Component.h"
#include "progression/localization/ILocalizedText.h"

namespace Platform::UI {
class Text;
}

namespace Zephon::Localization::Glyphwell {

// Shows one static text of the current locale on the rich-text element of its object.
class TextMeshLocalizer : public Platform::Behaviour, public ILocalizedText {
public:
    void Fields(Platform::FieldVisitor& v) override;
    void Awake() override { UpdateLocalization(); }

    const std::string& Key() const { return _key; }
    void SetKey(std::string key) { _key = std::move(key); }
    // The text element on the same object, or nullptr.
    Platform::UI::Text* Text() const;

    // Sets the element's text to the static text of the key and lays it out at once.
    void UpdateLocalization() override;

private:
    std::string _key;
};

}  // namespace Zephon::Localization::Glyphwell
