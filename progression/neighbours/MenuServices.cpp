#include "progression/neighbours/MenuServices.h"

#include "platform/core/SceneObject.h"

namespace Zephon::Neighbours {

namespace {
// Function-local, so that a registration from another library's static initialiser cannot run
// before it is constructed.
std::function<ILoadingScreen*()>& LoadingScreenProvider() {
    static std::function<ILoadingScreen*()> provider;
    return provider;
}
}  // namespace

ILoadingScreen* MenuServices::CurrentLoadingScreen() {
    auto& provider = LoadingScreenProvider();
    return provider ? provider() : nullptr;
}

void MenuServices::SetLoadingScreenProvider(std::function<ILoadingScreen*()> provider) {
    LoadingScreenProvider() = std::move(provider);
}

IMenuRoot* MenuServices::FindMenuRoot(const Platform::Component& from) { return from.GetComponentInParent<IMenuRoot>(); }

Platform::SceneObject* MenuServices::ObjectOf(IMenuRoot* root) {
    auto* component = dynamic_cast<Platform::Component*>(root);
    return component ? component->GetSceneObject() : nullptr;
}

}  // namespace Zephon::Neighbours
