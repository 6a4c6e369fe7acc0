#include "level/controllers/ScriptUtility.h"

#include "platform/core/SceneObject.h"

namespace Zephon::Logic::Controllers {

void ScriptUtility::InitializeAllScripts(const ::Zephon::Data::ZephonScriptContainer* scriptContainer,
                                         const std::vector<Platform::SceneObject*>& roots) const {
    std::vector<Platform::Ref<Platform::Component>> targets;
    for (auto* root : roots) {
        if (!root) continue;
        for (auto* behavior : root->GetComponentsInChildren<IZephonBehavior>(true))
            targets.emplace_back(dynamic_cast<Platform::Component*>(behavior));
    }
    for (auto& target : targets)
        if (auto* component = target.Get()) dynamic_cast<IZephonBehavior*>(component)->Load(scriptContainer);
}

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
