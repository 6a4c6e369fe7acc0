#pragma once
// What progression uses of the menus library, which comes later in the library order and so
// cannot be included from here. The menus implement these:
//
// - Every menu screen implements Zephon::MenuLogic::IMenu beside Platform::Behaviour; the menu
//   root hides the active ones through it before it shows another screen.
// - Zephon::MenuLogic::MenuBehaviour, the root component of the menu scene, derives from
//   Zephon::Neighbours::IMenuRoot. The store and options screens lie below it and find it with
//   MenuServices::FindMenuRoot; inside a level there is none and they only close.
// - Zephon::MenuLogic::MenuBehaviour::TargetScene reads and writes MenuServices::TargetScene, which
//   the level sets before it loads "mainmenu".
// - The menus' loading screen derives from ILoadingScreen; the level hides it once it is ready and
//   the level's completion screen continues into the next level through it.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/EnumNames.h"

namespace Platform {
class Component;
class SceneObject;
}  // namespace Platform

namespace Zephon::MenuLogic {

// A screen below the menu root.
class IMenu {
public:
    virtual ~IMenu() = default;
    virtual void Hide() = 0;
};

// Where the menu scene starts; stored as a 32-bit integer.
enum class TargetScene : int32_t {
    SaveSlotSelection = 0,
    MainMenu = 1,
    GalaxyMap = 2,
    Credits = 3,
    CreditsForFail = 4,
    CreditsForSuccess = 5,
    CreditsForUltraHard = 6,
};

}  // namespace Zephon::MenuLogic

namespace Zephon::Neighbours {

// The menu scene's root: it switches between the screens below it.
class IMenuRoot {
public:
    virtual ~IMenuRoot() = default;
    // Hides every active screen, then shows "MainMenu".
    virtual void ShowMainMenu() = 0;
    // Hides every active screen, then shows "CreditsScreen" for the target.
    virtual void ShowCredits(MenuLogic::TargetScene targetScene) = 0;
};

// The loading screen that carries a scene change into a level; the level hides it (IMenu::Hide)
// once it is ready.
class ILoadingScreen : public MenuLogic::IMenu {
public:
    // False when the load is refused (logged); nothing changed then.
    virtual bool ShowAndLoad(const std::string& sceneName, bool ultraHardMode) = 0;
};

class MenuServices {
public:
    MenuServices() = delete;

    // Where the menu scene starts when it is loaded next: process-wide, SaveSlotSelection at
    // start, never reset by the menus.
    static MenuLogic::TargetScene TargetScene();
    static void SetTargetScene(MenuLogic::TargetScene targetScene);
    static void ResetTargetScene();


    // The loading screen of the running scene change, or nothing.
    static ILoadingScreen* CurrentLoadingScreen();
    // Registered by the menus; an empty function restores the default (none).
    static void SetLoadingScreenProvider(std::function<ILoadingScreen*()> provider);

    // The menu root on the component's own object or its nearest ancestor that has one; nothing
    // when there is none (inside a level).
    static IMenuRoot* FindMenuRoot(const Platform::Component& from);
    // The scene object of a menu root, or nullptr.
    static Platform::SceneObject* ObjectOf(IMenuRoot* root);
};

}  // namespace Zephon::Neighbours

VELKORIA_ENUM_NAMES(Zephon::MenuLogic::TargetScene, {Zephon::MenuLogic::TargetScene::SaveSlotSelection, "SaveSlotSelection"},
                    {Zephon::MenuLogic::TargetScene::MainMenu, "MainMenu"},
                    {Zephon::MenuLogic::TargetScene::GalaxyMap, "GalaxyMap"},
                    {Zephon::MenuLogic::TargetScene::Credits, "Credits"},
                    {Zephon::MenuLogic::TargetScene::CreditsForFail, "CreditsForFail"},
                    {Zephon::MenuLogic::TargetScene::CreditsForSuccess, "CreditsForSuccess"},
                    {Zephon::MenuLogic::TargetScene::CreditsForUltraHard, "CreditsForUltraHard"});
