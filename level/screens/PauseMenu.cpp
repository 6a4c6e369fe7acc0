/*
 * Opens and closes the pause window and keeps the game's time in step with it: Show pauses, Hide
 * resumes. RestartLevel goes through Hide before it asks for the reset, so the level never
 * restarts paused by this menu. Sharing runs as a routine, because the window has to be off the
 * screen for a frame before the picture is taken.
 */
#include "level/screens/PauseMenu.h"

#include "foundation/stagecore/timers/StaticRoutine.h"
#include "level/controllers/LogicController.h"
#include "level/controllers/ReloadController.h"
#include "level/controllers/TimeController.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/screens/ShareShim.h"
#include "platform/core/SceneObject.h"
#include "platform/runtime/Application.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/Widgets.h"
#include "progression/localization/LocalizationManager.h"

namespace Zephon::MenuLogic::Pause {

namespace {
// Takes references to components and switches the scene object that carries them; empty references
// are skipped.
template <class T> void SetActive(const Platform::Ref<T>& ref, bool active) {
    if (auto* c = ref.Get()) c->GetSceneObject()->SetActive(active);
}
}  // namespace

void PauseMenu::Fields(Platform::FieldVisitor& v) {
    v("_pauseButton", _pauseButton);
    v("_resumeButton", _resumeButton);
    v("_reloadButton", _reloadButton);
    v("_backgroundShim", _backgroundShim);
    v("_pauseWindow", _pauseWindow);
}

void PauseMenu::Load(const ::Zephon::Data::ZephonScriptContainer* container) {
    if (!container) return;
    container->Take(_timeController, _reloadController, _logicController);
}

void PauseMenu::Show() {
    // No pause during a reload, and a second call while the window is open must not pause time
    // again.
    if ((_reloadController && _reloadController->IsReloading()) || _isShown) return;
    _isShown = true;
    if (_timeController) _timeController->Pause();
    SetActive(_pauseButton, false);
    SetActive(_resumeButton, true);
    if (auto* window = _pauseWindow.Get()) window->Show(true);
    // Greyed out when there is no reload controller or it refuses. This is sampled on opening, so
    // RestartLevel asks again.
    if (auto* reload = _reloadButton.Get()) reload->SetInteractable(_reloadController && _reloadController->IsReloadingAllowed());
}

void PauseMenu::Hide() {
    _isShown = false;
    SetActive(_pauseButton, true);
    SetActive(_resumeButton, false);
    if (auto* window = _pauseWindow.Get()) window->Hide(true);
    // Time resumes last, once the buttons and the window have been switched back.
    if (_timeController) _timeController->Resume();
}

void PauseMenu::ShowPauseButton(bool show) { SetActive(_pauseButton, show); }

void PauseMenu::RestartLevel() {
    if (!_reloadController || _reloadController->IsReloading() || !_reloadController->IsReloadingAllowed()) return;
    // Hiding first clears _isShown and lets time run again before the reset.
    Hide();
    if (auto* logic = _logicController.Get()) logic->ResetToStart(false);
}

void PauseMenu::ExitToMenu() {
    if (auto* logic = _logicController.Get()) logic->ExitToMainMenu(TargetScene::MainMenu);
}

void PauseMenu::ExitGame() { Platform::Application::Quit(); }

void PauseMenu::ShareScreenshot() {
    ::Thornquill::StageCore::Timers::StaticRoutine::Instance()->StartRoutine(ShareRoutine(this));
}

// Takes a reference instead of using this, because the menu can be destroyed while the routine
// waits.
Platform::Routine PauseMenu::ShareRoutine(Platform::Ref<PauseMenu> self) {
    if (!self) co_return;
    if (auto* window = self->_pauseWindow.Get()) window->Hide(false);
    if (auto* shim = self->_backgroundShim.Get()) shim->SetActive(true);
    // Lets the current frame finish after the window was told to hide, before the share takes its
    // screenshot.
    co_await Platform::Wait::EndOfFrame();
    // The menu may have gone during the wait, so it is checked again.
    if (!self) co_return;
    // The callback holds its own reference to the window and so does not depend on the menu still
    // existing.
    Platform::Ref<Platform::UI::UIWindow> window = self->_pauseWindow;
    ShareWithShim(::Zephon::Localization::LocalizationManager::GetStaticText(
                      ::Zephon::Localization::StaticResources::sharing_pausemenu),
                  self->_backgroundShim, [window] {
                      if (auto* w = window.Get()) w->Show(true);
                  });
}

}  // namespace Zephon::MenuLogic::Pause

// The methods below are registered by name, so a rename has to be repeated here.
VELKORIA_COMPONENT(Zephon::MenuLogic::Pause::PauseMenu);
VELKORIA_METHOD(Zephon::MenuLogic::Pause::PauseMenu, Show);
VELKORIA_METHOD(Zephon::MenuLogic::Pause::PauseMenu, Hide);
VELKORIA_METHOD(Zephon::MenuLogic::Pause::PauseMenu, RestartLevel);
VELKORIA_METHOD(Zephon::MenuLogic::Pause::PauseMenu, ExitToMenu);
VELKORIA_METHOD(Zephon::MenuLogic::Pause::PauseMenu, ExitGame);
VELKORIA_METHOD(Zephon::MenuLogic::Pause::PauseMenu, ShareScreenshot);
