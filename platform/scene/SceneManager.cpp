/*
 * Keeps the list of open scenes, the active one among them and a separate scene for objects that
 * outlive loads, all in one state object behind S(). Requests to load or unload are queued, and
 * ApplyPending carries them out in order through DoLoad and Unload, which raise the events. While
 * either of those runs the busy count is above zero and LoadSceneNow falls back to the queue, so a
 * hook can't free a scene that is still in use.
 */
#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/core/ComponentInternal.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/TimeInternal.h"
#include "platform/scene/Content.h"

namespace Platform {

Event<Scene*, LoadSceneMode> SceneManager::SceneLoaded;
Event<Scene*> SceneManager::SceneUnloaded;
Event<Scene*, Scene*> SceneManager::ActiveSceneChanged;

namespace {
// For an unload only the name and op matter. op is null for a plain LoadScene, which hands out
// nothing to wait on.
struct PendingOp {
    bool load;
    std::string name;
    LoadSceneMode mode;
    AsyncOperationPtr op;
};
struct SceneState {
    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> persistent;
    // Points into scenes and owns nothing, so it has to move on before its scene is freed.
    Scene* active = nullptr;
    std::map<std::string, SceneManager::Builder, std::less<>> builders;
    std::vector<PendingOp> pending;
    int nextHandle = 0;
    int busy = 0;  // loads and unloads under way; hooks inside them must not pull scenes away
};

struct BusyScope {
    BusyScope();
    ~BusyScope();
};
// Built on first use, so a builder registered during static initialisation finds it ready.
SceneState& S() {
    static SceneState s;
    return s;
}
BusyScope::BusyScope() { ++S().busy; }
BusyScope::~BusyScope() { --S().busy; }

std::string SceneFile(std::string_view name) {
    return Application::ContentPath() + "/scenes/" + std::string(name) + ".json";
}

// The name becomes part of a file path, so separators, '..' and null characters are refused to
// keep it to one file in the scenes folder: 'Level1' passes, 'a/b' and 'a..b' don't. SceneExists
// asks this first, so it binds the names of builders as well.
bool ValidSceneName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find("..") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// Stores the new scene before raising the event, so handlers that ask for the active scene already
// get it. Setting the same scene again raises nothing.
void SetActive(Scene* scene) {
    Scene* old = S().active;
    S().active = scene;
    if (old != scene) SceneManager::ActiveSceneChanged.Invoke(old, scene);
}

// Handlers of SceneUnloaded get a scene that is emptied and marked as not loaded, but still
// listed.
void Unload(Scene* scene) {
    auto& s = S();
    BusyScope busy;
    ComponentInternal::DestroyAllRoots(*scene);
    ComponentInternal::SetLoaded(*scene, false);
    SceneManager::SceneUnloaded.Invoke(scene);
    // Searched only now, because hooks and handlers above may have added scenes and moved the
    // positions.
    auto it = std::find_if(s.scenes.begin(), s.scenes.end(), [&](auto& p) { return p.get() == scene; });
    if (it == s.scenes.end()) return;
    // Keeps the scene alive to the end of the function, so ActiveSceneChanged can still pass it as
    // the old scene.
    auto holder = std::move(*it);
    s.scenes.erase(it);
    if (s.active == scene) SetActive(s.scenes.empty() ? nullptr : s.scenes.front().get());
}

Scene* DoLoad(std::string_view name, LoadSceneMode mode) {
    auto& s = S();
    BusyScope busy;
    // Checked before anything is unloaded: a wrong name leaves the current scenes as they were.
    if (!SceneManager::SceneExists(name)) {
        Debug::LogError("Scene '" + std::string(name) +
                        "' couldn't be loaded because it has not been found in the content pack");
        return nullptr;
    }
    if (mode == LoadSceneMode::Single) {
        // Unload erases from s.scenes, so the loop needs a list of its own.
        std::vector<Scene*> old;
        for (auto& sc : s.scenes) old.push_back(sc.get());
        for (Scene* sc : old) Unload(sc);
    }
    s.scenes.push_back(std::make_unique<Scene>(std::string(name), ++s.nextHandle));
    Scene* scene = s.scenes.back().get();
    ComponentInternal::SetLoaded(*scene, true);
    // Made active before it is filled, so a builder that asks for the active scene gets this one.
    // An additive load takes over only when nothing is active.
    if (mode == LoadSceneMode::Single || !s.active) SetActive(scene);
    if (auto b = s.builders.find(name); b != s.builders.end()) {
        Guard([&] { b->second(*scene); });
    } else {
        Content::LoadSceneFile(SceneFile(name), *scene);
    }
    if (mode == LoadSceneMode::Single) TimeInternal::MarkLevelLoaded();
    SceneManager::SceneLoaded.Invoke(scene, mode);
    return scene;
}
}  // namespace

bool SceneManager::SceneExists(std::string_view name) {
    if (!ValidSceneName(name)) return false;
    if (S().builders.count(std::string(name))) return true;
    std::error_code ec;
    return std::filesystem::is_regular_file(SceneFile(name), ec);
}

void SceneManager::RegisterSceneBuilder(const std::string& name, Builder builder) {
    S().builders[name] = std::move(builder);
}

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    S().pending.push_back(PendingOp{true, std::string(name), mode, nullptr});
}

