#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace Platform::Services {

// Stand-in for the phone's games service: sign-in, achievements and their screen. Callbacks come
// on the main thread between frames. Outcomes are scripted by tests or come from services.json
// ("gamesService": {"signInSucceeds": true, "reportSucceeds": true, "delaySeconds": 0}).
// Signed in, the player is the local player; achievements reached are kept in the data folder
// (achievements.json) and listed, with their state, on the achievements screen, which a window
// shows over the game until closed.
class GamesService {
public:
    static constexpr const char* c_localPlayerName = "Local player";
    struct Achievement {
        std::string name;  // as configured in config.json's "achievements"
        std::string id;
        double progress;  // 0..100, 100 when unlocked
        bool Unlocked() const { return progress >= 100.0; }
    };

    static void Initialize();                   // the client set-up; idempotent
    static bool IsInitialized();
    static bool IsAuthenticated();
    static void Authenticate(std::function<void(bool)> completed);
    static void SignOut();
    static void ReportProgress(const std::string& achievementId, double progress, std::function<void(bool)> completed);
    static void ShowAchievementsUI();
    static std::string PlayerName();  // empty while signed out
    // Every configured achievement (by name), then any other reached, with its progress.
    static std::vector<Achievement> Achievements();
    static bool AchievementsScreenOpen();  // a window's screen, until its Close is pressed

    // Scripting and records.
    static void QueueSignInOutcome(bool succeeds);  // used before the configured default
    static void SetSignInSucceeds(bool succeeds);
    static void SetReportSucceeds(bool succeeds);
    struct Report {
        std::string id;
        double progress;
        bool succeeded;
    };
    static const std::vector<Report>& Reports();  // also appended to games_service.jsonl in the data folder
    static int SignInAttempts();
    static int AchievementsUIShown();
    static void Reset();
};

}  // namespace Platform::Services
