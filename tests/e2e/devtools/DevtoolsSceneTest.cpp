/*
 * Runs the tools scene with developer mode off and on, and reads back what the immediate-mode GUI
 * drew, which buttons answer and which errors were logged. A second test places one structure
 * template twice in an empty world to show that its random shape repeats.
 */
#include <gtest/gtest.h>

#include "devtools/timeline/TimeLineSceneView.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/runtime/Application.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"
#include "platform/testing/World.h"
#include "platform/ui/imgui/GuiSystem.h"

using Platform::GuiDrawKind;
using Platform::SceneObject;
using Platform::Testing::World;

TEST(DevtoolsSceneTest, TheToolsSceneRunsCleanAndShowsItsToolsInDeveloperModeOnly) {
    for (bool developer : {false, true}) {
        World w;
        Platform::Application::SetDeveloperMode(developer);
        ASSERT_TRUE(w.LoadScene("devtools_test"));
        w.StepSeconds(3.0f);
        // The generated scenery stands in both modes.
        EXPECT_GT(SceneObject::Find("Scenery Block")->GetTransform()->GetChild(0)->ChildCount(), 0);
        EXPECT_EQ(SceneObject::Find("Scenery Tube")->GetTransform()->GetChild(0)->GetSceneObject()->Name(), "SpaceTube");
        std::vector<Platform::Color> markers;
        for (const auto& r : Platform::GuiSystem::Draws())
            if (r.kind == GuiDrawKind::Texture) markers.push_back(r.color);
        // The press doubles as a check that the button exists: it succeeds in developer mode and
        // finds nothing to press otherwise.
        EXPECT_EQ(Platform::GuiSystem::PressButton("Create Random Cube"), developer);
        if (!developer) {
            EXPECT_TRUE(markers.empty());
            EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
            // The remaining checks concern the tools, which this pass does not show.
            continue;
        }
        // One marker per one-shot event, each kind in its colour; the stretch has none.
        ASSERT_EQ(markers.size(), 7u);
        // Compares each pair once, 21 pairs for seven markers, so all seven colours must differ.
        for (size_t i = 0; i < markers.size(); ++i)
            for (size_t j = i + 1; j < markers.size(); ++j) EXPECT_NE(markers[i], markers[j]) << i << " " << j;
        // Gives the press above a frame to take effect before the panel's children are counted.
        w.Step(1);
        EXPECT_EQ(SceneObject::Find("Scifi Panel")->GetTransform()->ChildCount(), 1);
        // Without a rail to lay, the zone's tester says so, and nothing else goes wrong.
        EXPECT_EQ(w.Errors(), std::vector<std::string>{"MainFollower was required but not found!"});
        Platform::Application::SetDeveloperMode(false);
    }
}

TEST(DevtoolsSceneTest, ALevelPlacesASeededStructureByTemplate) {
    World w;
    auto structure = Platform::Resources::Load<Platform::Template>("General/ScifiStructure");
    ASSERT_TRUE(structure);
    SceneObject* a = Platform::Instantiate(structure);
    SceneObject* b = Platform::Instantiate(structure);
    // No frame is stepped after Instantiate, so the structure must have built its child by the
    // time the call returns.
    ASSERT_EQ(a->GetTransform()->ChildCount(), 1);
    EXPECT_EQ(a->GetTransform()->GetChild(0)->GetSceneObject()->Name(), "SpaceCube");
    // Both copies carry the same seed, so their scales must be exactly equal; unseeded random
    // numbers would make them differ.
    EXPECT_EQ(a->GetTransform()->GetChild(0)->LocalScale(), b->GetTransform()->GetChild(0)->LocalScale());
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}
