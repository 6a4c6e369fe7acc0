#include "platform/services/GamesService.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/Debug.h"
#include "platform/runtime/Application.h"
#include "platform/math/ProcessState.h"
#include "platform/services/ServiceClock.h"
#include "platform/services/ServiceSettings.h"

namespace Platform::Services {

namespace {
struct GamesState {
    bool initialized = false;
    bool authenticated = false;
    bool configured = false;
    bool signInSucceeds = false;
    bool reportSucceeds = true;
    float delay = 0.0f;
    std::deque<bool> queued;
    std::vector<GamesService::Report> reports;
    int attempts = 0;
    int uiShown = 0;
};
GamesState& S() {
    static GamesState s;
    if (!s.configured) {
        s.configured = true;
        s.signInSucceeds = ServiceSettings::Bool({"gamesService", "signInSucceeds"}, false);
        s.reportSucceeds = ServiceSettings::Bool({"gamesService", "reportSucceeds"}, true);
        s.delay = ServiceSettings::Number({"gamesService", "delaySeconds"}, 0.0f);
    }
    return s;
}
}  // namespace

void GamesService::Initialize() { S().initialized = true; }
bool GamesService::IsInitialized() { return S().initialized; }
bool GamesService::IsAuthenticated() { return S().authenticated; }

void GamesService::Authenticate(std::function<void(bool)> completed) {
    auto& s = S();
    ++s.attempts;
    bool ok = s.signInSucceeds;
    if (!s.queued.empty()) {
        ok = s.queued.front();
        s.queued.pop_front();
    }
    ServiceClock::Later(s.delay, [ok, completed = std::move(completed)] {
        if (ok) S().authenticated = true;  // a failed attempt leaves a signed-in player signed in
        if (completed) completed(ok);
    });
}

void GamesService::SignOut() { S().authenticated = false; }

void GamesService::ReportProgress(const std::string& achievementId, double progress,
                                  std::function<void(bool)> completed) {
    auto& s = S();
    bool ok = s.reportSucceeds && s.authenticated;
    s.reports.push_back(Report{achievementId, progress, ok});
    std::ofstream out(Application::PersistentDataPath() + "/games_service.jsonl", std::ios::app);
    if (out) out << nlohmann::json{{"achievement", achievementId}, {"progress", progress}, {"succeeded", ok}}.dump() << "\n";
    ServiceClock::Later(s.delay, [ok, completed = std::move(completed)] {
        if (completed) completed(ok);
    });
}

void GamesService::ShowAchievementsUI() {
    ++S().uiShown;
    Debug::Log("Games service: achievements screen shown");
}

void GamesService::QueueSignInOutcome(bool succeeds) { S().queued.push_back(succeeds); }
void GamesService::SetSignInSucceeds(bool succeeds) { S().signInSucceeds = succeeds; }
void GamesService::SetReportSucceeds(bool succeeds) { S().reportSucceeds = succeeds; }
const std::vector<GamesService::Report>& GamesService::Reports() { return S().reports; }
int GamesService::SignInAttempts() { return S().attempts; }
int GamesService::AchievementsUIShown() { return S().uiShown; }
void GamesService::Reset() { S() = GamesState{}; }
VELKORIA_PROCESS_STATE("Platform.Services.GamesService", &GamesService::Reset);

}  // namespace Platform::Services
