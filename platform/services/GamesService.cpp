/*
 * Plays a games service locally: sign-ins and progress reports succeed or fail by settings,
 * setters or queued outcomes, and their callbacks are handed to ServiceClock with the configured
 * delay. The state shared by all calls sits behind S(). Accepted progress is merged into a map
 * kept in achievements.json, which is loaded at first need and saved when a value rises. The
 * achievements window reads the same data through the public calls in each gui pass.
 */
#include "platform/services/GamesService.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/Debug.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/math/ProcessState.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/JsonValues.h"
#include "platform/scene/Resources.h"
#include "platform/services/Popups.h"
#include "platform/services/ServiceClock.h"
#include "platform/services/ServiceSettings.h"
#include "platform/ui/imgui/Gui.h"

namespace Platform::Services {

namespace {
// Declared ahead because GamesState refers to the overlay, whose own code uses GamesService.
class AchievementsOverlay;

// In a fresh value configured and progressLoaded are false, so after Reset the next use reads the
// settings and the progress file again.
struct GamesState {
    bool initialized = false;
    bool authenticated = false;
    bool configured = false;
    bool signInSucceeds = false;
    bool reportSucceeds = true;
    float delay = 0.0f;
    // Outcomes for the coming sign-ins, used up one per attempt before signInSucceeds applies.
    std::deque<bool> queued;
    std::vector<GamesService::Report> reports;
    int attempts = 0;
    int uiShown = 0;
    bool progressLoaded = false;
    std::map<std::string, double> progress;  // by achievement id, as kept in the data folder
    Ref<AchievementsOverlay> overlay;
};
// Reads the settings at the first call. The setters also come through here, so a value they set
// lands after the settings and is not overwritten by them.
GamesState& S() {
    static GamesState s;
    if (!s.configured) {
        s.configured = true;
        s.signInSucceeds = ServiceSettings::Bool({"gamesService", "signInSucceeds"}, true);
        s.reportSucceeds = ServiceSettings::Bool({"gamesService", "reportSucceeds"}, true);
        s.delay = ServiceSettings::Number({"gamesService", "delaySeconds"}, 0.0f);
    }
    return s;
}

std::string ProgressFile() { return Application::PersistentDataPath() + "/achievements.json"; }

// The achievements reached in earlier runs; a damaged file is named once and counts as none.
std::map<std::string, double>& Progress() {
    auto& s = S();
    if (s.progressLoaded) return s.progress;
    // Set before reading, so a missing or damaged file is not tried again at each call.
    s.progressLoaded = true;
    std::string text;
    if (!ReadFile(ProgressFile(), text)) return s.progress;
    nlohmann::json j;
    if (!ParseJson(text, ProgressFile(), j)) return s.progress;
    if (!j.is_object()) {
        Debug::LogError(ProgressFile() + ": the achievements must be a JSON object");
        return s.progress;
    }
    // Entries that are not numbers are skipped, and the others are brought into 0 to 100, so a
    // stored 140 counts as 100.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it->is_number()) s.progress[it.key()] = std::clamp(it->get<double>(), 0.0, 100.0);
    return s.progress;
}

// Written beside and renamed over, so that a run killed halfway keeps the earlier record.
void SaveProgress() {
    nlohmann::json j = nlohmann::json::object();
    // Progress() loads the file first if that has not happened yet, so saving keeps the readable
    // records of earlier runs.
    for (const auto& [id, value] : Progress()) j[id] = value;
    const std::string path = ProgressFile(), temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << j.dump(2) << "\n";
        // Closing flushes the buffer, so the check below also catches a write that fails only at
        // that point, such as on a full disk. The early return then leaves the earlier record in
        // place.
        out.close();
        if (!out) {
            Debug::LogError(path + ": the achievements could not be saved");
            return;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) Debug::LogError(path + ": the achievements could not be saved");
}

// "SuperweaponDiscovered" -> "Superweapon Discovered", "Titanfall2UltraHard" -> "Titanfall 2 Ultra Hard".
std::string Spaced(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        // The character tests are undefined for negative values, which a plain char may have for
        // bytes outside ASCII.
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const unsigned char prev = i ? static_cast<unsigned char>(name[i - 1]) : 0;
        const unsigned char next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
        // A word starts at a capital after a small letter or digit, at the last capital of a run
        // when a small letter follows, and at the first digit after a letter. "HTTPServer" becomes
        // "HTTP Server" and "Level10" becomes "Level 10", while "2nd" stays whole.
        const bool wordStart = i > 0 && ((std::isupper(c) && (std::islower(prev) || std::isdigit(prev) ||
                                                              (std::isupper(prev) && std::islower(next)))) ||
                                         (std::isdigit(c) && std::isalpha(prev)));
        if (wordStart) out += ' ';
        out += static_cast<char>(c);
    }
    return out;
}

std::string StateText(const GamesService::Achievement& a) {
    if (a.Unlocked()) return "unlocked";
    // The cast drops the fraction, so a progress of 0.4 reads "0%" rather than "locked".
    if (a.progress > 0.0) return std::to_string(static_cast<int>(a.progress)) + "%";
    return "locked";
}

// The achievements screen as a window shows it: the player, then every achievement with its
// state in two columns, and a button that closes it.
class AchievementsOverlay final : public Behaviour {
public:
    void OnImmediateGui() override {
        // Fetched again in every pass, so progress reported while the window is open shows up in
        // it.
        const auto list = GamesService::Achievements();
        const float sw = static_cast<float>(Screen::Width()), sh = static_cast<float>(Screen::Height());
        // The text scales with the screen: a height of 1080 gives 20, and heights under 572 stay
        // at the minimum of 11.
        const int size = std::max(11, static_cast<int>(sh / 52.0f));
        GuiStyle title = Gui::Skin().label, row = Gui::Skin().label, button = Gui::Skin().button;
        title.fontSize = row.fontSize = button.fontSize = size;
        title.fontStyle = FontStyle::Bold;
        title.alignment = TextAnchor::UpperCenter;
        const float pad = static_cast<float>(size);
        const float line = row.LineHeight() + 2.0f;
        // Rounded up, so with an odd count the left column takes the extra entry: 7 entries split
        // into 4 and 3.
        const size_t perColumn = (list.size() + 1) / 2;
        const float width = std::min(sw * 0.95f, static_cast<float>(size) * 52.0f);
        const float buttonHeight = button.LineHeight() + static_cast<float>(button.padding.vertical()) + pad * 0.5f;
        // Two lines are for the title and the player. The four pads lie above the title, below it,
        // above the button and below the button.
        const float height = std::min(sh * 0.95f, pad * 4.0f + line * static_cast<float>(perColumn + 2) + buttonHeight);
        const Rect panel((sw - width) * 0.5f, (sh - height) * 0.5f, width, height);

        Gui::Box(panel, GuiContent(), Gui::Skin().window);
        const float inner = width - 2.0f * pad;
        float y = panel.y + pad;
        const std::string player = GamesService::PlayerName();
        Gui::Label(Rect(panel.x + pad, y, inner, line * 2.0f),
                   GuiContent("Achievements\n" + (player.empty() ? std::string("Not signed in") : player)), title);
        y += line * 2.0f + pad;
        const float columnWidth = (inner - pad) * 0.5f;
        for (size_t i = 0; i < list.size(); ++i) {
            const float x = panel.x + pad + (i < perColumn ? 0.0f : columnWidth + pad);
            // The row starts again in the second column: with 4 per column, entry 5 is on row 1.
            const float rowY = y + line * static_cast<float>(i % std::max<size_t>(perColumn, 1));
            Gui::contentColor = list[i].Unlocked() ? Color(1.0f, 0.85f, 0.3f, 1.0f) : Color(0.65f, 0.65f, 0.7f, 1.0f);
            Gui::Label(Rect(x, rowY, columnWidth, line), GuiContent(Spaced(list[i].name) + ": " + StateText(list[i])), row);
        }
        // The content colour is shared gui state, so the tint of the last row would otherwise
        // carry over to the button and whatever is drawn next.
        Gui::contentColor = Color::White();
        const float buttonWidth = std::min(inner, pad * 8.0f);
        if (Gui::Button(Rect(panel.x + (width - buttonWidth) * 0.5f, panel.y + height - pad - buttonHeight, buttonWidth,
                             buttonHeight),
                        GuiContent("Close"), button)) {
            // Held as a Ref and looked up again in the callback, since the object may be gone by
            // the time it runs.
            Ref<SceneObject> host(GetSceneObject());
            // Closed between frames, not inside the gui pass that drew it.
            ServiceClock::Later(0.0f, [host] {
                if (auto* o = host.Get()) Object::Destroy(o);
            });
        }
    }
};
}  // namespace

