/*
 * Turns a press into an invite and, in the invite's callback, grants the referral gems, then
 * updates the dialog and the enclosing store screen.
 */
#include "progression/store/ShareWithFriendButton.h"

#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/ui/Bindings.h"
#include "progression/services/ReferralManager.h"
#include "progression/store/GemsReceivedDialog.h"
#include "progression/store/PurchaseManager.h"
#include "progression/store/StoreScreen.h"

namespace Zephon::MenuLogic::Store {

void ShareWithFriendButton::Fields(Platform::FieldVisitor& v) { v("_gemsReceivedDialog", _gemsReceivedDialog); }

void ShareWithFriendButton::OnSelect() {
    // Both targets are captured as Refs, so the callback does not touch this button and skips a
    // target that has gone.
    Platform::Ref<StoreScreen> storeScreen(GetComponentInParent<StoreScreen>());
    Platform::Ref<GemsReceivedDialog> dialog = _gemsReceivedDialog;
    Referrals::ReferralManager::InviteFriends([storeScreen, dialog] {
        const int gems = PurchaseManager::AddGemsForReferrals();
        // Zero once the rewarded invites are used up, so no dialog announces an empty reward.
        if (gems <= 0) return;
        if (auto* d = dialog.Get()) d->ShowForReferral(gems);
        if (auto* screen = storeScreen.Get()) screen->UpdateGemAmountText();
    });
}

}  // namespace Zephon::MenuLogic::Store

VELKORIA_COMPONENT(Zephon::MenuLogic::Store::ShareWithFriendButton);
VELKORIA_METHOD(Zephon::MenuLogic::Store::ShareWithFriendButton, OnSelect);
