/*
 * Shows a level's progress and countdown times, and registers the HUD's component types.
 * LevelProgressView gets its collaborators in Load; SetProgress then updates bar and label and
 * announces milestones lying between the last progress and the new one, a memory that OnReset
 * rewinds. TimedSpriteBehaviour reads its base font size in Awake, which must come before SetTime;
 * SetTime derives pulse speed, text and style from one clamped time.
 */
#include "presentation/hud/LevelHUD.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

#include "foundation/stagecore/pooling/ObjectPool.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/media/Animator.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/ui/Widgets.h"
#include "presentation/audio/AudioController.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/graphics/GraphicsController.h"
#include "presentation/script/MainFollowerRig.h"

namespace Zephon::Graphics::Behaviours {

VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::LevelProgressView);
VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::TimedSpriteBehaviour);
VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::LevelCompleteProgressBarColorPicker);

void LevelProgressView::Fields(Platform::FieldVisitor& v) {
    v("_levelProgressBar", _levelProgressBar);
    v("_levelProgressBarBackground", _levelProgressBarBackground);
    v("_progressText", _progressText);
    v("_ultraHardColor", _ultraHardColor);
    v("_ultraHardSprite", _ultraHardSprite);
}

void LevelProgressView::Load(::Zephon::Graphics::GraphicsController* graphicsController,
                             ::Zephon::Audio::AudioController* audioController,
                             ::Thornquill::StageCore::ObjectPooling::ObjectPool* objectPool,
                             const ::Zephon::Logic::Controllers::DifficultyController* difficultyController) {
    _graphicsController = graphicsController;
    _audioController = audioController;
    _objectPool = objectPool;
    // Must come before OnReset: it replaces the label's whole colour, alpha included, and OnReset
    // then sets alpha to 0. In reverse order the label could show before any progress.
    if (difficultyController && difficultyController->IsUltraHard()) SetUltraHardColor();
    OnReset();
}

void LevelProgressView::SetUltraHardColor() {
    if (_levelProgressBarBackground) _levelProgressBarBackground->sprite = _ultraHardSprite;
    if (_progressText) _progressText->color = _ultraHardColor;
}

void LevelProgressView::SetImageOpacities(Platform::SceneObject* root, float opacity) {
    if (!root) return;
    for (auto* image : root->GetComponentsInChildren<Platform::UI::Image>(false)) image->color.a = opacity;
}

void LevelProgressView::OnReset() {
    // Below any real progress, so a first SetProgress(0) still counts as a change and every
    // milestone is open again.
    _previousProgress = -1.0f;
    if (auto* bar = _levelProgressBar.Get()) {
        bar->SetSteps(c_barSteps);
        bar->SetCurrentStep(0);
        SetImageOpacities(bar->GetSceneObject(), 0.0f);
    }
    if (_progressText) _progressText->color.a = 0.0f;
}

// Pads to two digits: 0.07 gives "07%", 0 gives "00%" and 0.996 already gives "100%".
std::string LevelProgressView::FormatPercent(float progress) {
    std::string digits = std::to_string(Platform::Math::RoundToInt(progress * 100.0f));
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return digits + "%";
}

void LevelProgressView::SetProgress(float progress) {
    // A skipped call leaves _previousProgress alone, so small steps add up: with steps of 0.0004
    // from 0, the third call, at 0.0012, gets through.
    if (std::fabs(progress - _previousProgress) <= 0.001f) return;
    auto* bar = _levelProgressBar.Get();
    if (bar) {
        // The bar fades in over the first hundredth: 0.005 gives half opacity, 0.01 and above
        // full. The label's alpha follows progress itself.
        SetImageOpacities(bar->GetSceneObject(), Platform::Math::Clamp01(progress * 100.0f));
        bar->SetFillAmount(progress);
    }
    const std::string text = FormatPercent(progress);
    Platform::Color announced = Platform::Color::White();
    if (auto* label = _progressText.Get()) {
        label->SetText(text);
        label->color.a = progress;
        // Copies the label's colour at full alpha; at 0.6 progress the label's own alpha would
        // leave the announcement translucent.
        announced = label->color;
        announced.a = 1.0f;
    }
    for (float milestone : c_progressShowSteps) {
        // One jump can pass several milestones: 0.45 to 0.85 announces 0.5 and 0.8, both reading
        // "85%". If progress falls back below a milestone, it can be announced again.
        if (!(progress > milestone && milestone > _previousProgress)) continue;
        auto* rig = ::Zephon::Graphics::IMainFollowerRig::Instance();
        Platform::Transform* rail = rig ? rig->FollowerTransform() : nullptr;
        if (_graphicsController && rail)
            _graphicsController->DrawFadingText(rail->Position() + rail->Forward() * 20.0f, text, announced, 1.0f, 1.0f);
        if (_audioController) _audioController->PlayLevelProgressSound();
    }
    _previousProgress = progress;
}

