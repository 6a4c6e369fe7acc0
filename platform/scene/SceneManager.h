#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/runtime/AsyncOperation.h"
#include "platform/scene/Scene.h"

namespace Platform {

enum class LoadSceneMode { Single, Additive };

// Scenes load by name from content/scenes/<name>.json, or from a builder registered in C++.
class SceneManager {
public:
    // Applied at the end of the frame (at once when no frame is running).
    static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static AsyncOperationPtr LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static AsyncOperationPtr UnloadSceneAsync(std::string_view name);
    static AsyncOperationPtr UnloadSceneAsync(Scene* scene);
    // Loads now, whatever the frame is doing (hosts and tests).
    static Scene* LoadSceneNow(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(std::string_view name);
    static int SceneCount();  // loaded scenes, without the kept-across-loads one
    static Scene* GetSceneAt(int index);
    static bool SceneExists(std::string_view name);

    static Event<Scene*, LoadSceneMode> SceneLoaded;
    static Event<Scene*> SceneUnloaded;
    static Event<Scene*, Scene*> ActiveSceneChanged;

    using Builder = std::function<void(Scene&)>;
    static void RegisterSceneBuilder(const std::string& name, Builder builder);

    // Engine side.
    static Scene* KeptAcrossSceneLoadsScene();
    static std::vector<Scene*> AllScenes();
    static void ApplyPending();
    static void DestroyAllScenes();
    static Scene* CreateScene(std::string_view name);  // empty, loaded, additive
};

}  // namespace Platform
