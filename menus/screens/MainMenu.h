#pragma once
#include <vector>

#include "foundation/stagecore/input/IAsyncInputReceiver.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "progression/neighbours/MenuServices.h"

namespace Platform {
class SceneObject;
}
namespace Platform::UI {
class Text;
}

namespace Zephon::MenuLogic {

class MenuBehaviour;

// The home screen of a save slot: continue, the galaxy map, the store, the slots, the options
// and the achievements. While shown it is the only receiver of taps and strokes.
class MainMenu : public Platform::Behaviour, public IMenu, public Thornquill::StageCore::Input::IAsyncInputReceiver {
public:
    static constexpr const char* c_introScene = "intro_cinematic";
    using ShapeKind = Thornquill::StageCore::Input::Shapes::ShapeKind;
    // Drawn stroke by stroke on a new slot, in developer mode, it opens the cheat menu.
    static constexpr ShapeKind c_cheatSequence[10] = {
        ShapeKind::LineUp,   ShapeKind::LineUp,    ShapeKind::LineDown, ShapeKind::LineDown,   ShapeKind::LineLeft,
        ShapeKind::LineRight, ShapeKind::LineLeft, ShapeKind::LineRight, ShapeKind::Circle,    ShapeKind::TriangleUp};

    void Fields(Platform::FieldVisitor& v) override;

    void Show();
    void Hide() override;
    void OnDestroy() override;

    void Continue();
    void GoToGalaxyMap();
    void GoToStore();
    void GoToSaveSlotSelection();
    void GoToOptions();
    void GoToAchievements();

    int CodeIndex() const { return _codeIndex; }

    void OnAsyncTouch(Platform::Vector2 touchPoint) override;
    void OnAsyncShape(const std::vector<Thornquill::StageCore::Input::Shapes::ShapeKind>& possibleShapes,
                      const std::vector<Platform::Vector2>& touchSamples) override;

private:
    // The intro scene, or the first level when the content has no intro.
    void StartNewGame(MenuBehaviour& root);
    void ShowDeveloperText(const std::string& message);
    void CheckCheatSequence(const std::vector<ShapeKind>& possibleShapes);

    Platform::Ref<Platform::UI::Text> _inputPluginText;
    Platform::Ref<Platform::SceneObject> _galaxyMapButton;
    Platform::Ref<Platform::SceneObject> _storeScreenButton;
    Platform::Ref<Platform::UI::Text> _continueButtonText;
    int _codeIndex = 0;
};

}  // namespace Zephon::MenuLogic
