// A level whose content cannot be used says so and lets the player go back to the menu.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Debug.h"
#include "platform/runtime/Application.h"
#include "platform/scene/Content.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/testing/World.h"

using Platform::Json;
using Platform::Testing::World;

namespace {

// Every stored rail record of the object tree replaced by one the reader refuses.
void BreakRails(Json& node) {
    if (node.is_object()) {
        // A missing "type" key ends the test before the iterator is read. The replacement record
        // is valid JSON, but its CompiledNodes is a plain number.
        if (auto type = node.find("type"); type != node.end() && *type == "Orvane.Core.Spline.SplineBehaviour")
            node["fields"]["_json"] = R"({"SplineAlgorithm":0,"MappingStep":1.0,"CompiledNodes":5})";
        // Matched objects are searched as well, so splines nested below one are broken too; the
        // new record is a string, which ends the descent.
        for (auto& [key, value] : node.items()) BreakRails(value);
    } else if (node.is_array()) {
        for (auto& value : node) BreakRails(value);
    }
}

}  // namespace

TEST(LevelLoadFailureTest, ALevelWithARejectedRailSaysSoOnceAndGoesBackToTheMenu) {
    World w;
    // Only the parsed copy is altered, so the content file stays intact for other tests. A failed
    // ASSERT_TRUE in here leaves just the lambda; the test body runs on to its own checks.
    Platform::SceneManager::RegisterSceneBuilder("BrokenRail", [](Platform::Scene& scene) {
        Json level;
        ASSERT_TRUE(Platform::ReadJsonFile(Platform::Application::ContentPath() + "/scenes/TestLevel.json", level));
        BreakRails(level);
        Platform::Content::BuildInto(level["objects"], "BrokenRail.json", scene);
    });
    w.LoadScene("BrokenRail");
    ASSERT_TRUE(w.HasLogContaining("Stored spline record is malformed"));
    // Ends at the scene change or after 600 frames; the assertion below tells the two apart.
    for (int frame = 0; frame < 600 && Platform::SceneManager::GetActiveScene()->Name() != "mainmenu"; ++frame) w.Step();
    ASSERT_EQ(Platform::SceneManager::GetActiveScene()->Name(), "mainmenu");
    int told = 0;
    // Each comparison adds 0 or 1, so messages are counted, not occurrences within one.
    for (const auto& e : Platform::Debug::Captured()) told += e.message.find("could not be loaded") != std::string::npos;
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(w.HasLogContaining("The level BrokenRail could not be loaded (Index was outside the bounds of the array.)"));
    EXPECT_FALSE(w.HasLogContaining("IndexOutOfRangeException"));
    w.Step(60);
    EXPECT_NE(Platform::SceneObject::Find("MainMenu"), nullptr);
}
