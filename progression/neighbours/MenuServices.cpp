#include "progression/neighbours/MenuServices.h"

#include "platform/core/SceneObject.h"
#include "platform/runtime/ProcessState.h"

namespace Zephon::Neighbours {

namespace {
MenuLogic::TargetScene s_targetScene = MenuLogic::TargetScene::SaveSlotSelection;
}  // namespace

VELKORIA_PROCESS_STATE("Zephon.Neighbours.MenuServices.TargetScene", &MenuServices::ResetTargetScene);

MenuLogic::TargetScene MenuServices::TargetScene() { return s_targetScene; }
void MenuServices::SetTargetScene(MenuLogic::TargetScene targetScene) { s_targetScene = targetScene; }
void MenuServices::ResetTargetScene() { s_targetScene = MenuLogic::TargetScene::SaveSlotSelection; }

IMenuRoot* MenuServices::FindMenuRoot(const Platform::Component& from) { return from.GetComponentInParent<IMenuRoot>(); }

Platform::SceneObject* MenuServices::ObjectOf(IMenuRoot* root) {
    auto* component = dynamic_cast<Platform::Component*>(root);
    return component ? component->GetSceneObject() : nullptr;
}

}  // namespace Zephon::Neighbours
