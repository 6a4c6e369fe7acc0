/*
 * Runs pop-ups in interactive mode, where they are drawn through the gui and wait for a button
 * press instead of being answered automatically. A press is only noted at first; the pop-up closes
 * and its callback runs in a later step, so the tests step the world between pressing and
 * checking.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/Popups.h"
#include "platform/testing/World.h"
#include "platform/ui/imgui/GuiSystem.h"

using namespace Platform;
using namespace Platform::Services;
using Platform::Testing::World;

// The shipped services.json answers pop-ups after a second; a window's player answers them.
TEST(PopupOverlay, AWindowsPlayerAnswersPopupsThroughTheGui) {
    World w;
    PopupHost::SetInteractive(true);
    std::vector<std::string> order;
    auto p = MessagePopup::Create("Title", "Message");
    p->AddButton("Retry", [&] { order.push_back("retry"); });
    p->AddButton("Ignore", [&] { order.push_back("ignore"); });
    p->Show();
    // Three seconds is well past the configured one-second answer, so a pop-up still open here was
    // really left to the player.
    w.StepSeconds(3.0f);
    EXPECT_TRUE(p->IsShown()) << "no automatic answer";
    EXPECT_TRUE(GuiSystem::HasLabel("Title"));
    EXPECT_TRUE(GuiSystem::HasLabel("Message"));
    ASSERT_NE(GuiSystem::Find(GuiDrawKind::Button, "Retry"), nullptr);

    ASSERT_TRUE(GuiSystem::PressButton("Ignore"));
    w.Step();
    EXPECT_TRUE(p->IsShown()) << "answered between frames, not inside the gui pass";
    w.Step();
    EXPECT_TRUE(p->IsClosed());
    EXPECT_EQ(order, std::vector<std::string>{"ignore"});
    EXPECT_TRUE(w.HasLog("Pop-up answered: Ignore"));
    // The labels are looked up in what was last drawn, so one more step is needed before the
    // closed pop-up is gone from them.
    w.Step();
    EXPECT_FALSE(GuiSystem::HasLabel("Title"));

    // The rate prompt shows its three choices; the overlay survives a scene load.
    auto rate = RatePopup::Create("Rate us", "Enjoying it?", "Rate", "No thanks", "Later");
    bool reminded = false;
    rate->RemindListener.Add([&] { reminded = true; });
    SceneManager::RegisterSceneBuilder("empty", [](Scene&) {});
    // Loaded between creating and showing the prompt, so both the listener and the overlay have to
    // outlast the change of scene.
    w.LoadScene("empty");
    rate->Show();
    w.Step(2);
    ASSERT_TRUE(GuiSystem::PressButton("Later"));
    w.Step(2);
    EXPECT_TRUE(reminded);
    EXPECT_FALSE(rate->IsShown());
    EXPECT_TRUE(w.Errors().empty()) << w.Errors()[0];

    // A new start answers as configured again.
    w.Restart();
    EXPECT_FALSE(PopupHost::Interactive());
}

TEST(PopupOverlay, APopupOpenBeforeTheWindowIsShownToo) {
    World w;
    auto p = MessagePopup::Create("Early", "Shown before");
    p->AddButton("OK", nullptr);
    p->Show();
    // Switching after Show is the point: the automatic answer is already scheduled by then and
    // must be dropped.
    PopupHost::SetInteractive(true);
    w.StepSeconds(2.0f);
    EXPECT_TRUE(p->IsShown()) << "the answer scheduled before is not given";
    EXPECT_TRUE(GuiSystem::HasLabel("Early"));
}