void GamesService::Initialize() { S().initialized = true; }
bool GamesService::IsInitialized() { return S().initialized; }
bool GamesService::IsAuthenticated() { return S().authenticated; }

// The outcome is settled at the call, not when the delay is over. With signInSucceeds true and one
// queued false, the first attempt fails and the second succeeds.
void GamesService::Authenticate(std::function<void(bool)> completed) {
    auto& s = S();
    ++s.attempts;
    bool ok = s.signInSucceeds;
    if (!s.queued.empty()) {
        ok = s.queued.front();
        s.queued.pop_front();
    }
    // The player counts as signed in only once this runs. The flag is set before completed is
    // called, so the callback can report progress straight away.
    ServiceClock::Later(s.delay, [ok, completed = std::move(completed)] {
        if (ok && !S().authenticated) Debug::Log(std::string("Games service: signed in as ") + c_localPlayerName);
        if (ok) S().authenticated = true;  // a failed attempt leaves a signed-in player signed in
        if (completed) completed(ok);
    });
}

void GamesService::SignOut() { S().authenticated = false; }

// Each report is recorded with the progress as given, refused ones included, both in memory and as
// a line of games_service.jsonl. Only an accepted one reaches the kept progress, and acceptance
// needs a player signed in at the time of the call.
void GamesService::ReportProgress(const std::string& achievementId, double progress,
                                  std::function<void(bool)> completed) {
    auto& s = S();
    bool ok = s.reportSucceeds && s.authenticated;
    s.reports.push_back(Report{achievementId, progress, ok});
    std::ofstream out(Application::PersistentDataPath() + "/games_service.jsonl", std::ios::app);
    if (out) out << nlohmann::json{{"achievement", achievementId}, {"progress", progress}, {"succeeded", ok}}.dump() << "\n";
    if (ok) {
        // Adds an unknown id at 0. With 60 kept, a report of 40 changes nothing, while one of 140
        // is clamped to 100 and saved.
        double& kept = Progress()[achievementId];
        const double reached = std::clamp(progress, 0.0, 100.0);
        if (reached > kept) {
            kept = reached;  // progress never goes back, as on the phone's service
            SaveProgress();
        }
    }
    ServiceClock::Later(s.delay, [ok, completed = std::move(completed)] {
        if (completed) completed(ok);
    });
}

