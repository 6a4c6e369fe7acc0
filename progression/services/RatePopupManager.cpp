/*
 * Decides at the first Awake of a process whether to thank the player, count the start or ask for
 * a rating. Awake loads three saved values, queues a thank-you that is due, then either raises the
 * counter and stops or goes on to the popup. The popup's listeners write the answer into the same
 * values and persist it at once, and the next start takes its course from them.
 */
#include "progression/services/RatePopupManager.h"

#include "foundation/stagecore/persistence/Persistence.h"
#include "platform/core/SceneObject.h"
#include "platform/math/ProcessState.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/services/Popups.h"
#include "platform/services/ServiceSettings.h"
#include "progression/localization/LocalizationManager.h"
#include "progression/saves/SaveManager.h"
#include "progression/services/MessageQueue.h"

namespace Zephon::MenuLogic::RatePopup {

using Platform::Debug;
using Platform::Services::Config;
using Platform::Services::MessagePopup;
using Thornquill::StageCore::SaveSystem::Persistence;
using Zephon::Localization::LocalizationManager;
using Zephon::Localization::StaticResources;

bool RatePopupManager::s_isAlreadyAwake = false;

namespace {
std::string Text(StaticResources key) { return LocalizationManager::GetStaticText(key); }
}  // namespace

void RatePopupManager::Awake() {
    // The flag is static, so a second component created later returns here and neither counts the
    // start twice nor keeps its object.
    if (s_isAlreadyAwake) return;
    s_isAlreadyAwake = true;
    Platform::KeepAcrossSceneLoads(GetSceneObject());

    auto slot = Zephon::Logic::SaveSystem::SaveManager::CurrentSaveSlot();
    // Starts at 300 shards or fewer are not counted; 301 is the first total that qualifies.
    if (slot->GetGalaxySave().ShardsCollected() <= c_requiredShards) return;

    _coldStarts = Persistence::Load<int>("RatePopupManager.ColdStarts", 0);
    _isDeclined = Persistence::Load<bool>("RatePopupManager.Declined", false);
    _isRated = Persistence::Load<bool>("RatePopupManager.Rated", false);

    // RateListener sets the counter to 0 together with the rated flag, so this holds on the next
    // qualifying start. The branch below then raises the counter to 1, which keeps the thanks from
    // appearing again.
    if (_coldStarts->Value() == 0 && _isRated->Value()) {
        auto thanks = MessagePopup::Create(Text(StaticResources::ratedialog_thanks_title),
                                           Text(StaticResources::ratedialog_thanks_message));
        thanks->AddButton(Text(StaticResources::ok_button), [] {});
        Alerts::MessageQueue::EnqueueShow(thanks);
    }
    // With 3 starts required, stored values 0 and 1 become 1 and 2 and end here; the third start
    // finds 2 and goes on. The counter stays at 2 until an answer resets it, so a popup left
    // unanswered is shown again on the next start.
    if (_coldStarts->Value() < c_startsForRatingDialog - 1) {
        _coldStarts->SetValue(_coldStarts->Value() + 1);
        Persistence::PersistNow();
        return;
    }
    if (_isDeclined->Value() || _isRated->Value()) return;
    ShowRatePopup();
}

void RatePopupManager::ShowRatePopup() {
    auto popup = Platform::Services::RatePopup::Create(
        Text(StaticResources::ratedialog_title), Text(StaticResources::ratedialog_message),
        Text(StaticResources::ratedialog_rateus), Text(StaticResources::ratedialog_never),
        Text(StaticResources::ratedialog_later));
    popup->SetStoreLinks(Config::String("iosStoreLink"), Config::String("androidStoreLink"));
    // The listeners hold the values themselves: the answer may come after this component is gone.
    auto coldStarts = _coldStarts;
    auto isDeclined = _isDeclined;
    auto isRated = _isRated;
    popup->DeclineListener.Add([isDeclined] {
        Debug::Log("The player has declined to rate the game");
        isDeclined->SetValue(true);
        Persistence::PersistNow();
    });
    popup->RateListener.Add([coldStarts, isRated] {
        Debug::Log("The player has opted to rate the game");
        coldStarts->SetValue(0);
        isRated->SetValue(true);
        Persistence::PersistNow();
    });
    popup->RemindListener.Add([coldStarts] {
        coldStarts->SetValue(0);
        Persistence::PersistNow();
        Debug::Log("The player has opted for a reminder activly");
    });
    popup->DismissListener.Add([coldStarts] {
        coldStarts->SetValue(0);
        Persistence::PersistNow();
        Debug::Log("The player has dismissed the rate the game dialog");
    });
    popup->Show();
}

void RatePopupManager::Reset() { s_isAlreadyAwake = false; }
VELKORIA_PROCESS_STATE("Zephon.MenuLogic.RatePopup.RatePopupManager", &RatePopupManager::Reset);

}  // namespace Zephon::MenuLogic::RatePopup

VELKORIA_COMPONENT(Zephon::MenuLogic::RatePopup::RatePopupManager);
