/*
 * Signs the player in to the games service and handles failure and sign-out through queued
 * pop-ups. Awake initialises the service and then starts a silent-capable sign-in; SignIn answers
 * at once when already signed in and otherwise goes through TryAuthenticateUser. The remembered
 * ignore choice is read from and written to persistence there.
 */
#include "progression/services/GameServiceManager.h"

#include "foundation/stagecore/persistence/Persistence.h"
#include "platform/core/SceneObject.h"
#include "platform/math/ProcessState.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/services/GamesService.h"
#include "platform/services/Popups.h"
#include "progression/localization/LocalizationManager.h"
#include "progression/services/MessageQueue.h"

namespace Zephon::MenuLogic::Achievements {

using Platform::Debug;
using Platform::Services::GamesService;
using Platform::Services::MessagePopup;
using Thornquill::StageCore::SaveSystem::Persistence;
using Zephon::Localization::LocalizationManager;
using Zephon::Localization::StaticResources;
using Zephon::MenuLogic::Alerts::MessageQueue;

bool GameServiceManager::s_isAlreadyAwake = false;

void GameServiceManager::Awake() {
    // Guards the whole process, not one object: a later component returns here without
    // initialising the service again.
    if (s_isAlreadyAwake) return;
    s_isAlreadyAwake = true;
    Platform::KeepAcrossSceneLoads(GetSceneObject());
    Debug::Log("Initializing play games platform (instead of ios platform) as we are on Android");
    // Has to come before SignIn, which already queries the service.
    GamesService::Initialize();
    // Passing true lets a remembered ignore suppress the attempt at start.
    SignIn(true, [](bool success) {
        if (success) Debug::Log("Sign in to game services success!");
    });
}

bool GameServiceManager::IsAuthenticated() { return GamesService::IsAuthenticated(); }

void GameServiceManager::SignIn(bool isAutoIgnoreAllowed, std::function<void(bool)> completedAction) {
    if (IsAuthenticated()) {
        if (completedAction) completedAction(true);
        return;
    }
    TryAuthenticateUser(isAutoIgnoreAllowed, std::move(completedAction));
}

// Without the flag a remembered ignore does not count, so a sign-in asked for this way does try
// the service.
void GameServiceManager::SignIn(std::function<void(bool)> completedAction) { SignIn(false, std::move(completedAction)); }

void GameServiceManager::TryAuthenticateUser(bool isAutoIgnoreAllowed, std::function<void(bool)> completedAction) {
    auto ignoreSignIn = Persistence::Load<bool>(c_ignoreSignInKey, false);
    if (isAutoIgnoreAllowed && ignoreSignIn->Value()) {
        // A skipped attempt still completes, reporting the current state instead of a fixed false.
        if (completedAction) completedAction(IsAuthenticated());
        return;
    }
    // On failure completedAction waits until the player picks a button. Retry may repeat this any
    // number of times; the action is carried along and runs when an attempt succeeds or the player
    // ignores.
    GamesService::Authenticate([ignoreSignIn, completedAction](bool success) {
        if (success) {
            Debug::Log("Game service succesfully initialized");
            if (completedAction) completedAction(true);
            return;
        }
        Debug::LogWarning("Sign in to game services failed");
        auto popup = MessagePopup::Create(LocalizationManager::GetStaticText(StaticResources::gameservices_failed_title),
                                          LocalizationManager::GetStaticText(StaticResources::gameservices_failed_message));
        // Retry passes false, so a stored ignore cannot cut the new attempt short.
        popup->AddButton(LocalizationManager::GetStaticText(StaticResources::gameservices_retry),
                         [completedAction] { TryAuthenticateUser(false, completedAction); });
        popup->AddButton(LocalizationManager::GetStaticText(StaticResources::gameservices_ignore),
                         [ignoreSignIn, completedAction] {
                             // Writes through the same persistent object that was loaded above,
                             // before the caller hears of the failure.
                             ignoreSignIn->SetValue(true);
                             if (completedAction) completedAction(false);
                         });
        MessageQueue::EnqueueShow(popup);
    });
}

void GameServiceManager::SignOut(std::function<void()> completedAction) { SignOutAndroid(std::move(completedAction)); }

void GameServiceManager::SignOutAndroid(std::function<void()> completedAction) {
    GamesService::SignOut();
    auto popup = MessagePopup::Create(LocalizationManager::GetStaticText(StaticResources::gameservices_signout_title),
                                      LocalizationManager::GetStaticText(StaticResources::gameservices_signout_message));
    // The service is already signed out by now, but completedAction runs when the player presses
    // the button, which may be after other queued pop-ups.
    popup->AddButton(LocalizationManager::GetStaticText(StaticResources::ok_button), [completedAction] {
        if (completedAction) completedAction();
    });
    MessageQueue::EnqueueShow(popup);
}

// Clears just the guard; the stored ignore choice stays.
void GameServiceManager::Reset() { s_isAlreadyAwake = false; }
VELKORIA_PROCESS_STATE("Zephon.MenuLogic.Achievements.GameServiceManager", &GameServiceManager::Reset);

}  // namespace Zephon::MenuLogic::Achievements

VELKORIA_COMPONENT(Zephon::MenuLogic::Achievements::GameServiceManager);
