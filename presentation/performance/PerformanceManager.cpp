/*
 * Turns the fidelity and battery-saver options into a frame rate, a sleep timeout, a screen
 * resolution and a stored quality state. Level and menu mode both go through SetQuality, which
 * records the largest screen size seen and then derives resolution and quality from one factor.
 * The state is static, so the whole process shares it until Reset clears it.
 */
#include "presentation/performance/PerformanceManager.h"

#include <algorithm>
#include <string>

#include "platform/core/Debug.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Application.h"
#include "platform/math/ProcessState.h"
#include "progression/neighbours/PresentationServices.h"
#include "progression/options/OptionsPersistence.h"

namespace Zephon::Graphics::Performance {

int PerformanceManager::s_maxWidth = 0;
int PerformanceManager::s_maxHeight = 0;
QualityState PerformanceManager::s_quality;

namespace {
// The options' default fidelity comes from here.
const bool s_fidelityRegistered = [] {
    ::Zephon::Neighbours::PresentationServices::SetGraphicsFidelityProvider(
        [] { return PerformanceManager::GetApproximateGraphicsFidelity(); });
    // The value carries nothing; the constant exists so that its initializer registers the
    // provider during static initialization.
    return true;
}();
}  // namespace

VELKORIA_PROCESS_STATE("Zephon.Graphics.Performance.PerformanceManager", &PerformanceManager::Reset);

void PerformanceManager::Reset() {
    s_maxWidth = 0;
    s_maxHeight = 0;
    s_quality = QualityState{};
}

// The Linux host counts as the desktop player, as does the authoring environment.
bool PerformanceManager::IsDesktopPlatform() {
    return !Platform::Application::IsPlaying() || !Platform::Application::IsMobilePlatform();
}

float PerformanceManager::GetApproximateGraphicsFidelity() { return IsDesktopPlatform() ? 1.0f : 0.5f; }

void PerformanceManager::SetLevelMode() { SetQuality(IsDesktopPlatform() ? -1 : 60, true); }

void PerformanceManager::SetMenuMode() { SetQuality(IsDesktopPlatform() ? -1 : 30, false); }

// Without dynamic resolution the factor is 1, which gives the full width and the top quality row
// whatever the fidelity. The battery saver replaces any requested frame rate, the desktop's -1
// included, by 30.
void PerformanceManager::SetQuality(int targetFramerate, bool requiresDynamicResolution) {
    // Scaling starts from the largest size seen, so a smaller size reported after a reduction does
    // not shrink the picture a second time.
    s_maxWidth = std::max(Platform::Screen::Width(), s_maxWidth);
    s_maxHeight = std::max(Platform::Screen::Height(), s_maxHeight);
    auto& options = ::Zephon::MenuLogic::Options::OptionsPersistence::Options();
    bool batterySaver = options.BatterySaver();
    float fidelity = options.GraphicsFidelity();
    Platform::Application::SetTargetFrameRate(batterySaver ? 30 : targetFramerate);
    Platform::Screen::SetSleepTimeout(batterySaver ? c_sleepSystemSetting : c_sleepNever);
    float g = requiresDynamicResolution ? fidelity : 1.0f;
    SetResolutionForFidelity(g);
    SetQualityForFidelity(g);
}

void PerformanceManager::SetResolutionForFidelity(float g) {
    // Before the screen size is known there is nothing to scale (and no ratio to keep).
    if (s_maxWidth <= 0 || s_maxHeight <= 0) return;
    float ratio = static_cast<float>(s_maxHeight) / static_cast<float>(s_maxWidth);
    if (g > 1.0f) {
        Platform::Screen::SetResolution(s_maxWidth, s_maxHeight);
    } else if (g >= 0.5f) {
        // At 4096 by 2048, g of 0.5 gives a factor of 2 and so 2048 by 1024.
        SetResolution(1.0f / g, 1024, ratio);
    } else {
        // The floor of 0.1 keeps the division finite when g is zero. At 2048 by 1024, g of 0.25
        // would give a width of 512; it is raised to 800 and the height follows as 400.
        SetResolution(1.0f / std::max(0.1f, g), 800, ratio);
    }
}

void PerformanceManager::SetResolution(float downscalingFactor, int minResolution, float currentRatio) {
    float w = static_cast<float>(s_maxWidth);
    // The minimum with w is applied last, so a screen narrower than minResolution keeps its own
    // width.
    int width = static_cast<int>(std::min(w, std::max(static_cast<float>(minResolution), w / downscalingFactor)));
    Platform::Debug::Log("Set resolution: " + std::to_string(width));
    Platform::Screen::SetResolution(width, static_cast<int>(static_cast<float>(width) * currentRatio));
}

// Apart from 1.0 the bounds are exclusive: g of exactly 0.6 falls to the row {1, 1, 1}.
void PerformanceManager::SetQualityForFidelity(float g) {
    if (g >= 1.0f) s_quality = {2, 1, 0};
    else if (g > 0.6f) s_quality = {1, 1, 0};
    else if (g > 0.4f) s_quality = {1, 1, 1};
    else if (g > 0.25f) s_quality = {1, 1, 2};
    else s_quality = {0, 0, 3};
}

}  // namespace Zephon::Graphics::Performance
