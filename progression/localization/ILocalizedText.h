#pragma once

namespace Zephon::Localization {

// A component whose shown text follows the locale.
class ILocalizedText {
public:
    virtual ~ILocalizedText() = default;
    // Takes the text of the current locale again.
    virtual void UpdateLocalization() = 0;
};

}  // namespace Zephon::Localization
