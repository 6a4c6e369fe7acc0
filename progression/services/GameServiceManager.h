#pragma once
#include <functional>

#include "platform/core/Component.h"

namespace Zephon::MenuLogic::Achievements {

// Sets up the games service once per run and signs the player in at start. A failed sign-in
// offers retry or ignore; ignoring is remembered so that later starts stay silent.
class GameServiceManager : public Platform::Behaviour {
public:
    static constexpr const char* c_ignoreSignInKey = "AchievementManager.IgnoreSignIn";

    void Awake() override;

    static bool IsAuthenticated();
    static void SignIn(bool isAutoIgnoreAllowed, std::function<void(bool)> completedAction);
    static void SignIn(std::function<void(bool)> completedAction);
    static void TryAuthenticateUser(bool isAutoIgnoreAllowed, std::function<void(bool)> completedAction);
    static void SignOut(std::function<void()> completedAction);
    static void SignOutAndroid(std::function<void()> completedAction);

    // Engine and test side: lets the next component created set up again.
    static void Reset();

private:
    static bool s_isAlreadyAwake;
};

}  // namespace Zephon::MenuLogic::Achievements
