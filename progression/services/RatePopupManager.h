#pragma once
#include <memory>

#include "foundation/stagecore/persistence/IPersistentObject.h"
#include "platform/core/Component.h"

namespace Zephon::MenuLogic::RatePopup {

// Asks a player with more than 300 shards to rate the game, on the third start that qualifies.
// Rating or "never" ends the asking for good; "later" or a dismissal starts the count again.
// Runs once per process; its scene object stays for the run.
class RatePopupManager : public Platform::Behaviour {
public:
    static constexpr int c_startsForRatingDialog = 3;
    static constexpr int c_requiredShards = 300;

    void Awake() override;

    // Engine and test side: lets the next component created run the prompt logic again.
    static void Reset();

private:
    void ShowRatePopup();

    static bool s_isAlreadyAwake;
    std::shared_ptr<Thornquill::StageCore::SaveSystem::IPersistentObject<int>> _coldStarts;
    std::shared_ptr<Thornquill::StageCore::SaveSystem::IPersistentObject<bool>> _isDeclined;
    std::shared_ptr<Thornquill::StageCore::SaveSystem::IPersistentObject<bool>> _isRated;
};

}  // namespace Zephon::MenuLogic::RatePopup