void TimedSpriteBehaviour::Fields(Platform::FieldVisitor& v) {
    v("_animator", _animator);
    v("_timeTextMesh", _timeTextMesh);
}

void TimedSpriteBehaviour::Awake() {
    if (!_timeTextMesh) {
        Platform::Debug::LogError("TimeTextMesh is required", this);
        return;
    }
    // Sizes are computed from this stored value, not the label's current one, which would double
    // again on each call at zero.
    _fontSize = _timeTextMesh->FontSize();
    HideTime();
}

void TimedSpriteBehaviour::HideTime() {
    // Without its label the component has nothing to show or hide.
    if (_timeTextMesh) _timeTextMesh->GetSceneObject()->SetActive(false);
}

// 5 seconds or more gives speed 1, 2.75 gives 2.25 / 4.5 = 0.5 and so 1.5, and 0.5 or less gives
// 2.
float TimedSpriteBehaviour::AnimationSpeedFor(float time) {
    const float t = std::max(0.0f, time);
    return Platform::Math::Lerp(c_normalTiming, c_fastTiming,
                                 std::min(1.0f, std::max(0.0f, c_lowTimeUpperTreshhold - t) / c_lowTimeLowerFactor));
}

// The sign is taken from the tenths because the whole part can lose it: -0.3 is -3 tenths with
// whole part 0, yet prints "-0.3".
std::string TimedSpriteBehaviour::FormatTenths(float time) {
    const int tenths = Platform::Math::RoundToInt(time * 10.0f);
    const int whole = std::abs(tenths) / 10, rest = std::abs(tenths) % 10;
    const char* sign = tenths < 0 ? "-" : "";
    return rest != 0 ? fmt::format("{}{}.{}", sign, whole, rest) : fmt::format("{}{}", sign, whole);
}

void TimedSpriteBehaviour::SetTime(float time) {
    Platform::TextMesh* label = _timeTextMesh.Get();
    if (!label) return;
    const float t = std::max(0.0f, time);
    // Undoes HideTime, so showing the label needs no separate call.
    if (!label->GetSceneObject()->ActiveSelf()) label->GetSceneObject()->SetActive(true);
    if (_animator) _animator->SetFloat(c_animationSpeedKey, AnimationSpeedFor(t));
    label->SetText(FormatTenths(t));
    SetFontStyleBasedOnTime(t);
}

void TimedSpriteBehaviour::SetFontStyleBasedOnTime(float time) {
    Platform::TextMesh* label = _timeTextMesh.Get();
    if (!label) return;
    // Tests the time, not the rounded text: 0.04 reads "0" but stays white at normal size.
    if (time > 0.0f) {
        label->color = Platform::Color::White();
        label->SetFontSize(_fontSize);
    } else {
        label->color = Platform::Color::Red();
        label->SetFontSize(2 * _fontSize);
    }
}

void LevelCompleteProgressBarColorPicker::Fields(Platform::FieldVisitor& v) { v("UltraHardColor", UltraHardColor); }

void LevelCompleteProgressBarColorPicker::SetUltraHardColor() {
    if (auto* image = GetComponent<Platform::UI::Image>()) image->color = UltraHardColor;
}

}  // namespace Zephon::Graphics::Behaviours

namespace Zephon::Graphics::Behaviours::HUD {
VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::HUD::HUDBehaviour);
VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::HUD::OnScreenCrosshair);
}  // namespace Zephon::Graphics::Behaviours::HUD

namespace Zephon::Graphics {
// LevelCanvasBehaviour::SetCamera finds the interface camera by this type.
VELKORIA_COMPONENT(Zephon::Graphics::UICamera);
}  // namespace Zephon::Graphics
