#pragma once
#include <memory>
#include <string>
#include <vector>

namespace Platform {

class SceneObject;

// A loaded scene: owns its root objects in order.
class Scene {
public:
    Scene(std::string name, int handle);
    ~Scene();
    const std::string& Name() const { return _name; }
    int Handle() const { return _handle; }
    bool IsLoaded() const { return _loaded; }
    bool IsKeptAcrossSceneLoads() const { return _persistent; }
    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return _roots; }
    std::vector<SceneObject*> GetRootSceneObjects() const;
    int RootCount() const;

    // Every loaded scene, then the scene of objects kept across loads.
    static std::vector<Scene*> LoadedScenes();

private:
    // Engine side; the rest of the platform reaches it through ComponentInternal.h.
    friend class SceneObject;
    friend class SceneManager;
    friend struct ComponentInternal;
    void AddRoot(std::unique_ptr<SceneObject> root, int index = -1);
    std::unique_ptr<SceneObject> TakeRoot(SceneObject* root);
    void SetLoaded(bool loaded) { _loaded = loaded; }
    void SetPersistent(bool persistent) { _persistent = persistent; }
    void DestroyAllRoots();
    void PurgeDeadRoots();

    std::string _name;
    int _handle;
    bool _loaded = false;
    bool _persistent = false;
    bool _tearingDown = false;
    std::vector<std::unique_ptr<SceneObject>> _roots;
};

}  // namespace Platform
