/*
 * Passes the script container to the components below a set of roots, and lists or toggles the
 * game's own behaviours below a single root. Loading works in two passes, collecting first and
 * calling Load second, while toggling builds on the same listing that callers can ask for. No
 * state is kept between calls.
 */
#include "level/controllers/ScriptUtility.h"

#include "platform/core/SceneObject.h"
#include "presentation/script/IPresentationBehavior.h"

namespace Zephon::Logic::Controllers {

void ScriptUtility::InitializeAllScripts(const ::Zephon::Data::ZephonScriptContainer* scriptContainer,
                                         const std::vector<Platform::SceneObject*>& roots) const {
    // Level components take the whole container, presentation's the part they know.
    auto takes = [](Platform::Component* c) {
        return dynamic_cast<IZephonBehavior*>(c) || dynamic_cast<::Zephon::Data::IPresentationBehavior*>(c);
    };
    std::vector<Platform::Ref<Platform::Component>> targets;
    for (auto* root : roots) {
        if (!root) continue;
        for (auto* component : root->GetComponentsInChildren<Platform::Component>(true))
            if (takes(component)) targets.emplace_back(component);
    }
    for (auto& target : targets) {
        // Casting a null pointer gives null, so a target whose reference has become empty since
        // the gathering is skipped. A component with both interfaces gets the level's Load alone.
        auto* component = target.Get();
        if (auto* behavior = dynamic_cast<IZephonBehavior*>(component)) behavior->Load(scriptContainer);
        else if (auto* presentation = dynamic_cast<::Zephon::Data::IPresentationBehavior*>(component))
            presentation->Load(scriptContainer);
    }
}

// With position 0, rfind can match at the very start alone, so this is a prefix test:
// "Platform.Camera" is no script, "Game.Platform.Camera" is one.
bool ScriptUtility::IsScript(const Platform::Behaviour& behaviour) { return behaviour.TypeName().rfind("Platform.", 0) != 0; }

void ScriptUtility::EnableAllScripts(Platform::SceneObject* root, bool isEnabled) const {
    for (auto* behaviour : GetAllBehaviours(root)) behaviour->SetEnabled(isEnabled);
}

std::vector<Platform::Behaviour*> ScriptUtility::GetAllBehaviours(Platform::SceneObject* root) const {
    std::vector<Platform::Behaviour*> out;
    if (!root || !root->IsAlive()) return out;
    for (auto* behaviour : root->GetComponentsInChildren<Platform::Behaviour>(true))
        if (IsScript(*behaviour)) out.push_back(behaviour);
    return out;
}

}  // namespace Zephon::Logic::Controllers
