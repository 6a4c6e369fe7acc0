// In an ultra-hard run the shards are novas: their cores and the completion screen's emblem
// take the ultra-hard colour; a normal run leaves both as they are.
#include <gtest/gtest.h>

#include "foundation/stagecore/persistence/Persistence.h"
#include "level/controllers/TransitionController.h"
#include "level/controllers/ZephonLevel.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/testing/World.h"
#include "platform/ui/Graphic.h"
#include "level/controllers/ZephonScriptContainer.h"

namespace {

// The parameter is whether the run is ultra-hard.
class UltraHardColoursTest : public ::testing::TestWithParam<bool> {};

TEST_P(UltraHardColoursTest, NovasAndTheCompletionEmblemGlowVioletOnlyInAnUltraHardRun) {
    const bool ultraHard = GetParam();
    const Platform::Color violet{0.7f, 0.04f, 1.0f, 1.0f};
    Platform::Testing::World w;
    // Stored before the scene loads, so the level starts with the mode already set. Both values
    // are written explicitly, so the normal run does not depend on the default.
    Thornquill::StageCore::SaveSystem::Persistence::Load<bool>("Zephon.UltraHardMode", false)->SetValue(ultraHard);
    w.LoadScene("sample_pickups");
    w.Step(5);
    auto* level = Platform::FindFirstOfType<Zephon::Logic::Controllers::ZephonLevel>();
    // Stops the test here, since the container is dereferenced further down.
    ASSERT_TRUE(level && level->ScriptContainer());

    auto* core = Platform::SceneObject::Find("MainContainer/Dynamics/Shard@20/Shard/Core");
    ASSERT_NE(core, nullptr);
    const Platform::Color emission =
        core->GetComponent<Platform::Renderer>()->GetMaterial()->GetColor(Platform::Material::EmissionColorProperty);
    // Comparing the match with the flag checks both directions: the ultra-hard run must show
    // exactly this colour, and the normal run must show some other one.
    EXPECT_EQ(emission == violet, ultraHard);

    auto* exit = level->ScriptContainer()->TransitionController()->ExitTransition();
    ASSERT_NE(exit, nullptr);
    auto* emblem = exit->GetTransform()->Find("CompletionCanvas/CompletionScreen/Panel/ShardletNormal");
    ASSERT_NE(emblem, nullptr);
    const Platform::Color shown = emblem->GetComponent<Platform::UI::Graphic>()->color;
    // The emblem is stricter than the core: a normal run must show this exact colour, not merely a
    // different one.
    EXPECT_EQ(shown, ultraHard ? violet : Platform::Color(0.0f, 0.8f, 1.0f, 1.0f));
}

// Bool() supplies false and true, so the test body runs once for each kind of run.
INSTANTIATE_TEST_SUITE_P(Runs, UltraHardColoursTest, ::testing::Bool());

}  // namespace
