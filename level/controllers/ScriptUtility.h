#pragma once
#include <vector>

#include "level/controllers/IZephonBehavior.h"
#include "level/controllers/ZephonScriptContainer.h"

namespace Platform {
class Behaviour;
class SceneObject;
}  // namespace Platform

namespace Zephon::Logic::Controllers {

// Hands the level's controllers to its components and switches their scripts on and off.
class ScriptUtility {
public:
    // The whole list is gathered before the first Load, so a component that a Load creates or
    // activates waits for the next pass; one below two roots is loaded twice.
    void InitializeAllScripts(const ::Zephon::Data::ZephonScriptContainer* scriptContainer,
                              const std::vector<Platform::SceneObject*>& roots) const;
    void EnableAllScripts(Platform::SceneObject* root, bool isEnabled) const;
    // The game's own behaviours on root and below, inactive ones included, depth-first; the
    // platform's (renderers, cameras, particle systems, ...) are not scripts.
    std::vector<Platform::Behaviour*> GetAllBehaviours(Platform::SceneObject* root) const;
    static bool IsScript(const Platform::Behaviour& behaviour);
};

}  // namespace Zephon::Logic::Controllers
