/*
 * Draws markers, shape stacks, texts, lines and edge flashes through a GraphicsController and
 * checks what appears, where, and for how long. Stage builds the world, the pool and the
 * controller; a test then draws, steps time and looks at the active instances under the pool's
 * containers. Handles end an item early, timers end others by themselves, and Clear ends those the
 * renderer tracks. Countdown times are read through probes that must replace the templates' own
 * labels before anything is drawn. Many expected sizes come from ScaleAt, which grows with the
 * distance to the camera.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/stagecore/pooling/ObjectPool.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Time.h"
#include "platform/testing/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "presentation/graphics/GraphicsController.h"
#include "presentation/onscreen/ITimedSprite.h"
#include "presentation/onscreen/UIRendererBehaviour.h"

using Platform::SceneObject;
using Platform::Vector2;
using Platform::Vector3;
using Platform::Testing::World;
using Thornquill::StageCore::Input::Shapes::ShapeKind;
using Thornquill::StageCore::ObjectPooling::ObjectPool;
using Zephon::Graphics::GraphicsController;
using Zephon::Graphics::UIRendererBehaviour;

namespace {

// Stands in for the heads-up display's countdown label.
class CountdownProbe : public Platform::Behaviour, public Zephon::Graphics::ITimedSprite {
public:
    // Minus one marks a probe that was never given a time. HideTime leaves the last time in place,
    // so time and shown have to be read separately.
    float time = -1.0f;
    bool shown = false;
    void SetTime(float t) override {
        time = t;
        shown = true;
    }
    void HideTime() override { shown = false; }
};

// The tests place things in front of Camera::Main() and derive sizes from its distance, so the
// world has to start with a main camera.
World::Options WithCamera() {
    World::Options o;
    o.mainCamera = true;
    return o;
}

// Continuous tasks take their first step at once, so a reading may be one frame ahead.
constexpr float c_oneFrame = 1.0f / 60.0f + 1e-4f;

// Level-table lookups of a scene that is not a level report themselves; they are not at issue here.
std::vector<std::string> Unexpected(const World& w) {
    std::vector<std::string> out;
    // The level library's components (the pause menu, pooled shards) are not in this program.
    for (auto& e : w.Errors())
        if (e.find("Level info for scene") == std::string::npos &&
            e.find("unknown component type 'Zephon.Logic.") == std::string::npos &&
            e.find("unknown component type 'Zephon.MenuLogic.") == std::string::npos)
            out.push_back(e);
    return out;
}

// The distance-based scale at distance d with the default 60-degree camera.
float ScaleAt(float d, float base) { return 2.0f * d * std::tan(30.0f * 0.017453292f) * base / 50.0f; }

// A level's graphics controller loaded on its pools, the camera at the origin looking along z.
struct Stage {
    // Declared first so that the world exists before the constructor body creates scene objects in
    // it.
    World w{WithCamera()};
    ObjectPool* pool = nullptr;
    GraphicsController* graphics = nullptr;
    UIRendererBehaviour* renderer = nullptr;

    Stage() {
        auto* level = SceneObject::Create("Level");
        pool = SceneObject::Create("Object Pool", level->GetTransform())->AddComponent<ObjectPool>();
        graphics = SceneObject::Create("Graphics Controller", level->GetTransform())->AddComponent<GraphicsController>();
        // The pool goes in here, and the UI renderer is fetched only after this call.
        graphics->Load(pool, nullptr, nullptr, nullptr, false, false);
        renderer = graphics->GetUIRenderer();
        w.Step();
    }

    // Names hold slashes, so the container is found by name rather than by path.
    Platform::Transform* Container(const std::string& templateName) const {
        auto* t = pool->GetTransform();
        for (int i = 0; i < t->ChildCount(); ++i)
            if (t->GetChild(i)->GetSceneObject()->Name() == "Pool_" + templateName) return t->GetChild(i);
        // An unknown template gives null, which ends the loops in ProbeCountdowns and Shown at
        // once: nothing is probed and the list is empty.
        return nullptr;
    }
    // Every pooled instance of the template gets a countdown probe in place of its own label.
    void ProbeCountdowns(const std::string& templateName) const {
        // Call this before drawing. It reaches only the instances already in the container, the
        // inactive ones included.
        auto* container = Container(templateName);
        for (int i = 0; container && i < container->ChildCount(); ++i) {
            SceneObject* instance = container->GetChild(i)->GetSceneObject();
            // The template's own label is destroyed immediately rather than at the end of the
            // frame, so that a lookup of ITimedSprite during the next draw finds the probe alone.
            if (auto* own = instance->GetComponent<Zephon::Graphics::ITimedSprite>())
                Platform::DestroyImmediate(dynamic_cast<Platform::Component*>(own));
            instance->AddComponent<CountdownProbe>();
        }
    }
    // The reserved (active) instances still under their pool's container, in pool order.
    std::vector<SceneObject*> Shown(const std::string& templateName) const {
        // An instance moved to another parent, such as the player's card under the camera, is not
        // listed here.
        std::vector<SceneObject*> out;
        auto* container = Container(templateName);
        for (int i = 0; container && i < container->ChildCount(); ++i)
            if (container->GetChild(i)->GetSceneObject()->ActiveSelf()) out.push_back(container->GetChild(i)->GetSceneObject());
        return out;
    }
    float Alpha(SceneObject* card) const {
        auto* r = card->GetComponentInChildren<Platform::Renderer>(true);
        return r->SharedMaterial()->GetColor().a;
    }
};

}  // namespace

TEST(OnScreenRendererTest, TheMappingCanvasCarriesTheRendererAndItsEdgeOverlays) {
    Stage s;
    ASSERT_NE(s.renderer, nullptr);
    for (auto* overlay : {s.renderer->_leftOverlay.Get(), s.renderer->_rightOverlay.Get(), s.renderer->_topOverlay.Get(),
                          s.renderer->_bottomOverlay.Get()}) {
        ASSERT_NE(overlay, nullptr);
        // The overlays start inactive, so no edge is lit before the first flash.
        EXPECT_FALSE(overlay->GetSceneObject()->ActiveSelf());
    }
    EXPECT_TRUE(Unexpected(s.w).empty()) << ::testing::PrintToString(Unexpected(s.w));
}

TEST(OnScreenRendererTest, DotCountdownRunsOutTheOutroBeforeTheDotEnds) {
    Stage s;
    s.ProbeCountdowns("DotTarget");
    Vector3 at(3.0f, 4.0f, 12.0f);  // 13 units from the camera
    auto handle = s.graphics->DrawDot(at, 3.0f, 1.0f, false);
    auto shown = s.Shown("DotTarget");
    ASSERT_EQ(shown.size(), 1u);
    SceneObject* dot = shown[0];
    auto* probe = dot->GetComponent<CountdownProbe>();
    // The countdown leaves out the outro: 3 s of life minus 1 s of outro shows 2.
    EXPECT_NEAR(probe->time, 2.0f, c_oneFrame);
    // At 13 units this is 2 * 13 * tan 30° * 0.75 / 50, about 0.225.
    EXPECT_NEAR(dot->GetTransform()->LocalScale().x, ScaleAt(13.0f, 0.75f), 1e-4f);
    EXPECT_NEAR(Platform::Distance(dot->GetTransform()->Position(), at), 0.0f, 1e-4f);
    // Its front faces the camera: the picture's forward points away from it, along the line of sight.
    EXPECT_NEAR(glm::dot(dot->GetTransform()->Forward(), glm::normalize(at)), 1.0f, 1e-4f);

    struct Row {
        float at, countdown;
        bool reserved;
    };
    // The countdown is 2 - t held at zero, while the dot stays reserved until 3 s. Between 2 and 3
    // s it therefore shows zero and is still visible.
    const Row rows[] = {{1.0f, 1.0f, true}, {2.0f, 0.0f, true}, {2.9f, 0.0f, true}, {3.05f, 0.0f, false}};
    float now = 0.0f;
    for (const Row& r : rows) {
        // StepSeconds takes an interval while the rows hold absolute times, hence the difference
        // from the previous row.
        s.w.StepSeconds(r.at - now);
        now = r.at;
        EXPECT_NEAR(probe->time, r.countdown, 0.05f) << "at " << r.at;
        EXPECT_EQ(dot->ActiveSelf(), r.reserved) << "at " << r.at;
    }
    // Running out of time destroys the handle and drops it from the tracked list without any call
    // by its holder.
    EXPECT_TRUE(handle->IsDestroyed());
    EXPECT_EQ(s.renderer->TrackedCount(), 0u);
}

TEST(OnScreenRendererTest, DotWithoutTimerHidesItsCountdownAndStaysUntilItsHandleGoes) {
    Stage s;
    s.ProbeCountdowns("DangerDotTarget");
    auto handle = s.graphics->DrawDangerDot(Vector3(0, 0, 20), 2.0f);
    SceneObject* dot = s.Shown("DangerDotTarget").at(0);
    auto* probe = dot->GetComponent<CountdownProbe>();
    EXPECT_FALSE(probe->shown);
    s.w.StepSeconds(5.0f);
    EXPECT_TRUE(dot->ActiveSelf());
    EXPECT_FALSE(probe->shown);
    handle->Destroy();
    handle->Destroy();  // once only: a second release would raise
    EXPECT_FALSE(dot->ActiveSelf());
    EXPECT_TRUE(Unexpected(s.w).empty()) << ::testing::PrintToString(Unexpected(s.w));
}

TEST(OnScreenRendererTest, AnExhaustedPoolGivesAHandleThatDrawsNothing) {
    Stage s;
    std::vector<std::shared_ptr<Zephon::Graphics::GraphicsObject>> dots;
    for (int i = 0; i < 21; ++i) dots.push_back(s.graphics->DrawDynamicDot(Vector3(0, 0, 10)));
    // Of the 21 requests 15 get an instance; the other six still return a handle, so callers need
    // no null check here.
    EXPECT_EQ(s.Shown("DynamicDotTarget").size(), 15u);
    ASSERT_NE(dots.back(), nullptr);
    // Destroying an empty handle must not give back one of the 15 instances that other handles
    // hold.
    dots.back()->Destroy();
    EXPECT_EQ(s.Shown("DynamicDotTarget").size(), 15u);
}

TEST(OnScreenRendererTest, ShapeStackShowsThreeCardsAndMovesDownWhenTheFirstIsDrawn) {
    Stage s;
    s.ProbeCountdowns("Shapes/MainBackground");
    Vector3 at(-1.0f, 0.0f, 20.0f);  // left of the centre: the stack stands to its right
    auto handles = s.graphics->DrawShapes(at, {ShapeKind::HorizontalLine, ShapeKind::Circle, ShapeKind::TriangleUp,
                                               ShapeKind::Flash},
                                          5.0f, 1.0f, 0.5f, false);
    // Four shapes give five handles: one for each card in drawing order, then the background's.
    ASSERT_EQ(handles.size(), 5u);
    // Each kind occurs once in the stack, so the first active instance of its template is certain
    // to be its card.
    SceneObject* cards[] = {s.Shown("Shapes/HorizontalLine").at(0), s.Shown("Shapes/Circle").at(0),
                            s.Shown("Shapes/TriangleUp").at(0), s.Shown("Shapes/Flash").at(0)};
    SceneObject* background = s.Shown("Shapes/MainBackground").at(0);
    auto* countdown = background->GetComponent<CountdownProbe>();
    const float distance = Platform::Magnitude(at);
    // The distance is the square root of 401, about 20.02, so the factor is about 3.24. The stack
    // then stands 1.3 * 3.24 = 4.21 to the right of the target, at x of about 3.21.
    float factor = ScaleAt(distance, 7.0f);
    const Vector3 beside = at + Vector3(1.3f * factor, 0.0f, 0.0f);
    EXPECT_NEAR(background->GetTransform()->LocalScale().x, ScaleAt(distance, 4.5f), 1e-4f);
    EXPECT_NEAR(countdown->time, 5.0f, 1e-4f);  // the intro shows the full time

    s.w.StepSeconds(2.0f);  // cards settle; 1 second past the intro
    // Sizes are shares of the factor and add up to 1. The fourth card waits at alpha 0 until the
    // stack moves down.
    const float sizes[] = {0.5f, 1.0f / 3.0f, 1.0f / 6.0f};
    const float alphas[] = {1.0f, 0.5f, 0.2f, 0.0f};
    float offset = 0.0f;
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(s.Alpha(cards[i]), alphas[i], 1e-3f) << i;
        // The waiting card has no entry in sizes, so only its alpha is checked.
        if (i == 3) break;
        EXPECT_NEAR(cards[i]->GetTransform()->LocalScale().x, sizes[i] * factor, 0.01f * factor) << i;
        // Each card stands higher by the sizes of those before it, at 0, 0.5 and 0.833 of the
        // factor, and 0.1 farther back for each place.
        Vector3 goal = beside + Vector3(0.0f, offset, 0.1f * static_cast<float>(i));
        EXPECT_LT(Platform::Distance(cards[i]->GetTransform()->Position(), goal), 0.01f * factor) << i;
        offset += sizes[i] * factor;
    }
    // Time plus intro, less the elapsed 2 s and a fixed half second, gives 3.5.
    EXPECT_NEAR(countdown->time, 5.0f + 1.0f - 2.0f - 0.5f, 0.05f);

    handles[0]->Destroy();
    EXPECT_TRUE(cards[0]->ActiveSelf());  // released 0.2 s later
    s.w.StepSeconds(0.1f);
    // After the first card the countdown restarts at its time plus the overlap, less the half second.
    EXPECT_NEAR(countdown->time, 5.0f + 0.5f - 0.5f - 0.1f, 0.05f);
    // Together with the step before it this makes 0.25 s, just past the 0.2 s release delay.
    s.w.StepSeconds(0.15f);
    EXPECT_FALSE(cards[0]->ActiveSelf());
    // Gives the remaining cards time to settle one place down: the second takes the first's size
    // and alpha, and the fourth comes in at the third's 0.2.
    s.w.StepSeconds(2.0f);
    EXPECT_NEAR(cards[1]->GetTransform()->LocalScale().x, 0.5f * factor, 0.01f * factor);
    EXPECT_NEAR(s.Alpha(cards[1]), 1.0f, 1e-3f);
    EXPECT_NEAR(s.Alpha(cards[3]), 0.2f, 1e-3f);

    for (size_t i = 1; i < 4; ++i) handles[i]->Destroy();
    // The background has its own handle, and its plate goes back to the pool only when that one is
    // destroyed too.
    handles[4]->Destroy();
    s.w.StepSeconds(0.25f);
    EXPECT_FALSE(background->ActiveSelf());
    EXPECT_TRUE(Unexpected(s.w).empty()) << ::testing::PrintToString(Unexpected(s.w));
}

// The card to draw next must read at a glance over the enemy it marks: on a 720-pixel view it
// spans over 100 pixels (the stack's own scale fixes the rest), framed by the plate behind it.
TEST(OnScreenRendererTest, TheCardToDrawNextSpansOverAHundredPixelsOfA720PixelViewInsideItsPlate) {
    Stage s;
    Vector3 at(0.0f, 0.0f, 40.0f);
    auto handles = s.graphics->DrawShapes(at, {ShapeKind::Circle, ShapeKind::TriangleUp}, 5.0f, 1.0f, 0.5f, false);
    ASSERT_EQ(handles.size(), 3u);
    s.w.StepSeconds(2.0f);
    // Returns the height as a fraction of the view, from the top and bottom middle of the bounds;
    // multiplied by 720 it is in pixels, so 100 pixels means about 0.139.
    auto heightOnView = [](SceneObject* o) {
        auto* r = o->GetComponentInChildren<Platform::Renderer>(true);
        Platform::Bounds b = r->GetBounds();
        Platform::Camera* cam = Platform::Camera::Main();
        return cam->WorldToViewportPoint(b.center + Vector3(0, b.extents.y, 0)).y -
               cam->WorldToViewportPoint(b.center - Vector3(0, b.extents.y, 0)).y;
    };
    float card = heightOnView(s.Shown("Shapes/Circle").at(0));
    float plate = heightOnView(s.Shown("Shapes/MainBackground").at(0));
    EXPECT_GT(card * 720.0f, 100.0f);
    EXPECT_GT(plate, card);
    for (auto& h : handles) h->Destroy();
}

// The stack stands beside its target, toward the screen's centre, so that neither the card nor
// its plate hides the enemy, yet it stays close enough to read as that enemy's.
TEST(OnScreenRendererTest, TheShapeStackStandsBesideItsTargetTowardTheCentre) {
    // One target well to the left, one well to the right and one barely right of the centre, where
    // the choice of side is closest.
    const Vector3 targets[] = {{-6.0f, 2.0f, 30.0f}, {6.0f, -2.0f, 30.0f}, {0.5f, 0.0f, 60.0f}};
    for (const Vector3& at : targets) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<float>{at.x, at.y, at.z}));
        // A fresh stage for each target keeps the previous stack out of the pool, so at(0) can
        // only be the current one.
        Stage s;
        auto handles = s.graphics->DrawShapes(at, {ShapeKind::Circle}, 5.0f, 1.0f, 0.5f, false);
        s.w.StepSeconds(2.0f);
        Platform::Camera* cam = Platform::Camera::Main();
        const Vector3 target = cam->WorldToViewportPoint(at);
        for (const char* name : {"Shapes/Circle", "Shapes/MainBackground"}) {
            SCOPED_TRACE(name);
            auto* r = s.Shown(name).at(0)->GetComponentInChildren<Platform::Renderer>(true);
            const Platform::Bounds b = r->GetBounds();
            const Vector3 lo = cam->WorldToViewportPoint(b.center - Vector3(b.extents.x, b.extents.y, 0.0f));
            const Vector3 hi = cam->WorldToViewportPoint(b.center + Vector3(b.extents.x, b.extents.y, 0.0f));
            // The target is covered only if it lies strictly inside the rect on both axes;
            // touching an edge does not count.
            const bool covers = target.x > lo.x && target.x < hi.x && target.y > lo.y && target.y < hi.y;
            EXPECT_FALSE(covers) << "the target at " << target.x << " lies within " << lo.x << ".." << hi.x;
            const float centre = 0.5f * (lo.x + hi.x);
            // Compares two truths: a target in the left half needs the stack on its right, and any
            // other target needs it on its left or level with it.
            EXPECT_EQ(centre > target.x, target.x < 0.5f);  // toward the middle of the screen
            // The aspect turns a share of the view's width into a share of its height: 0.1 of the
            // width at 16:9 is about 0.18 of the height.
            EXPECT_LT(std::fabs(centre - target.x) * cam->Aspect(), 0.3f);  // under a third of the view's height away
        }
        for (auto& h : handles) h->Destroy();
    }
}

// Every picture and label of the in-level markers is drawn over the scenery, so that no rock
// between the camera and an enemy hides its marker or its countdown.
TEST(OnScreenRendererTest, EveryMarkersPicturesAndLabelsDrawOverTheScene) {
    Stage s;
    // The returned handles are dropped at once, yet the loop below still finds every marker.
    // Losing a handle does not release its instance; Destroy or a timer does.
    s.graphics->DrawDot(Vector3(0, 0, 20), 3.0f, 1.0f, false);
    s.graphics->DrawDangerDot(Vector3(1, 0, 20), 2.0f);
    s.graphics->DrawDynamicDot(Vector3(2, 0, 20));
    s.graphics->DrawShapes(Vector3(-2, 0, 20), {ShapeKind::Circle, ShapeKind::Flash}, 5.0f, 1.0f, 0.5f, false);
    s.graphics->DrawText(Vector3(0, 2, 20), "90%", Platform::Color::White(), 1.0f);
    for (const char* name : {"DotTarget", "DangerDotTarget", "DynamicDotTarget", "Shapes/MainBackground", "Shapes/Circle",
                             "Shapes/Flash", "TextTemplate"}) {
        SCOPED_TRACE(name);
        auto shown = s.Shown(name);
        ASSERT_FALSE(shown.empty());
        auto renderers = shown.front()->GetComponentsInChildren<Platform::Renderer>(true);
        ASSERT_FALSE(renderers.empty());
        for (auto* r : renderers) {
            auto material = r->SharedMaterial();
            // A renderer without a material fails here instead of being dereferenced.
            EXPECT_TRUE(material && material->ForDrawing().overScene) << r->GetSceneObject()->Name();
        }
    }
}

TEST(OnScreenRendererTest, ShapeStackWithoutTimerKeepsItsCountdownHidden) {
    Stage s;
    s.ProbeCountdowns("Shapes/MainBackground");
    auto handles = s.graphics->DrawShapes(Vector3(0, 0, 20), {ShapeKind::VerticalLine, ShapeKind::TriangleDown}, 2.0f,
                                          0.5f, 0.2f, true);
    auto* countdown = s.Shown("Shapes/MainBackground").at(0)->GetComponent<CountdownProbe>();
    // Covers the wait before the first card is drawn and the time after each one goes, since
    // either could restart a countdown. The index runs 0, 1, 0, so the last Destroy repeats on a
    // handle that is already destroyed.
    for (int step = 0; step < 3; ++step) {
        s.w.StepSeconds(1.0f);
        EXPECT_FALSE(countdown->shown) << step;
        handles[static_cast<size_t>(step % 2)]->Destroy();
    }
}

TEST(OnScreenRendererTest, EdgeFlashRunsOnRealTimeAndANewOneCutsTheOldShort) {
    Stage s;
    auto* left = s.renderer->_leftOverlay.Get();
    auto* right = s.renderer->_rightOverlay.Get();
    Platform::Time::SetTimeScale(0.0f);  // a frozen game still flashes
    // Which edge lights up depends on the direction and the cell together: left from cell 3, right
    // from cell 5, but not left from cell 1.
    s.graphics->DrawOverdrawEffect(Vector2(-1, 0), 3);
    EXPECT_TRUE(left->GetSceneObject()->ActiveSelf());
    s.w.StepSeconds(0.1f);
    // Alpha climbs to 0.6 in 0.2 s, so halfway it is 0.3. The tolerance is the rise of one frame,
    // 3 per second * 0.0168 s, about 0.05.
    EXPECT_NEAR(left->color.a, 0.3f, 0.6f / 0.2f * c_oneFrame);
    s.graphics->DrawOverdrawEffect(Vector2(1, 0), 5);
    // The old flash is switched off in the same call, without fading out.
    EXPECT_FALSE(left->GetSceneObject()->ActiveSelf());
    struct Row {
        float after, alpha;
        bool active;
    };
    // The flash rises for 0.2 s to 0.6 and falls for 0.2 s, so it passes 0.3 at both 0.1 and 0.3 s
    // and is inactive by 0.45 s.
    const Row rows[] = {{0.1f, 0.3f, true}, {0.2f, 0.6f, true}, {0.3f, 0.3f, true}, {0.45f, 0.0f, false}};
    float now = 0.0f;
    for (const Row& r : rows) {
        s.w.StepSeconds(r.after - now);
        now = r.after;
        EXPECT_EQ(right->GetSceneObject()->ActiveSelf(), r.active) << r.after;
        if (r.active) {
            EXPECT_NEAR(right->color.a, r.alpha, 0.6f / 0.2f * c_oneFrame) << r.after;
        }
    }
    EXPECT_FALSE(left->GetSceneObject()->ActiveSelf());
    // From the middle cell a leftward swipe lights no edge.
    s.graphics->DrawOverdrawEffect(Vector2(-1, 0), 1);
    EXPECT_FALSE(left->GetSceneObject()->ActiveSelf());
}

TEST(OnScreenRendererTest, FrozenGameStillEndsSpritesButHoldsFadingTexts) {
    Stage s;
    Platform::Time::SetTimeScale(0.0f);
    s.graphics->DrawTargetSuccessAnimation(Vector3(0, 0, 10), 0.5f);
    s.graphics->DrawFadingText(Vector3(0, 0, 10), "50%", Platform::Color(1, 1, 1, 1), 0.5f, 1.0f);
    SceneObject* sprite = s.Shown("TargetSuccessTemplate").at(0);
    SceneObject* text = s.Shown("TextTemplate").at(0);
    EXPECT_NEAR(sprite->GetTransform()->LocalScale().x, ScaleAt(10.0f, 1.0f), 1e-4f);
    EXPECT_EQ(text->GetComponent<Platform::TextMesh>()->Text(), "50%");
    // With the time scale at zero this is 0.55 s of real time and none of game time: the sprite's
    // 0.5 s are over, while the text has not begun to fade.
    s.w.StepSeconds(0.55f);
    EXPECT_FALSE(sprite->ActiveSelf());
    EXPECT_TRUE(text->ActiveSelf());
    EXPECT_NEAR(text->GetComponent<Platform::TextMesh>()->color.a, 1.0f, 0.05f);
    Platform::Time::SetTimeScale(1.0f);
    // Only game time since the thaw counts for the text: 0.25 s of its 0.5 s fade leaves alpha
    // 0.5. The 0.3 s that follow take it past the end.
    s.w.StepSeconds(0.25f);
    EXPECT_NEAR(text->GetComponent<Platform::TextMesh>()->color.a, 0.5f, 0.06f);
    s.w.StepSeconds(0.3f);
    EXPECT_FALSE(text->ActiveSelf());
}

TEST(OnScreenRendererTest, LinesLieOnTheCanvasAndAnAnimatedLineRevealsItsSegments) {
    Stage s;
    auto first = s.graphics->DrawLine(6.0f, Platform::Color(1, 0, 0, 1), {{10, 10}, {200, 40}});
    // A single point is accepted as a line, which leaves the drawing code free to add more later.
    auto second = s.graphics->DrawLine(3.0f, Platform::Color(0, 1, 0, 1), {{0, 0}});
    ASSERT_NE(first->UiLine(), nullptr);
    auto* line = first->UiLine()->GetSceneObject();
    EXPECT_EQ(line->GetTransform()->Parent(), s.renderer->GetTransform());
    // Numbers run in order of creation and start at 1 on a fresh stage.
    EXPECT_EQ(line->Name(), "UILine1");
    EXPECT_EQ(second->UiLine()->GetSceneObject()->Name(), "UILine2");
    auto* rect = line->GetComponent<Platform::UI::RectTransform>();
    // Anchors at both extremes stretch the line's rect over its whole parent.
    EXPECT_EQ(rect->anchorMin, Vector2(0, 0));
    EXPECT_EQ(rect->anchorMax, Vector2(1, 1));
    EXPECT_EQ(first->UiLine()->Points().size(), 2u);
    EXPECT_FLOAT_EQ(first->UiLine()->thickness, 6.0f);
    // The drawing code extends the line by replacing its points.
    first->UiLine()->SetPoints({{10, 10}, {200, 40}, {300, 90}});
    first->Destroy();
    // The object is only deactivated, so the pointer taken before Destroy can still be read.
    EXPECT_FALSE(line->ActiveSelf());

    auto empty = s.graphics->DrawLineAnimated(1.0f, 4.0f, Platform::Color(1, 1, 1, 1), {});
    EXPECT_TRUE(empty->UiLine()->Points().empty());
    // The one second is shared by two segments, half a second each. At 0.25 s the tip is halfway
    // along the first, at x = 50; at 0.75 s it is halfway along the second, at y = 50. A frame
    // moves it about 3.3 units, which the tolerance of 4 allows for.
    auto animated = s.graphics->DrawLineAnimated(1.0f, 4.0f, Platform::Color(1, 1, 1, 1), {{0, 0}, {100, 0}, {100, 100}});
    s.w.StepSeconds(0.25f);
    auto points = animated->UiLine()->Points();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[1].x, 50.0f, 4.0f);
    s.w.StepSeconds(0.5f);
    // Points are read again because the vector taken earlier is a copy and does not grow with the
    // line.
    points = animated->UiLine()->Points();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_NEAR(points[2].y, 50.0f, 4.0f);
}

TEST(OnScreenRendererTest, PlayerShapeSitsTwoUnitsBeforeTheCamera) {
    Stage s;
    auto handle = s.graphics->DrawPlayerShape(ShapeKind::Circle);
    auto* camera = Platform::Camera::Main();
    // The card hangs under the camera instead of the pool's container, so Shown could not find it;
    // the child count also guards GetChild below.
    ASSERT_EQ(camera->GetTransform()->ChildCount(), 1);
    auto* card = camera->GetTransform()->GetChild(0);
    EXPECT_EQ(card->LocalScale(), Vector3(2.0f));
    EXPECT_NEAR(card->LocalPosition().z, 2.0f, 1e-4f);
    handle->Destroy();
    // The card leaves the camera during Destroy, with no delay like that of the stack's cards.
    EXPECT_EQ(camera->GetTransform()->ChildCount(), 0);
}

TEST(OnScreenRendererTest, SuccessTextFliesFartherWhileTheRailMoves) {
    // With the rail stopped the text covers half the way, 22.5 units instead of 45, in the same
    // 1.5 s.
    for (auto [railTimeScale, distance] : {std::pair{1.0f, 45.0f}, std::pair{0.0f, 22.5f}}) {
        Stage s;
        auto* target = SceneObject::Create("Enemy")->GetTransform();
        target->SetPosition(Vector3(0, 0, 30));
        s.graphics->DrawShootSuccessText(target, railTimeScale);
        SceneObject* text = s.Shown("ParticleTextTemplate").at(0);
        Vector3 start = text->GetTransform()->Position();
        // The text starts within 2 units of a point 2 units beyond the target. The extra term
        // allows for one frame of flight, about 0.5 units at the longer distance.
        EXPECT_LE(Platform::Distance(start, Vector3(0, 0, 32)), 2.0f + distance * c_oneFrame / 1.5f);
        // Stops just short of the 1.5 s end, so the text is still active and has flown nearly its
        // full distance; the next 0.05 s carry it over.
        s.w.StepSeconds(1.49f);
        EXPECT_NEAR(text->GetTransform()->Position().z - start.z, distance, distance * 0.02f) << railTimeScale;
        s.w.StepSeconds(0.05f);
        EXPECT_FALSE(text->ActiveSelf());
    }
}

TEST(OnScreenRendererTest, TextsDrawNothingWhile3DTextsAreOff) {
    Stage s;
    s.graphics->Enable3DText = false;
    // With texts switched off the result is null, unlike an exhausted pool, so callers of DrawText
    // have to check for it.
    EXPECT_EQ(s.graphics->DrawText(Vector3(0, 0, 10), "x", Platform::Color(1, 1, 1, 1), 1.0f), nullptr);
    s.graphics->DrawFadingText(Vector3(0, 0, 10), "x", Platform::Color(1, 1, 1, 1), 1.0f, 1.0f);
    s.graphics->DrawShootSuccessText(SceneObject::Create("Enemy")->GetTransform(), 1.0f);
    EXPECT_TRUE(s.Shown("TextTemplate").empty());
    EXPECT_TRUE(s.Shown("ParticleTextTemplate").empty());
}

TEST(OnScreenRendererTest, ClearDestroysTrackedItemsOnceAndLeavesPlainTexts) {
    Stage s;
    auto dot = s.graphics->DrawDot(Vector3(0, 0, 10), 3.0f, 1.0f, true);
    auto shapes = s.graphics->DrawShapes(Vector3(0, 0, 20), {ShapeKind::Circle}, 3.0f, 0.0f, 0.0f, false);
    auto line = s.graphics->DrawLine(4.0f, Platform::Color(1, 1, 1, 1), {{0, 0}, {5, 5}});
    auto text = s.graphics->DrawText(Vector3(0, 0, 10), "kept", Platform::Color(1, 1, 1, 1), 1.0f);
    dot->Destroy();  // by its holder first: Clear must not release it again
    s.graphics->DrawOverdrawEffect(Vector2(0, 1), 1);
    s.graphics->Clear();
    // Index 0 is the circle's handle and index 1 the background's.
    EXPECT_TRUE(shapes[0]->IsDestroyed() && shapes[1]->IsDestroyed() && line->IsDestroyed());
    // Clear passes over plain texts, so whoever holds one has to destroy it.
    EXPECT_FALSE(text->IsDestroyed());
    EXPECT_FALSE(s.renderer->_topOverlay->GetSceneObject()->ActiveSelf());
    // Longer than the 0.2 s after which a destroyed card goes back to the pool; the containers are
    // checked only then.
    s.w.StepSeconds(0.3f);
    EXPECT_TRUE(s.Shown("DotTarget").empty());
    EXPECT_TRUE(s.Shown("Shapes/Circle").empty());
    EXPECT_TRUE(s.Shown("Shapes/MainBackground").empty());
    EXPECT_EQ(s.Shown("TextTemplate").size(), 1u);
    EXPECT_TRUE(Unexpected(s.w).empty()) << ::testing::PrintToString(Unexpected(s.w));
}
