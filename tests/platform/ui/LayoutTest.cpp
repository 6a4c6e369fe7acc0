// Anchored rects laid out on canvases scaled from the reference resolution to several screens.
#include <gtest/gtest.h>

#include "platform/media/AnimationClip.h"
#include "tests/platform/ui/UiFixture.h"

using namespace UiTest;
using Platform::Testing::World;

namespace {

struct ScreenCase {
    int width, height;
    float match;
    float scale;  // expected canvas scale
};

class AnchoredLayout : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(AnchoredLayout, ElementsKeepTheirAnchorsAtEveryScreenSize) {
    const ScreenCase c = GetParam();
    World w;
    Screen::SetResolution(c.width, c.height);
    Canvas* canvas = OverlayCanvas("Canvas", c.match);
    // The expected rects below are built from c.scale, so a wrong factor stops the test here
    // instead of failing again for each element.
    ASSERT_NEAR(canvas->ScaleFactor(), c.scale, 1e-3f);
    const float s = c.scale, W = static_cast<float>(c.width), H = static_cast<float>(c.height);
    // Size() is in canvas units, not pixels: 1280 pixels at scale 2/3 give 1920 units.
    EXPECT_NEAR(canvas->Size().x, W / s, 1e-2f);

    SceneObject* root = canvas->GetSceneObject();
    // 200 x 100 in the top right corner, 10 units in from both edges.
    RectTransform* corner = Element("Corner", root, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100});
    // Stretched over the canvas with a margin of 20.
    SceneObject* panel = nullptr;
    // With the anchors apart, sizeDelta is added to the anchor span. Here -40 shrinks both axes,
    // and the centred pivot splits that into 20 on either side.
    RectTransform* stretched = Element("Panel", root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, &panel);
    // Bottom left of the panel, 5 in.
    RectTransform* nested = Element("Badge", panel, {0, 0}, {0, 0}, {0, 0}, {5, 5}, {50, 50});
    // Half the panel's width, centred, 30 high.
    RectTransform* bar = Element("Bar", panel, {0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 30});

    // Expected rects are in screen pixels with the origin at the bottom left, so canvas units are
    // multiplied by s while W and H are not. For the corner element at 1280 x 720, x is 1280 - 210
    // * 2/3 = 1140 and the width is 133.3.
    const struct {
        RectTransform* rt;
        Rect expected;
    } rows[] = {
        {corner, Rect(W - 210 * s, H - 110 * s, 200 * s, 100 * s)},
        {stretched, Rect(20 * s, 20 * s, W - 40 * s, H - 40 * s)},
        {nested, Rect(25 * s, 25 * s, 50 * s, 50 * s)},
        {bar, Rect(20 * s + (W - 40 * s) * 0.25f, H * 0.5f - 15 * s, (W - 40 * s) * 0.5f, 30 * s)},
    };
    for (const auto& row : rows) {
        const Rect r = ScreenRect(*row.rt);
        SCOPED_TRACE(row.rt->Name());
        EXPECT_NEAR(r.x, row.expected.x, 0.05f);
        EXPECT_NEAR(r.y, row.expected.y, 0.05f);
        EXPECT_NEAR(r.width, row.expected.width, 0.05f);
        EXPECT_NEAR(r.height, row.expected.height, 0.05f);
    }
    // The engine's rect is relative to the pivot.
    EXPECT_EQ(corner->GetRect(), Rect(-200, -100, 200, 100));
}

INSTANTIATE_TEST_SUITE_P(Screens, AnchoredLayout,
                         ::testing::Values(ScreenCase{1920, 1080, 0.0f, 1.0f}, ScreenCase{1280, 720, 0.0f, 2.0f / 3.0f},
                                           ScreenCase{3840, 2160, 1.0f, 2.0f}, ScreenCase{1080, 1920, 0.0f, 0.5625f},
                                           ScreenCase{1080, 1920, 1.0f, 1920.0f / 1080.0f},
                                           ScreenCase{2400, 1080, 0.5f, 1.118034f}));

// Bottom right starts 200 units along x from the pivot. A quarter turn anticlockwise puts it 200
// units up, at (100, 300), which is c[3].
TEST(RectTransformTest, RotationTurnsTheElementAndItsChildrenAboutThePivot) {
    World w;
    Canvas* canvas = OverlayCanvas();
    SceneObject* arm = nullptr;
    RectTransform* rt = Element("Arm", canvas->GetSceneObject(), {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 20}, &arm);
    rt->rotation = 90.0f;
    auto c = rt->GetWorldCorners();
    // Bottom left stays at the pivot; the long side now points up.
    EXPECT_NEAR(c[0].x, 100, 1e-3f);
    EXPECT_NEAR(c[0].y, 100, 1e-3f);
    EXPECT_NEAR(c[3].x, 100, 1e-3f);
    EXPECT_NEAR(c[3].y, 300, 1e-3f);
    // Anchored to the arm's bottom right corner with a centred pivot, the tip has its middle
    // exactly on that corner. Averaging the opposite corners 0 and 2 finds this middle whatever
    // the rotation.
    RectTransform* tip = Element("Tip", arm, {1, 0}, {1, 0}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    auto t = tip->GetWorldCorners();
    EXPECT_NEAR((t[0].x + t[2].x) * 0.5f, 100, 1e-3f);
    EXPECT_NEAR((t[0].y + t[2].y) * 0.5f, 300, 1e-3f);
    EXPECT_TRUE(tip->ContainsCanvasPoint({100, 300}));
    // Unturned, the arm covered x 100 to 300 and y 100 to 120, which holds this point. Turned, it
    // covers x 80 to 100.
    EXPECT_FALSE(rt->ContainsCanvasPoint({250, 110}));  // where it lay before turning
}

// OverlayCanvas sets no reference resolution of its own, so the scales expected in these tests
// depend on this project value.
TEST(CanvasTest, TheReferenceResolutionComesFromTheProject) {
    World w;
    EXPECT_EQ(CanvasScaler::ProjectReferenceResolution(), Vector2(1920, 1080));
}

TEST(CanvasTest, GroupsMultiplyAlphaAndAnimationsDriveIt) {
    World w;
    Canvas* canvas = OverlayCanvas();
    SceneObject* panel = nullptr;
    Element("Panel", canvas->GetSceneObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &panel);
    auto* outer = panel->AddComponent<CanvasGroup>();
    outer->alpha = 0.5f;
    SceneObject* inner = nullptr;
    Element("Inner", panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &inner);
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    // Both groups count: 0.5 * 0.5 = 0.25. Once the inner group ignores its parents, its own 0.5
    // is left.
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaFor(*inner), 0.25f);
    inner->GetComponent<CanvasGroup>()->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaFor(*inner), 0.5f);

    Component* target = nullptr;
    AnimationBindings::Setter setter;
    // Resolve finds the component and property by name and fills in target and setter, so neither
    // may be used if it fails.
    ASSERT_TRUE(AnimationBindings::Resolve(*panel, "CanvasGroup", "alpha", target, setter));
    setter(*target, 0.75f);
    EXPECT_FLOAT_EQ(outer->alpha, 0.75f);
}

}  // namespace
