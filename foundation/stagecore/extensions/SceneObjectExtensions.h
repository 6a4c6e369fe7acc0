#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "foundation/stagecore/extensions/SceneObjectWithID.h"
#include "platform/core/Debug.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace Thornquill::StageCore {

// Scene objects collected at call time. Walking it skips those destroyed since, so a caller may
// destroy a parent before the children that went with it.
class SceneObjectSequence {
public:
    using Entries = std::vector<Platform::Ref<Platform::SceneObject>>;

    class Iterator {
    public:
        using value_type = Platform::SceneObject*;
        using difference_type = std::ptrdiff_t;
        Iterator(Entries::const_iterator at, Entries::const_iterator end) : _at(at), _end(end) { SkipDead(); }
        Platform::SceneObject* operator*() const { return _at->Get(); }
        Iterator& operator++() {
            ++_at;
            SkipDead();
            return *this;
        }
        bool operator==(const Iterator& o) const { return _at == o._at; }

    private:
        void SkipDead() {
            while (_at != _end && !*_at) ++_at;
        }
        Entries::const_iterator _at, _end;
    };

    SceneObjectSequence() = default;
    explicit SceneObjectSequence(Entries entries) : _entries(std::move(entries)) {}
    Iterator begin() const { return Iterator(_entries.begin(), _entries.end()); }
    Iterator end() const { return Iterator(_entries.end(), _entries.end()); }
    // The entries still alive now.
    std::vector<Platform::SceneObject*> ToVector() const {
        std::vector<Platform::SceneObject*> out;
        for (auto* o : *this) out.push_back(o);
        return out;
    }

private:
    Entries _entries;
};

class SceneObjectExtensions {
public:
    SceneObjectExtensions() = delete;

    template <class T> static T* GetOrAddComponent(Platform::SceneObject* sceneObject) {
        if (T* existing = sceneObject->GetComponent<T>()) return existing;
        return sceneObject->AddComponent<T>();
    }

    // The first active and enabled one on an active object of the loaded scenes. Scans every
    // loaded object: for set-up time.
    template <class TBehaviour> static TBehaviour* FindInScene(bool supressErrors = false) {
        for (TBehaviour* candidate : Platform::FindAllOfType<TBehaviour>(false))
            if (IsActiveAndEnabled(dynamic_cast<const Platform::Component*>(candidate))) return candidate;
        if (!supressErrors) Platform::Debug::LogError("'" + ShortTypeName(typeid(TBehaviour)) + "' was required but not found!");
        return nullptr;
    }

    // Components of type T whose object is active in the hierarchy, in the loaded scenes.
    template <class T> static std::vector<T*> GetAllObjectsInScene() { return Platform::FindAllOfType<T>(false); }

    // Every descendant (not the object itself), depth first; inactive ones only when asked.
    static SceneObjectSequence GetChildren(const Platform::SceneObject* sceneObject, bool includeInactive);
    static SceneObjectSequence GetDirectChildren(const Platform::SceneObject* sceneObject, bool includeInactive);
    static void DestroyAllChildren(Platform::SceneObject* sceneObject);
    static void DestroyAllChildrenWithName(Platform::SceneObject* sceneObject, std::string_view name);

    // The object's first collider (or renderer), also on an inactive object, and every one on
    // the object and its active descendants.
    static void EnableColliders(Platform::SceneObject* sceneObject, bool enabled);
    static void EnableRenderers(Platform::SceneObject* sceneObject, bool enabled);
    // Destroys at once the colliders on the object and its active descendants.
    static void RemoveColliders(Platform::SceneObject* sceneObject);

    // The platform keeps no editor visibility flags; outside an editor these have nothing to do.
    static void ShowChildren(Platform::SceneObject* sceneObject);
    static void HideChildren(Platform::SceneObject* sceneObject);

    // The object and its direct children only.
    static void SetLayerRecursive(Platform::SceneObject* sceneObject, std::string_view layerName);
    // Moves the pivot to the centre of the box around the direct children; children keep their
    // world positions.
    static void MovePivotToCenter(Platform::SceneObject* sceneObject);
    // Renames the object baseName + (highest number among its siblings' names + 1).
    static void FindUniqueName(Platform::SceneObject* sceneObject, std::string_view baseName,
                               const std::vector<std::string>& ignoredNames = {});

    static bool HasPersistentID(const Platform::SceneObject* sceneObject);
    // Without an id given, the object's run-time instance id is used.
    static void CreatePersistentID(Platform::SceneObject* sceneObject, std::optional<int> targetID = std::nullopt);
    static int GetPersistentID(Platform::SceneObject* sceneObject);
    static void DeletePersistentID(Platform::SceneObject* sceneObject);
    static void ClonePersistentID(Platform::SceneObject* sceneObject, const Platform::SceneObject* sceneObjectToClone);
    // Without a parent only active objects of the loaded scenes are searched; with one, the
    // parent's whole subtree, inactive objects included.
    static Platform::SceneObject* Find(int targetID, Platform::Transform* parent = nullptr);
    static Platform::SceneObject* FindOrCreate(int targetID, std::string_view targetName,
                                               Platform::Transform* parent = nullptr);

private:
    static bool IsActiveAndEnabled(const Platform::Component* component);
    static std::string ShortTypeName(std::type_index type);
};

}  // namespace Thornquill::StageCore
