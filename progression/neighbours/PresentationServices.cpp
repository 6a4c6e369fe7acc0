/*
 * Answers how much graphics quality to aim for by asking a registered function, and falls back to
 * a value chosen by platform when none is set.
 */
#include "progression/neighbours/PresentationServices.h"

#include "platform/runtime/Application.h"

namespace Zephon::Neighbours {

std::function<float()>& PresentationServices::GraphicsFidelityProvider() {
    static std::function<float()> s_graphicsFidelityProvider;
    return s_graphicsFidelityProvider;
}

float PresentationServices::GetApproximateGraphicsFidelity() {
    auto& provider = GraphicsFidelityProvider();
    return provider ? provider() : DefaultGraphicsFidelity();
}

float PresentationServices::DefaultGraphicsFidelity() {
    using Platform::Application;
    bool desktop = Application::Platform() == Platform::RuntimePlatform::Desktop;
    // The condition groups as "not playing, or desktop": only a running program on another
    // platform gets 0.5.
    return !Application::IsPlaying() || desktop ? 1.0f : 0.5f;
}

void PresentationServices::SetGraphicsFidelityProvider(std::function<float()> provider) {
    GraphicsFidelityProvider() = std::move(provider);
}

void PresentationServices::Reset() { GraphicsFidelityProvider() = nullptr; }

}  // namespace Zephon::Neighbours
