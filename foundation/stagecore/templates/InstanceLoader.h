#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"

namespace Thornquill::StageCore::ObjectPooling::InstanceLoading {

// How a new copy of a loaded asset of kind T is made; each kind that is handed out as a copy
// specializes it. Scene-object templates become a new scene object at the scene root.
template <class T> struct InstanceCopy;
template <> struct InstanceCopy<Platform::Template> {
    using Result = Platform::SceneObject*;
    static Result Make(const Platform::TemplatePtr& original) { return Platform::Instantiate(original); }
};
// Materials (the world's material variants) are copied, so that changing one leaves the
// loaded asset alone.
template <> struct InstanceCopy<Platform::Material> {
    using Result = Platform::MaterialPtr;
    static Result Make(const Platform::MaterialPtr& original) { return std::make_shared<Platform::Material>(*original); }
};

// Turns a template name into a new instance of the best variant for the current world and
// difficulty. Process-wide: the level load sets the world and the mode before filling pools.
class InstanceLoader {
public:
    InstanceLoader() = delete;

    // An empty name means the level names no world: world variants are then not looked up.
    static void SetWorldName(std::string worldName);
    static void EnableUltraHardMode(bool isUltraHard);

    // The ultra-hard variant (ultra-hard mode only), else the world variant, else the plain
    // template; nothing (with an error logged) when none exists or the name is empty.
    template <class T>
    static typename InstanceCopy<T>::Result GetInstance(std::string_view nameObject, std::string_view poolUserName) {
        if (nameObject.empty()) {
            LogEmptyName(poolUserName);
            return {};
        }
        std::shared_ptr<T> found;
        if (s_isUltraHard) found = Platform::Resources::Load<T>(UltraHardPath(nameObject));
        if (!found && !s_worldName.empty()) found = Platform::Resources::Load<T>(WorldPath(nameObject));
        if (!found) found = Platform::Resources::Load<T>(nameObject);
        if (found) return InstanceCopy<T>::Make(found);
        LogNotFound(nameObject, poolUserName);
        return {};
    }
    static Platform::SceneObject* GetInstance(std::string_view nameObject, std::string_view poolUserName) {
        return GetInstance<Platform::Template>(nameObject, poolUserName);
    }

    static bool IsInWorld(std::string_view nameObject);
    // No content bundle is ever attached.
    static bool IsInContentBundle(std::string_view nameObject);

    // The world-adaptation pass over the parents and everything below them, inactive parts
    // included, by ascending Queue (ties keep hierarchy order). Nothing without a world name.
    static void LoadSelectors(const std::vector<Platform::Transform*>& parents);

private:
    static std::string UltraHardPath(std::string_view name);
    static std::string WorldPath(std::string_view name);
    static void LogEmptyName(std::string_view poolUserName);
    static void LogNotFound(std::string_view name, std::string_view poolUserName);

    static std::string s_worldName;
    static bool s_isUltraHard;
};

}  // namespace Thornquill::StageCore::ObjectPooling::InstanceLoading
