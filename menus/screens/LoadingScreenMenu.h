#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "progression/neighbours/MenuServices.h"

namespace Platform::UI {
class RectTransform;
}

namespace Zephon::MenuLogic::LoadingScreen {

// The one way into a level scene: checks that the level may be played, fixes the difficulty
// for it, keeps its own canvas alive across the scene change and loads the scene in place of
// the current one. The new scene hides it when it is ready.
class LoadingScreenMenu : public Platform::Behaviour, public Neighbours::ILoadingScreen {
public:
    static constexpr const char* c_ultraHardModeKey = "Zephon.UltraHardMode";

    static LoadingScreenMenu* CurrentLoadingScreen() { return s_currentLoadingScreen.Get(); }
    static void SetUltraHardModeGlobally(bool isUltraHardMode);
    static void Reset();

    // False when the load is refused (logged); then nothing changed.
    bool ShowAndLoad(const std::string& sceneName, bool ultraHardMode) override;
    void Hide() override;

private:
    Platform::SceneObject* FindRootSceneObject() const;

    static Platform::Ref<LoadingScreenMenu> s_currentLoadingScreen;
    Platform::Ref<Platform::SceneObject> _rootSceneObject;
};

// The spinner: turns at 300 degrees a second clockwise on real time, so also while paused.
class LoadingCircle : public Platform::Behaviour {
public:
    void Awake() override;
    void Update() override;

private:
    static constexpr float c_rotateSpeed = -300.0f;
    Platform::Ref<Platform::UI::RectTransform> _transform;
};

}  // namespace Zephon::MenuLogic::LoadingScreen
