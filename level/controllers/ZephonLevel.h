#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stagecore/input/IAsyncInputReceiver.h"
#include "level/controllers/ControllerDeclarations.h"
#include "level/controllers/ScriptUtility.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/runtime/Routine.h"

namespace Zephon::Logic::Behaviours {
class CustomLevelIntro;
}

namespace Zephon::Logic::Controllers {

// The entry point of a level scene: creates and loads the level's controllers, hands them to
// its components, plays the intro and forwards taps and strokes to the level's receivers.
class ZephonLevel : public Platform::Behaviour, public ::Thornquill::StageCore::Input::IAsyncInputReceiver {
public:
    using ShapeKind = ::Thornquill::StageCore::Input::Shapes::ShapeKind;

    void Awake() override;
    void Update() override;
    void OnAsyncTouch(Platform::Vector2 touchPoint) override;
    void OnAsyncShape(const std::vector<ShapeKind>& possibleShapes,
                      const std::vector<Platform::Vector2>& touchSamples) override;
    void OnLevelReload();
    // Developer mode only: the video editor's rig below the main follower (the one of an
    // earlier level goes) with its component, or nullptr. The level's own flow never calls it.
    Platform::Behaviour* InitVideoEditor();
    Platform::Behaviour* VideoEditor() const { return _videoEditor.Get(); }
    void AdjustQuality();
    void Fields(Platform::FieldVisitor& v) override;

    // The difficulty the level chooses: the final world, then the stored ultra-hard flag, then
    // the beginner option.
    static std::shared_ptr<DifficultyController> ChooseDifficulty(const std::string& bundleName);

    const std::string& BundleName() const { return _bundleName; }
    void SetBundleName(std::string value) { _bundleName = std::move(value); }
    float CameraFarClippingOverride() const { return _cameraFarClippingOverride; }
    bool IndicateLevelProgress() const { return _indicateLevelProgress; }
    bool UseAtmosphericScattering() const { return _useAtmosphericScattering; }
    const std::shared_ptr<::Zephon::Data::ZephonScriptContainer>& ScriptContainer() const { return _scriptContainer; }
    // The gathered receivers still alive, in order; empty before gathering.
    std::vector<::Thornquill::StageCore::Input::IAsyncInputReceiver*> InputReceivers() const;

private:
    static Platform::Routine LoadLevelDeferred(Platform::Ref<ZephonLevel> self);
    // Runs one step of the load; false when it failed and the load was given up.
    bool LoadStep(const std::function<void()>& step);
    void AbandonLoad(const std::string& reason);
    Platform::Routine LevelIntro();
    void GatherInputReceivers();
    void ApplyAtmosphericScattering();

    std::string _bundleName;
    Platform::Ref<::Zephon::Logic::Behaviours::CustomLevelIntro> _customLevelIntro;
    Platform::Ref<Platform::Behaviour> _levelIntroStory;
    Platform::Ref<Platform::Behaviour> _levelExitStory;
    float _cameraFarClippingOverride = 0.0f;
    bool _indicateLevelProgress = true;
    bool _useAtmosphericScattering = false;

    Platform::Ref<::Thornquill::CurveRuntime::MainContainer> _mainContainer;
    std::shared_ptr<::Zephon::Data::ZephonScriptContainer> _scriptContainer;
    ScriptUtility _scriptUtility;
    std::vector<Platform::Ref<Platform::Component>> _inputReceivers;
    bool _receiversGathered = false;
    std::shared_ptr<DifficultyController> _difficulty;
    Platform::Ref<Platform::Behaviour> _videoEditor;
};

}  // namespace Zephon::Logic::Controllers
