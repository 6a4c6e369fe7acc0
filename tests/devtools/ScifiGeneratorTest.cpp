/*
 * Follows the procedural scenery from random curves to finished scene objects. Curve points are
 * drawn first, boxes are cut from the curves, and factories turn the boxes into mirrored halves of
 * blocks and tubes. Fixed seeds make the drawn shapes repeatable, so the checks state ranges and
 * relations that must hold for each seed, and exact numbers only where the input is written out by
 * hand. The last cases cover a whole seeded structure and the developer panel that creates objects
 * on request.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "devtools/scifi/ProceduralScifi.h"
#include "devtools/scifi/ScifiObjectGUI.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Random.h"
#include "platform/runtime/Application.h"
#include "platform/testing/World.h"
#include "platform/ui/imgui/GuiSystem.h"

using namespace Zephon::Logic::Behaviours::ProceduralScifi;
using Platform::SceneObject;
using Platform::Vector3;

namespace {

// Direct children only, in sibling order. Callers index the result, so they depend on the order in
// which the parts were attached.
std::vector<SceneObject*> Children(SceneObject* o) {
    std::vector<SceneObject*> out;
    for (int i = 0; i < o->GetTransform()->ChildCount(); ++i) out.push_back(o->GetTransform()->GetChild(i)->GetSceneObject());
    return out;
}

// Varies only the distances between points. The value limits 0.1 and 1.0 are the bounds the curve
// test checks its drawn points against.
ExtremaConfiguration Config(float minDistance, float maxDistance) {
    ExtremaConfiguration c;
    c.MinValue = 0.1f;
    c.MaxValue = 1.0f;
    c.MinDistance = minDistance;
    c.MaxDistance = maxDistance;
    c.MinValueChange = 0.05f;
    c.MaxValueChange = 0.8f;
    return c;
}

}  // namespace

TEST(ScifiGeneratorTest, SegmentsOfACurveAndOfARange) {
    const Curve curve({{0.0f, 0.0f}, {0.3f, 0.6f}, {0.7f, 0.4f}, {1.0f, 0.0f}});
    const auto segments = curve.GetSegments();
    // Four points form three neighbouring pairs, and the pair from 0.7 to 1.0 is left out.
    ASSERT_EQ(segments.size(), 2u);  // the closing pair gives none
    EXPECT_FLOAT_EQ(segments[1].Current.Position, 0.3f);
    EXPECT_FLOAT_EQ(segments[1].Next.Position, 0.7f);

    // The range cuts positions but does not interpolate values. The first segment starts at 0.2
    // with the value 0.0 of the point before it, where interpolation would give 0.4; the last ends
    // at 0.5 with the value 0.4 of the point after it, where interpolation would give 0.5.
    const auto range = curve.GetSegmentsForRange(0.2f, 0.5f);
    ASSERT_EQ(range.size(), 2u);
    EXPECT_FLOAT_EQ(range[0].Current.Position, 0.2f);
    EXPECT_FLOAT_EQ(range[0].Current.Value, 0.0f);
    EXPECT_FLOAT_EQ(range[0].Next.Position, 0.3f);
    EXPECT_FLOAT_EQ(range[0].Next.Value, 0.6f);
    EXPECT_FLOAT_EQ(range[1].Current.Position, 0.3f);
    EXPECT_FLOAT_EQ(range[1].Next.Position, 0.5f);
    EXPECT_FLOAT_EQ(range[1].Next.Value, 0.4f);

    // Beyond every point: one flat segment.
    const auto past = Curve({{0.0f, 0.0f}, {0.5f, 0.3f}}).GetSegmentsForRange(0.6f, 0.9f);
    ASSERT_EQ(past.size(), 1u);
    EXPECT_FLOAT_EQ(past[0].Current.Position, 0.6f);
    EXPECT_FLOAT_EQ(past[0].Next.Position, 0.9f);
}

TEST(ScifiGeneratorTest, CurvesRunFromZeroToOneWithinTheirValues) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        RandomExtremaCreator creator(std::make_shared<SeededScifiRandom>(seed));
        const auto points = creator.GenerateExtremas(Config(0.05f, 0.3f));
        ASSERT_TRUE(points);
        // The smallest curve has the opening zero, one drawn point and the closing zero.
        ASSERT_GE(points->size(), 3u);
        EXPECT_EQ(points->front().Position, 0.0f);
        EXPECT_EQ(points->front().Value, 0.0f);
        EXPECT_EQ(points->back().Position, 1.0f);
        EXPECT_EQ(points->back().Value, 0.0f);
        EXPECT_GE((*points)[points->size() - 2].Position, 1.0f);  // the last drawn point reached the end
        // Checks the drawn points only. The closing point is left out because it is fixed at
        // position 1 with value 0, while the drawn point before it may already lie at or beyond 1,
        // so neither the value limits nor the rising order apply to it.
        for (size_t i = 1; i + 1 < points->size(); ++i) {
            EXPECT_GE((*points)[i].Value, 0.1f);
            EXPECT_LE((*points)[i].Value, 1.0f);
            EXPECT_GT((*points)[i].Position, (*points)[i - 1].Position);
        }
    }
}

TEST(ScifiGeneratorTest, AConfigurationThatCouldNeverEndIsRefused) {
    Platform::Testing::World w;
    // A zero step never advances and a negative one can move backwards, so drawing until position
    // 1 might not finish. The third pair has a valid minimum with a bad maximum. NaN compares
    // false with everything, so a check written as "distance <= 0" would let it through.
    for (auto [minDistance, maxDistance] : {std::pair{0.0f, 0.0f}, {-0.1f, 0.5f}, {0.1f, -1.0f}, {NAN, 0.2f}}) {
        // Clears the log of the previous pair, so each refusal has to produce its own message.
        Platform::Debug::ClearCaptured();
        EXPECT_FALSE(RandomExtremaCreator(std::make_shared<SeededScifiRandom>(1)).GenerateExtremas(Config(minDistance, maxDistance)))
            << minDistance << " " << maxDistance;
        EXPECT_TRUE(w.HasLog("Extrema configuration refused: its distances must be positive"));
    }
    ShapeConfiguration bad;
    // The cube modulator answers refused configurations with an empty list, so its callers get no
    // boxes rather than an error.
    bad.BaseConfiguration = bad.XConfiguration = bad.ZConfiguration = Config(0.0f, 0.0f);
    EXPECT_TRUE(CubeModulator(RandomExtremaCreator(std::make_shared<SeededScifiRandom>(1))).CreateModulatedCubes(bad).empty());
}

TEST(ScifiGeneratorTest, BoxesStandOnTheGroundAndStayWithinTheUnitHeight) {
    ShapeConfiguration c;
    c.BaseConfiguration = c.XConfiguration = c.ZConfiguration = Config(0.02f, 0.2f);
    size_t total = 0;
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        const auto cubes = CubeModulator(RandomExtremaCreator(std::make_shared<SeededScifiRandom>(seed))).CreateModulatedCubes(c);
        total += cubes.size();
        for (const auto& cube : cubes) {
            EXPECT_LE(cube.Size.y, 1.0f);
            EXPECT_GT(cube.Size.y, 0.0f);
            // A centre at half the height puts the bottom at y = 0: a box 0.6 high has its centre
            // at 0.3. The mirrored half of a block depends on this, as both halves meet at that
            // plane.
            EXPECT_NEAR(cube.Center.y, cube.Size.y / 2.0f, 1e-6f);
        }
    }
    // Without this the loops above would also pass if no seed produced a single box.
    EXPECT_GT(total, 0u);
}

TEST(ScifiGeneratorTest, WholeNumbersIncludeBothEnds) {
    // The global generator is shared state, so it is seeded here to make the draws repeatable.
    Platform::Random::InitState(7);
    GlobalScifiRandom global;
    SeededScifiRandom seeded(7);
    bool globalTop = false, seededTop = false;
    // The top value is the one a half-open range would miss. With three possible values, 200 fair
    // draws would all miss it with a chance of (2/3)^200, which is practically zero.
    for (int i = 0; i < 200; ++i) {
        const int g = global.RangeInclusive(2, 4), s = seeded.RangeInclusive(2, 4);
        ASSERT_TRUE(g >= 2 && g <= 4 && s >= 2 && s <= 4);
        globalTop |= g == 4;
        seededTop |= s == 4;
    }
    EXPECT_TRUE(globalTop);
    EXPECT_TRUE(seededTop);
}

TEST(ScifiGeneratorTest, BlockAndTubeHalvesAreMirrored) {
    Platform::Testing::World w;
    RandomScifiObjectCreator creator(std::make_shared<Platform::Material>("Standard"), std::make_shared<SeededScifiRandom>(3));
    auto cube = creator.CreateRandomCube();
    ASSERT_EQ(cube.Result->Name(), "SpaceCube");
    auto parts = Children(cube.Result);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0]->Name(), "CubePart");
    EXPECT_EQ(parts[0]->GetTransform()->LocalScale(), Vector3(1.0f));
    // A scale of -1 in y flips the second half downwards, so boxes that stand on the ground plane
    // in one half hang below it in the other.
    EXPECT_EQ(parts[1]->GetTransform()->LocalScale(), Vector3(1.0f, -1.0f, 1.0f));
    EXPECT_GT(parts[0]->GetTransform()->ChildCount(), 0);
    const Vector3 size = cube.Result->GetTransform()->LocalScale();
    EXPECT_TRUE(size.x >= 2 && size.x <= 14 && size.y >= 6 && size.y <= 19 && size.z >= 2 && size.z <= 14);
    // Compares with the rounded size to show that each dimension is a whole number.
    EXPECT_EQ(size, glm::round(size));

    auto tube = creator.CreateRandomTube();
    ASSERT_EQ(tube.Result->Name(), "SpaceTube");
    parts = Children(tube.Result);
    // Each layer adds a plain half followed by its mirrored half, so even indexes are plain and
    // odd ones are flipped in z.
    ASSERT_EQ(static_cast<int>(parts.size()), 2 * tube.ShapeConfiguration.LayerCount);
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i]->Name(), "TubePart");
        EXPECT_EQ(parts[i]->GetTransform()->LocalScale(), i % 2 ? Vector3(1.0f, 1.0f, -1.0f) : Vector3(1.0f));
    }
}

TEST(ScifiGeneratorTest, TubeRingsLieFurtherOutPerLayer) {
    Platform::Testing::World w;
    SceneObject* parent = SceneObject::Create("Tube");
    TubeConfiguration c;
    c.TubeThickness = 2.0f;
    c.CircleFillFactor = 0.5f;
    c.OverlapFactor = 3.0f;
    // A box a quarter round the circle, 0.1 wide: thickness 0.2, its ring 2 x 0.2 further out per layer.
    const std::vector<Cube> cubes = {{Vector3(0.25f, 0.3f, 0.4f), Vector3(0.1f, 0.6f, 0.2f)},
                                     {Vector3(0.5f, 0.1f, 0.9f), Vector3(0.1f, 0.2f, 0.2f)}};
    ProceduralScifiTubeFactory::RenderTube(cubes, parent->GetTransform(), false, 0, c);
    // The flag asks for the mirrored half, and the number after it is the layer, here 2, to
    // compare with layer 0 above.
    ProceduralScifiTubeFactory::RenderTube(cubes, parent->GetTransform(), true, 2, c);
    auto parts = Children(parent);
    ASSERT_EQ(parts.size(), 2u);
    auto* first = parts[0]->GetTransform()->GetChild(0);
    EXPECT_NEAR(first->LocalPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(first->LocalPosition().y, 0.0f, 1e-5f);
    EXPECT_NEAR(first->LocalPosition().z, 0.0f, 1e-5f);  // the first box sets z 0
    // Depth is measured from the first box: 0.9 - 0.4 = 0.5.
    EXPECT_NEAR(parts[0]->GetTransform()->GetChild(1)->LocalPosition().z, 0.5f, 1e-5f);
    EXPECT_NEAR(first->LocalScale().x, 0.2f, 1e-5f);
    EXPECT_NEAR(first->LocalScale().y, 0.3f, 1e-5f);
    EXPECT_NEAR(first->LocalScale().z, 0.6f, 1e-5f);
    // Layer 2 lies 2 x 2 x 0.2 = 0.8 further out than layer 0, so x is 1.8.
    EXPECT_NEAR(parts[1]->GetTransform()->GetChild(0)->LocalPosition().x, 1.0f + 1.0f * 0.2f * 2.0f * 2.0f, 1e-5f);
    EXPECT_EQ(parts[1]->GetTransform()->LocalScale(), Vector3(1.0f, 1.0f, -1.0f));
    // An empty list gives an empty part.
    ProceduralScifiTubeFactory::RenderTube({}, parent->GetTransform(), false, 0, c);
    EXPECT_EQ(Children(parent).back()->GetTransform()->ChildCount(), 0);
}

TEST(ScifiGeneratorTest, SceneryFromASeedIsTheSameOnEveryLoad) {
    Platform::Testing::World w;
    auto build = [] {
        SceneObject* o = SceneObject::Create("Scenery");
        o->AddComponent<ScifiStructure>();
        std::vector<Vector3> positions;
        // Read without stepping the world, so the structure has to be built by the time
        // AddComponent returns.
        Children(o)[0]->Walk(true, [&](const SceneObject& part) {
            if (part.Name() == "Cube") positions.push_back(part.GetTransform()->Position());
            return true;
        });
        return positions;
    };
    const auto a = build(), b = build();
    // Two empty lists would compare equal, so the comparison below means something only if cubes
    // were found.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

TEST(ScifiGeneratorTest, ThePanelCreatesObjectsInDeveloperModeOnly) {
    for (bool developer : {false, true}) {
        Platform::Testing::World w;
        Platform::Application::SetDeveloperMode(developer);
        SceneObject* panel = SceneObject::Create("Panel");
        panel->AddComponent<ScifiObjectGUI>();
        // The panel has to be drawn before its buttons can be pressed, and a press takes effect in
        // the step that follows it.
        w.Step(2);
        EXPECT_EQ(Platform::GuiSystem::PressButton("Create Random Cube"), developer);
        w.Step(1);
        ASSERT_EQ(panel->GetTransform()->ChildCount(), developer ? 1 : 0);
        if (!developer) continue;
        EXPECT_EQ(Children(panel)[0]->Name(), "SpaceCube");
        ASSERT_TRUE(Platform::GuiSystem::PressButton("Create Random Tube"));
        w.Step(1);
        // Creating a new object replaces the previous one, so the count stays at 1 instead of
        // growing to 2.
        ASSERT_EQ(panel->GetTransform()->ChildCount(), 1);  // the block went
        auto* tube = panel->GetTransform()->GetChild(0);
        EXPECT_EQ(tube->GetSceneObject()->Name(), "SpaceTube");
        // The tube is moved forward by its own z scale, so the distance grows with its size.
        EXPECT_NEAR(tube->LocalPosition().z, tube->LocalScale().z, 1e-4f);
        // Developer mode is a static setting, so it is switched off again for whatever runs next.
        Platform::Application::SetDeveloperMode(false);
    }
}
