#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace Platform::Services {

// Stand-in for the phone's games service: sign-in, achievements and their screen. Callbacks come
// on the main thread between frames. Outcomes are scripted by tests or come from services.json
// ("gamesService": {"signInSucceeds": false, "reportSucceeds": true, "delaySeconds": 0}).
class GamesService {
public:
    static void Initialize();                   // the client set-up; idempotent
    static bool IsInitialized();
    static bool IsAuthenticated();
    static void Authenticate(std::function<void(bool)> completed);
    static void SignOut();
    static void ReportProgress(const std::string& achievementId, double progress, std::function<void(bool)> completed);
    static void ShowAchievementsUI();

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
