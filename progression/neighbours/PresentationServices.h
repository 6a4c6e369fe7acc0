#pragma once
// What progression uses of the presentation library, which comes later in the library order and
// so cannot be included from here. Presentation implements these at start-up:
//
// - Zephon::Graphics::Performance::PerformanceManager registers its
//   GetApproximateGraphicsFidelity with PresentationServices::SetGraphicsFidelityProvider (it
//   may simply return PresentationServices::DefaultGraphicsFidelity()).
// - Presentation's ReloadScreen component derives from IReloadScreen beside Platform::Behaviour; the
//   revival screen keeps it as a Platform::Ref<IReloadScreen> field.
// - Zephon::Graphics::UICamera derives from IUICamera; sharing finds it with
//   GetComponentInChildren<IUICamera>() below the main camera and renders the Platform::Camera
//   on the same scene object.
// - Zephon::Audio::LevelMusic derives from ILevelMusic; the music content bundle manager keeps it
//   as a Platform::Ref<ILevelMusic> field and names it through its component
//   (dynamic_cast<Platform::Component*>).
#include <functional>
#include <string>

#include "platform/core/Event.h"

namespace Zephon::Neighbours {

// The screen shown while a level reloads.
class IReloadScreen {
public:
    virtual ~IReloadScreen() = default;
    // Shows the failure variant with `text` and the try number retryCount + 1 and calls
    // onFinishCallback once when its fade-in is complete.
    virtual void ShowForFail(const std::string& text, int retryCount, Platform::Action onFinishCallback) = 0;
};

// Marks the interface camera below the main camera; no state.
class IUICamera {
public:
    virtual ~IUICamera() = default;
};

// A level's music source.
class ILevelMusic {
public:
    virtual ~ILevelMusic() = default;
    // True when the clip was left out of the build and only its name kept.
    virtual bool IsLazyLoadingEnabled() const = 0;
};

class PresentationServices {
public:
    PresentationServices() = delete;

    // The registered provider's value, else DefaultGraphicsFidelity().
    static float GetApproximateGraphicsFidelity();
    // 1 on the desktop platform and in the authoring environment, 0.5 on the mobile one.
    static float DefaultGraphicsFidelity();
    // An empty function restores the default.
    static void SetGraphicsFidelityProvider(std::function<float()> provider);

    // Drops every registration (tests).
    static void Reset();

private:
    // Function-local, so that a registration from another library's static initialiser cannot
    // run before it is constructed.
    static std::function<float()>& GraphicsFidelityProvider();
};

}  // namespace Zephon::Neighbours
