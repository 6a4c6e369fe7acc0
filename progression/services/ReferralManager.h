#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Zephon::MenuLogic::Referrals {

// Invites friends through the share sheet. The component only announces itself once per run.
class ReferralManager : public Platform::Behaviour {
public:
    void Awake() override;

    // Shares the referral text with the invite link; once the sheet has been requested, records
    // "referral_shared" and runs inviteComplete.
    static void InviteFriends(Platform::Action inviteComplete);
    static std::string GetInviteLink();

    // Engine and test side: the next component announces itself again.
    static void Reset();

private:
    static bool s_isInitialized;
};

}  // namespace Zephon::MenuLogic::Referrals
