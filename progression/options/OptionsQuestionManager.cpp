/*
 * Queues a yes/no pop-up when the scene starts and turns the answer into the beginner option. A
 * process-wide flag limits this to one attempt per run, while a stored flag ends it for later runs
 * once a button was pressed. The button callbacks write both values through persistence and do not
 * touch the component.
 */
#include "progression/options/OptionsQuestionManager.h"

#include "foundation/stagecore/persistence/Persistence.h"
#include "platform/math/ProcessState.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/services/Popups.h"
#include "progression/localization/LocalizationManager.h"
#include "progression/options/OptionsPersistence.h"
#include "progression/services/MessageQueue.h"

namespace Zephon::MenuLogic::Options {

using Thornquill::StageCore::SaveSystem::Persistence;
using Zephon::Localization::LocalizationManager;
using Zephon::Localization::StaticResources;

bool OptionsQuestionManager::s_isAlreadyAwake = false;

void OptionsQuestionManager::Awake() {
    if (s_isAlreadyAwake) return;
    // Set before the stored flag is even read, so an instance from a reloaded scene stops above,
    // with its own _hasBeenAsked left empty.
    s_isAlreadyAwake = true;
    _hasBeenAsked = Persistence::Load<bool>(c_hasBeenAskedKey, false);
    if (_hasBeenAsked->Value()) return;

    auto popup = Platform::Services::MessagePopup::Create(
        LocalizationManager::GetStaticText(StaticResources::beginnerdialog_title),
        LocalizationManager::GetStaticText(StaticResources::beginnerdialog_message));
    // The answer may come after this component is gone with its scene.
    auto answer = [hasBeenAsked = _hasBeenAsked](bool isBeginner) {
        // Both values are set before the flush, so one PersistNow covers the difficulty and the
        // fact that it was answered.
        OptionsPersistence::Options().SetIsBeginner(isBeginner);
        hasBeenAsked->SetValue(true);
        Persistence::PersistNow();
    };
    popup->AddButton(LocalizationManager::GetStaticText(StaticResources::yes_button), [answer] { answer(false); });
    popup->AddButton(LocalizationManager::GetStaticText(StaticResources::no_button), [answer] { answer(true); });
    Alerts::MessageQueue::EnqueueShow(popup);
}

VELKORIA_PROCESS_STATE("Zephon.MenuLogic.Options.OptionsQuestionManager", &OptionsQuestionManager::Reset);

}  // namespace Zephon::MenuLogic::Options

VELKORIA_COMPONENT(Zephon::MenuLogic::Options::OptionsQuestionManager);
