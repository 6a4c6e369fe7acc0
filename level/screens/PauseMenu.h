/*
 * Declares the pause menu, which other code drives through IPauseMenu and which receives its
 * controllers through Load. Show and Hide switch _isShown together with the game's time, so the
 * flag tells whether this menu is holding the level paused.
 */
#pragma once
#include <memory>

#include "level/controllers/ControllerDeclarations.h"
#include "level/controllers/IZephonBehavior.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/runtime/Routine.h"
#include "presentation/graphics/LevelScreens.h"

namespace Platform {
class SceneObject;
}
namespace Platform::UI {
class Button;
class UIWindow;
}  // namespace Platform::UI

namespace Zephon::MenuLogic::Pause {

// The level's pause window and its pause button: resume, restart, back to the menus, quit, share.
class PauseMenu : public Platform::Behaviour,
                  public ::Zephon::Graphics::IPauseMenu,
                  public ::Zephon::Logic::Controllers::IZephonBehavior {
public:
    void Fields(Platform::FieldVisitor& v) override;
    // Must run before the menu is used: until then there is no controller to pause time, restart
    // or leave.
    void Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) override;

    bool IsShown() const override { return _isShown; }
    void Show() override;
    // The resume button.
    void Hide();
    void ShowPauseButton(bool show) override;

    void RestartLevel();
    void ExitToMenu();
    void ExitGame();
    void ShareScreenshot();

private:
    // Static, so that it works through a reference and can notice the menu's destruction between
    // its steps.
    static Platform::Routine ShareRoutine(Platform::Ref<PauseMenu> self);
    Platform::Ref<Platform::UI::Button> _pauseButton, _resumeButton, _reloadButton;
    Platform::Ref<Platform::SceneObject> _backgroundShim;
    Platform::Ref<Platform::UI::UIWindow> _pauseWindow;
    std::shared_ptr<::Zephon::Logic::Controllers::TimeController> _timeController;
    std::shared_ptr<::Zephon::Logic::Controllers::ReloadController> _reloadController;
    Platform::Ref<::Zephon::Logic::Controllers::LogicController> _logicController;
    // Set by Show and cleared by Hide; while it is set, Show does nothing.
    bool _isShown = false;
};

}  // namespace Zephon::MenuLogic::Pause
