/*
 * Builds small levels from JSON and runs the two jobs done on a level at its start: combining
 * marked objects into static batches and placing particle effects at listed spots. Build loads the
 * scene and returns the level's object, on which each test calls the job and then inspects the
 * resulting hierarchy. The log lines are checked as well, since they state how many objects were
 * batched.
 */
#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/render/ParticleSystemRenderer.h"
#include "platform/media/AudioSource.h"
#include "platform/media/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/StaticBatching.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneManager.h"
#include "platform/testing/World.h"
#include "presentation/performance/StaticBatching.h"
#include "spline/curves/MainContainer.h"

using Platform::SceneObject;
using Platform::Testing::World;
using Zephon::Logic::Controllers::StaticBatchingManager;

namespace {

// Loads the JSON into the active scene and finds the level through its MainContainer, so the JSON
// must contain one. The world has to exist before this is called.
SceneObject* Build(const char* json) {
    Platform::Content::BuildInto(Platform::Json::parse(json), "startup.json", *Platform::SceneManager::GetActiveScene());
    return Platform::FindFirstOfType<Thornquill::CurveRuntime::MainContainer>()->GetSceneObject();
}

}  // namespace

// Rock and Hidden Rock carry the marker, Moss only sits below a marked object, and Ship Wreck has
// no marker at all. The first three must be batched, even though one of them is inactive.
TEST(StaticBatchingTest, CombinesTheMarkedObjectsOfTheLevelUnderItsBatchRoot) {
    World w;
    SceneObject* level = Build(R"([{"name": "Level", "components": [{"type": "Thornquill.CurveRuntime.MainContainer"}],
      "children": [
        {"name": "Rock", "components": [{"type": "Zephon.Logic.Controllers.StaticMarker"},
           {"type": "Platform.MeshSource"}, {"type": "Platform.MeshRenderer"}],
         "children": [{"name": "Moss", "components": [{"type": "Platform.MeshSource"}, {"type": "Platform.MeshRenderer"}]}]},
        {"name": "Hidden Rock", "active": false, "components": [{"type": "Zephon.Logic.Controllers.StaticMarker"},
           {"type": "Platform.MeshSource"}, {"type": "Platform.MeshRenderer"}]},
        {"name": "Ship Wreck", "components": [{"type": "Platform.MeshSource"}, {"type": "Platform.MeshRenderer"}]}]}])");
    StaticBatchingManager::BatchAll(level->GetComponent<Thornquill::CurveRuntime::MainContainer>());
    EXPECT_EQ(w.CountLogs("Static batch scene"), 1);
    // The count is of marked objects, not of renderers: Rock and Hidden Rock make 2, although Moss
    // is batched too.
    EXPECT_EQ(w.CountLogs("Successfully batched 2 static objects into Level.StaticBatchingRoot"), 1);
    auto* root = level->GetTransform()->Find("StaticBatchingRoot");
    ASSERT_NE(root, nullptr);
    for (const char* path : {"Rock", "Rock/Moss", "Hidden Rock"}) {
        SceneObject* o = level->GetTransform()->Find(path)->GetSceneObject();
        EXPECT_TRUE(o->IsStatic()) << path;
        EXPECT_EQ(Platform::StaticBatchingUtility::BatchRootOf(o->GetComponent<Platform::MeshRenderer>()),
                  root->GetSceneObject())
            << path;
    }
    SceneObject* wreck = level->GetTransform()->Find("Ship Wreck")->GetSceneObject();
    EXPECT_FALSE(wreck->IsStatic());
    // Without a marker on itself or above it, the wreck belongs to no batch root and may still be
    // moved.
    EXPECT_EQ(Platform::StaticBatchingUtility::BatchRootOf(wreck->GetComponent<Platform::MeshRenderer>()), nullptr);
}

// An empty level is no special case: the root is created and the message logged with a count of 0.
TEST(StaticBatchingTest, ALevelWithoutMarkedObjectsStillGetsItsEmptyRoot) {
    World w;
    SceneObject* level = Build(R"([{"name": "Level", "components": [{"type": "Thornquill.CurveRuntime.MainContainer"}]}])");
    StaticBatchingManager::BatchAll(level->GetComponent<Thornquill::CurveRuntime::MainContainer>());
    EXPECT_EQ(w.CountLogs("Successfully batched 0 static objects into Level.StaticBatchingRoot"), 1);
    EXPECT_NE(level->GetTransform()->Find("StaticBatchingRoot"), nullptr);
}

// The first entry lists two usable spots and one that will be gone, and the second has no
// template. Only the usable spots may receive a copy, and the rest must be passed over without an
// error.
TEST(ParticleTemplatizationTest, PlacesAStrippedCopyAtEverySpotWithItsScale) {
    World w;
    SceneObject* level = Build(R"([{"name": "Level", "components": [{"type": "Thornquill.CurveRuntime.MainContainer"},
        {"type": "Zephon.Utilities.ParticleSystemTemplatizationRuntimeBehaviour", "fields": {"UniqueParticleSystems": [
          {"Template": "General/DustPuff", "CollapsedTransforms": ["Level/Crater A", "Level/Crater B", "Level/Gone"]},
          {"CollapsedTransforms": ["Level/Crater A"]}]}}],
      "children": [
        {"name": "Crater A", "position": [5, 0, 40], "scale": [2, 2, 2]},
        {"name": "Crater B", "position": [-5, 0, 90], "rotation": [0, 0.7071068, 0, 0.7071068], "scale": [1, 3, 1]},
        {"name": "Gone"}]}])");
    // Destroyed after the scene was built, so the entry's reference was already set and now points
    // to an object that no longer exists. The immediate form removes it before the effects are
    // loaded.
    Platform::Object::DestroyImmediate(level->GetTransform()->Find("Gone")->GetSceneObject());
    auto* templatization = level->GetComponent<Zephon::Utilities::ParticleSystemTemplatizationRuntimeBehaviour>();
    ASSERT_NE(templatization, nullptr);
    ASSERT_EQ(templatization->UniqueParticleSystems.size(), 2u);
    templatization->LoadParticleSystems();
    for (const char* spot : {"Crater A", "Crater B"}) {
        Platform::Transform* place = level->GetTransform()->Find(spot);
        // Exactly one child also proves that the entry without a template, which lists Crater A
        // too, placed nothing there.
        ASSERT_EQ(place->ChildCount(), 1) << spot;
        Platform::Transform* copy = place->GetChild(0);
        EXPECT_EQ(copy->LocalPosition(), Platform::Vector3(0.0f));
        EXPECT_EQ(copy->LocalRotation(), Platform::QuatIdentity());
        // The copy repeats the spot's scale as its own local scale, below a parent that already
        // has it. At Crater A the two multiply to 2 * 2 = 4.
        EXPECT_EQ(copy->LocalScale(), place->LocalScale());
        SceneObject* o = copy->GetSceneObject();
        EXPECT_NE(o->GetComponent<Platform::ParticleSystem>(), nullptr);
        EXPECT_NE(o->GetComponent<Platform::ParticleSystemRenderer>(), nullptr);
        // The copy keeps the particle system and its renderer, but has no sound and no children.
        EXPECT_EQ(o->GetComponent<Platform::AudioSource>(), nullptr);
        EXPECT_EQ(copy->ChildCount(), 0);
    }
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}