AsyncOperationPtr SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    if (!SceneExists(name)) {
        Debug::LogError("Scene '" + std::string(name) +
                        "' couldn't be loaded because it has not been found in the content pack");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->SetProgress(0.9f);
    S().pending.push_back(PendingOp{true, std::string(name), mode, op});
    return op;
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(std::string_view name) {
    Scene* scene = GetSceneByName(name);
    if (!scene) {
        Debug::LogError("Scene to unload is invalid: " + std::string(name));
        return nullptr;
    }
    return UnloadSceneAsync(scene);
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(Scene* scene) {
    if (!scene || !scene->IsLoaded() || scene->IsKeptAcrossSceneLoads()) {
        Debug::LogError("Scene to unload is invalid");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    S().pending.push_back(PendingOp{false, scene->Name(), LoadSceneMode::Additive, op});
    return op;
}

Scene* SceneManager::LoadSceneNow(std::string_view name, LoadSceneMode mode) {
    // From a hook inside another load or unload, a load now would free the scene being built
    // or torn down under it: it waits for the end of the frame like LoadScene.
    if (S().busy > 0) {
        LoadScene(name, mode);
        return nullptr;
    }
    return DoLoad(name, mode);
}

void SceneManager::ApplyPending() {
    auto& s = S();
    // Loads asked for by the scenes being loaded are applied too, up to a few rounds; scenes
    // that keep asking for each other go on in the next frame instead of holding this one.
    for (int round = 0; round < 8 && !s.pending.empty(); ++round) {
        // Hooks run by these operations add to s.pending, so the list is moved out first and what
        // they add waits for the next round. With A asking for B and B for A, eight loads happen
        // here and the ninth stays queued.
        auto ops = std::move(s.pending);
        s.pending.clear();
        for (auto& op : ops) {
            if (op.load) {
                DoLoad(op.name, op.mode);
            } else if (Scene* scene = GetSceneByName(op.name)) {
                // Counted anew for each operation: with two scenes loaded and both queued for
                // unloading, the first goes and the second is refused.
                int loaded = 0;
                for (auto& sc : s.scenes)
                    if (sc->IsLoaded()) ++loaded;
                if (loaded <= 1) Debug::LogError("Unloading the last loaded scene is not supported");
                else Unload(scene);
            }
            // Completed whether the work succeeded or not, so a waiter isn't left hanging.
            if (op.op) op.op->Complete();
        }
    }
}

// With no scene at all, an empty 'Untitled' one is made, so the result is not null. This path
// raises no ActiveSceneChanged.
Scene* SceneManager::GetActiveScene() {
    auto& s = S();
    if (!s.active) {
        if (s.scenes.empty()) s.scenes.push_back(std::make_unique<Scene>("Untitled", ++s.nextHandle));
        s.scenes.front()->SetLoaded(true);
        s.active = s.scenes.front().get();
    }
    return s.active;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !scene->IsLoaded() || scene->IsKeptAcrossSceneLoads()) return false;
    SetActive(scene);
    return true;
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (auto& sc : S().scenes)
        if (sc->Name() == name) return sc.get();
    return nullptr;
}

int SceneManager::SceneCount() { return static_cast<int>(S().scenes.size()); }

Scene* SceneManager::GetSceneAt(int index) {
    auto& s = S().scenes;
    return index >= 0 && index < static_cast<int>(s.size()) ? s[index].get() : nullptr;
}

// Made on first use and held outside scenes, so Single loads, SceneCount and GetSceneByName pass
// it by.
Scene* SceneManager::KeptAcrossSceneLoadsScene() {
    auto& s = S();
    if (!s.persistent) {
        s.persistent = std::make_unique<Scene>("KeepAcrossSceneLoads", ++s.nextHandle);
        s.persistent->SetLoaded(true);
        s.persistent->SetPersistent(true);
    }
    return s.persistent.get();
}

std::vector<Scene*> SceneManager::AllScenes() {
    std::vector<Scene*> out;
    for (auto& sc : S().scenes) out.push_back(sc.get());
    if (S().persistent) out.push_back(S().persistent.get());
    return out;
}

Scene* SceneManager::CreateScene(std::string_view name) {
    auto& s = S();
    s.scenes.push_back(std::make_unique<Scene>(std::string(name), ++s.nextHandle));
    s.scenes.back()->SetLoaded(true);
    if (!s.active) s.active = s.scenes.back().get();
    return s.scenes.back().get();
}

void SceneManager::DestroyAllScenes() {
    auto& s = S();
    BusyScope busy;
    // Hooks of the dying objects may still create objects and scenes: walk a copy.
    for (Scene* sc : AllScenes()) sc->DestroyAllRoots();
    // The graveyard is emptied while the scenes still stand; only then do the scenes go.
    if (Engine* e = Engine::Current()) e->FreeGraveyard();
    s.scenes.clear();
    s.persistent.reset();
    s.active = nullptr;
    // Comes after the hooks have run, so loads they queued are dropped too.
    s.pending.clear();
}

}  // namespace Platform
