#pragma once
#include <array>
#include <string>

#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "platform/ui/Graphic.h"
#include "presentation/onscreen/ITimedSprite.h"
#include "presentation/script/ControllerDeclarations.h"
#include "progression/neighbours/PresentationServices.h"

namespace Platform {
class Animator;
class SceneObject;
class TextMesh;
}  // namespace Platform
namespace Platform::UI {
class SteppedProgressBar;
}

namespace Zephon::Graphics::Behaviours {

// The level's progress bar with its percentage, announcing the milestones the rail passes.
class LevelProgressView : public Platform::Behaviour, public ::Thornquill::StageCore::IResetableBehaviour {
public:
    static constexpr std::array<float, 4> c_progressShowSteps = {0.5f, 0.8f, 0.9f, 1.0f};
    static constexpr int c_barSteps = 100000;

    void Awake() override { OnReset(); }
    void Load(::Zephon::Graphics::GraphicsController* graphicsController,
              ::Zephon::Audio::AudioController* audioController,
              ::Thornquill::StageCore::ObjectPooling::ObjectPool* objectPool,
              const ::Zephon::Logic::Controllers::DifficultyController* difficultyController);
    void SetProgress(float progress);
    void SetUltraHardColor();
    void OnReset() override;
    static void SetImageOpacities(Platform::SceneObject* root, float opacity);
    // Progress x 100 to the nearest whole number (ties to even), at least two digits, and "%".
    static std::string FormatPercent(float progress);
    void Fields(Platform::FieldVisitor& v) override;

private:
    Platform::Ref<Platform::UI::SteppedProgressBar> _levelProgressBar;
    Platform::Ref<Platform::UI::Image> _levelProgressBarBackground;
    Platform::Ref<Platform::UI::Text> _progressText;
    Platform::Color _ultraHardColor = Platform::Color::White();
    Platform::UI::SpritePtr _ultraHardSprite;
    float _previousProgress = -1.0f;
    Platform::Ref<::Zephon::Graphics::GraphicsController> _graphicsController;
    Platform::Ref<::Zephon::Audio::AudioController> _audioController;
    Platform::Ref<::Thornquill::StageCore::ObjectPooling::ObjectPool> _objectPool;
};

// The countdown label of a marker, a shape stack or a shield; its pulse quickens as time runs out.
class TimedSpriteBehaviour : public Platform::Behaviour,
                             public ::Thornquill::StageCore::IResetableBehaviour,
                             public ITimedSprite {
public:
    static constexpr float c_normalTiming = 1.0f;
    static constexpr float c_fastTiming = 2.0f;
    static constexpr float c_lowTimeUpperTreshhold = 5.0f;
    static constexpr float c_lowTimeLowerTreshhold = 0.5f;
    static constexpr float c_lowTimeLowerFactor = 4.5f;
    static constexpr const char* c_animationSpeedKey = "AnimationSpeed";

    void Awake() override;
    void SetTime(float time) override;
    void HideTime() override;
    void SetFontStyleBasedOnTime(float time);
    void OnReset() override { HideTime(); }
    // Seconds to the nearest tenth (ties to even), in the shortest form: 3, 2.5, 0.1, 0.
    static std::string FormatTenths(float time);
    static float AnimationSpeedFor(float time);
    void Fields(Platform::FieldVisitor& v) override;

private:
    Platform::Ref<Platform::Animator> _animator;
    Platform::Ref<Platform::TextMesh> _timeTextMesh;
    int _fontSize = 0;
};

// Tints the completion screen's progress bar in ultra-hard runs.
class LevelCompleteProgressBarColorPicker : public Platform::Behaviour {
public:
    Platform::Color UltraHardColor = Platform::Color::White();

    void SetUltraHardColor();
    void Fields(Platform::FieldVisitor& v) override;
};

}  // namespace Zephon::Graphics::Behaviours

namespace Zephon::Graphics::Behaviours::HUD {

// Marks the HUD.
class HUDBehaviour : public Platform::Behaviour {};

// Marks the crosshair image that the graphics controller places.
class OnScreenCrosshair : public Platform::Behaviour {};

}  // namespace Zephon::Graphics::Behaviours::HUD

namespace Zephon::Graphics {

// Marks the interface camera below the main camera; canvases and the share capture draw through it.
class UICamera : public Platform::Behaviour, public ::Zephon::Neighbours::IUICamera {};

}  // namespace Zephon::Graphics
