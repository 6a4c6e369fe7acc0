#pragma once
// The screens as the player meets them: templates from content, placed under a menu root or a
// level root, pressed through the event system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/runtime/Routine.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"
#include "platform/services/Popups.h"
#include "platform/services/ServiceSettings.h"
#include "platform/testing/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Widgets.h"
#include "progression/neighbours/MenuServices.h"
#include "progression/neighbours/PresentationServices.h"

namespace ScreensTest {

// The menu scene's root as the menus will provide it: it only records the switches.
class MenuRoot : public Platform::Behaviour, public Zephon::Neighbours::IMenuRoot {
public:
    void ShowMainMenu() override { ++mainMenuShown; }
    void ShowCredits(Zephon::MenuLogic::TargetScene target) override { credits.push_back(target); }
    int mainMenuShown = 0;
    std::vector<Zephon::MenuLogic::TargetScene> credits;
};

// The failure reload screen: fades in over 0.2 s of real time, then calls back.
class ReloadScreen : public Platform::Behaviour, public Zephon::Neighbours::IReloadScreen {
public:
    void ShowForFail(const std::string& text, int retryCount, Platform::Action onFinishCallback) override {
        shown.push_back({text, retryCount});
        StartRoutine(FadeIn(std::move(onFinishCallback)));
    }
    static Platform::Routine FadeIn(Platform::Action onFinish) {
        co_await Platform::Wait::RealSeconds(0.2f);
        onFinish();
    }
    struct Shown {
        std::string text;
        int retryCount;
    };
    std::vector<Shown> shown;
};

class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override { Configure(); }

    void Configure() {
        Platform::Services::ServiceSettings::Override({{"popups", {{"autoAnswer", false}}},
                                                       {"purchasing", {{"delaySeconds", 0}}},
                                                       {"gamesService", {{"delaySeconds", 0}}}});
    }
    void Restart() {
        world.Restart();
        Configure();
    }

    // The screen template "Menus/<name>" placed under a new root object of the given name.
    template <class Root> Platform::SceneObject* Place(const std::string& screen, const std::string& rootName, Root** root) {
        auto* parent = Platform::SceneObject::Create(rootName);
        *root = parent->AddComponent<Root>();
        auto tpl = Platform::Resources::Load<Platform::Template>("Menus/" + screen);
        EXPECT_TRUE(tpl) << screen;
        if (!tpl) return nullptr;
        auto* placed = Platform::Instantiate(tpl, parent->GetTransform());
        placed->SetName(screen);  // as the menu root names the screens it makes
        return placed;
    }

    // The text at a path of active objects, or below an object, hidden ones included.
    static std::string TextAt(const std::string& path, const Platform::Component* under = nullptr) {
        auto* t0 = under ? under->GetTransform()->Find(path) : nullptr;
        auto* o = under ? (t0 ? t0->GetSceneObject() : nullptr) : Platform::SceneObject::Find(path);
        auto* t = o ? o->GetComponent<Platform::UI::Text>() : nullptr;
        return t ? t->GetText() : "<no text at " + path + ">";
    }
    static bool IsActive(const std::string& path) {
        auto* o = Platform::SceneObject::Find(path);
        return o && o->ActiveInHierarchy();
    }
    // Drags the slider at the path to a share of its width.
    void DragTo(const std::string& path, float share) {
        auto* o = Platform::SceneObject::Find(path);
        ASSERT_TRUE(o) << path;
        const auto c = o->GetComponent<Platform::UI::RectTransform>()->GetWorldCorners();
        world.Drag(path, Platform::Vector2(c[0].x + (c[3].x - c[0].x) * share, (c[0].y + c[1].y) / 2));
    }
    static std::shared_ptr<Platform::Services::MessagePopup> Popup() { return Platform::Services::PopupHost::OpenMessage(); }

    Platform::Testing::World world;
};

}  // namespace ScreensTest
