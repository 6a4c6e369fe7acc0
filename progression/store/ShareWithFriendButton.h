#pragma once
#include "platform/core/Component.h"

namespace Zephon::MenuLogic::Store {

class GemsReceivedDialog;

// Shares an invite and grants the referral gems once the share sheet has been requested.
class ShareWithFriendButton : public Platform::Behaviour {
public:
    void Fields(Platform::FieldVisitor& v) override;
    // Bound to the button's press.
    void OnSelect();

private:
    Platform::Ref<GemsReceivedDialog> _gemsReceivedDialog;
};

}  // namespace Zephon::MenuLogic::Store