void GamesService::ShowAchievementsUI() {
    auto& s = S();
    // Counted and logged before the checks below, so a request counts even when no window opens.
    ++s.uiShown;
    Debug::Log("Games service: achievements screen shown");
    // No second window opens while one is up, and none without an interactive host or a running
    // engine.
    if (!PopupHost::Interactive() || s.overlay || !Engine::Current()) return;
    SceneObject* host = SceneObject::Create("Achievements");
    Object::KeepAcrossSceneLoads(host);
    s.overlay = host->AddComponent<AchievementsOverlay>();
}

std::string GamesService::PlayerName() { return S().authenticated ? c_localPlayerName : ""; }

// Lists the configured achievements first, at 0 when they have no progress yet, then any kept ids
// the configuration does not name, with the id standing in for the name.
std::vector<GamesService::Achievement> GamesService::Achievements() {
    const auto& progress = Progress();
    std::vector<Achievement> out;
    std::vector<std::string> listed;
    if (auto it = Config::Get().find("achievements"); it != Config::Get().end() && it->is_object())
        for (auto a = it->begin(); a != it->end(); ++a) {
            // The configuration maps a display name to its id, and entries whose id is not a
            // string are left out.
            if (!a->is_string()) continue;
            const std::string id = a->get<std::string>();
            auto p = progress.find(id);
            out.push_back({a.key(), id, p != progress.end() ? p->second : 0.0});
            listed.push_back(id);
        }
    for (const auto& [id, value] : progress)
        if (std::find(listed.begin(), listed.end(), id) == listed.end()) out.push_back({id, id, value});
    return out;
}

bool GamesService::AchievementsScreenOpen() { return static_cast<bool>(S().overlay); }

void GamesService::QueueSignInOutcome(bool succeeds) { S().queued.push_back(succeeds); }
void GamesService::SetSignInSucceeds(bool succeeds) { S().signInSucceeds = succeeds; }
void GamesService::SetReportSucceeds(bool succeeds) { S().reportSucceeds = succeeds; }
// Hands out the live list: later reports add to it and Reset empties it.
const std::vector<GamesService::Report>& GamesService::Reports() { return S().reports; }
int GamesService::SignInAttempts() { return S().attempts; }
int GamesService::AchievementsUIShown() { return S().uiShown; }
// Clears the state in memory; the files in the data folder stay, so kept progress comes back at
// the next use.
void GamesService::Reset() { S() = GamesState{}; }
VELKORIA_PROCESS_STATE("Platform.Services.GamesService", &GamesService::Reset);

}  // namespace Platform::Services
