/*
 * Turns an invite request into a text share and reports it to analytics. The invite methods are
 * static and rely on SocialSharingManager, so they work without a component; Awake only logs once,
 * guarded by a static flag.
 */
#include "progression/services/ReferralManager.h"

#include "platform/core/Debug.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/services/Analytics.h"
#include "progression/localization/LocalizationManager.h"
#include "progression/services/SocialSharingManager.h"

namespace Zephon::MenuLogic::Referrals {

bool ReferralManager::s_isInitialized = false;

void ReferralManager::Awake() {
    if (s_isInitialized) return;
    s_isInitialized = true;
    Platform::Debug::Log("ReferralManager initialized");
}

void ReferralManager::InviteFriends(Platform::Action inviteComplete) {
    std::string text = ::Zephon::Localization::LocalizationManager::GetStaticText(::Zephon::Localization::StaticResources::sharing_referral);
    // ShareTextAndUrl runs this callback right after requesting the sheet, so the event counts
    // requested shares, not completed ones. It is recorded before inviteComplete, which may be
    // empty.
    SocialSharing::SocialSharingManager::ShareTextAndUrl(text, [inviteComplete = std::move(inviteComplete)] {
        Platform::Services::Analytics::CustomEvent("referral_shared");
        if (inviteComplete) inviteComplete();
    });
}

std::string ReferralManager::GetInviteLink() { return SocialSharing::SocialSharingManager::InviteLink(); }

void ReferralManager::Reset() { s_isInitialized = false; }

}  // namespace Zephon::MenuLogic::Referrals

VELKORIA_COMPONENT(Zephon::MenuLogic::Referrals::ReferralManager);
