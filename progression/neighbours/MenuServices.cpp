/*
 * Keeps what the menus and the levels share across scene changes: the menu's next starting point
 * and a function that supplies the current loading screen. The loading screen is asked for on each
 * call and not stored, so callers get what the registered function returns at that moment. Menu
 * roots are not registered at all but searched for upwards from a component.
 */
#include "progression/neighbours/MenuServices.h"

#include "platform/core/SceneObject.h"
#include "platform/math/ProcessState.h"

namespace Zephon::Neighbours {

namespace {
MenuLogic::TargetScene s_targetScene = MenuLogic::TargetScene::SaveSlotSelection;

// Function-local, so that a registration from another library's static initialiser cannot run
// before it is constructed.
std::function<ILoadingScreen*()>& LoadingScreenProvider() {
    static std::function<ILoadingScreen*()> provider;
    return provider;
}
}  // namespace

VELKORIA_PROCESS_STATE("Zephon.Neighbours.MenuServices.TargetScene", &MenuServices::ResetTargetScene);

MenuLogic::TargetScene MenuServices::TargetScene() { return s_targetScene; }
void MenuServices::SetTargetScene(MenuLogic::TargetScene targetScene) { s_targetScene = targetScene; }
void MenuServices::ResetTargetScene() { s_targetScene = MenuLogic::TargetScene::SaveSlotSelection; }

ILoadingScreen* MenuServices::CurrentLoadingScreen() {
    auto& provider = LoadingScreenProvider();
    return provider ? provider() : nullptr;
}

void MenuServices::SetLoadingScreenProvider(std::function<ILoadingScreen*()> provider) {
    LoadingScreenProvider() = std::move(provider);
}

IMenuRoot* MenuServices::FindMenuRoot(const Platform::Component& from) { return from.GetComponentInParent<IMenuRoot>(); }

Platform::SceneObject* MenuServices::ObjectOf(IMenuRoot* root) {
    // IMenuRoot is not itself a component, so the cast crosses to the other base of the same
    // object. A null root, or one that is no component, ends as nullptr.
    auto* component = dynamic_cast<Platform::Component*>(root);
    return component ? component->GetSceneObject() : nullptr;
}

}  // namespace Zephon::Neighbours
