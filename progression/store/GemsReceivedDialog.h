#pragma once
#include <string>

#include "platform/core/Component.h"

namespace Platform::UI {
class Text;
}

namespace Zephon::MenuLogic::Store {

// Announces gems received from a purchase or a shared invite.
class GemsReceivedDialog : public Platform::Behaviour {
public:
    void Fields(Platform::FieldVisitor& v) override;

    void Show(int gemCount, const std::string& reason);
    void ShowForPurchase(int gemCount);
    void ShowForReferral(int gemCount);
    static std::string GetReasonForPurchase();
    static std::string GetReason();
    // The start text, the count and the end text, separated by spaces.
    static std::string GetCongratsMessage(int gemCount);
    void Hide();
    // The dialog's button.
    void OkButton() { Hide(); }

private:
    Platform::Ref<Platform::UI::Text> _congratulationText;
    Platform::Ref<Platform::UI::Text> _reasonText;
};

}  // namespace Zephon::MenuLogic::Store
