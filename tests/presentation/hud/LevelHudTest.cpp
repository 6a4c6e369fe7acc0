/*
 * Runs the level's progress display and a marker's countdown label inside a test World, then reads
 * back texts, colours, pixels and playing sounds. A test that touches the scene opens its World
 * first, because Hud and MakeCountdown create their objects in the current scene. Progress goes in
 * through SetProgress and time through SetTime. Sound is judged by counting the playing sources in
 * the scene. The last test calls only static functions and needs no World.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stagecore/pooling/ObjectPool.h"
#include "platform/core/SceneObject.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/RenderTarget.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/scene/Content.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Resources.h"
#include "platform/testing/World.h"
#include "platform/ui/Widgets.h"
#include "presentation/audio/AudioController.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/hud/LevelHUD.h"

using namespace Zephon::Graphics::Behaviours;
using Platform::SceneObject;
using Platform::Testing::World;

namespace {

// Being in play is what counts, so a stopped source that still holds its clip adds nothing and the
// count falls to zero once the sounds end.
int PlayingLevelProgressSounds() {
    int playing = 0;
    for (auto* source : Platform::FindAllOfType<Platform::AudioSource>(true))
        if (source->IsPlaying() && source->Clip() && source->Clip()->Name() == "LevelProgression") ++playing;
    return playing;
}

// The HUD as the level's mapping holds it, with a level's audio controller and its pool.
struct Hud {
    SceneObject* root = nullptr;
    LevelProgressView* view = nullptr;
    Platform::UI::SteppedProgressBar* bar = nullptr;
    Platform::UI::Text* text = nullptr;
    Platform::UI::Image* background = nullptr;

    // The order matters: the audio controller is loaded on the pool, the pool is asked for the
    // progress sounds, and the view comes last because its Load takes both.
    explicit Hud(bool ultraHard = false) {
        auto* pool = SceneObject::Create("Object Pool")->AddComponent<Thornquill::StageCore::ObjectPooling::ObjectPool>();
        auto* audio = SceneObject::Create("Audio Controller")->AddComponent<Zephon::Audio::AudioController>();
        audio->Load(pool);
        // Three instances are enough for the busiest moment below, when the sounds for 50, 80 and
        // 90 % play together.
        pool->Require(Zephon::Audio::AudioController::c_levelProgressSound, 3, "HudTest");
        root = Platform::Instantiate(Platform::Resources::Load<Platform::Template>("General/LevelHUD"));
        view = root->GetComponent<LevelProgressView>();
        bar = root->GetComponentInChildren<Platform::UI::SteppedProgressBar>();
        text = root->GetTransform()->Find("Percentage")->GetSceneObject()->GetComponent<Platform::UI::Text>();
        background = bar->GetSceneObject()->GetComponent<Platform::UI::Image>();
        // This local handle ends with the constructor, while the view gets only the raw pointer,
        // so the tests count on Load taking what it needs there and then.
        auto difficulty = ultraHard ? Zephon::Logic::Controllers::DifficultyController::CreateForUltraHardDifficulty()
                                    : Zephon::Logic::Controllers::DifficultyController::CreateForNormalDifficulty();
        view->Load(nullptr, audio, pool, difficulty.get());
    }
};

}  // namespace

TEST(LevelProgressViewTest, ShowsThePercentageAndFadesTheBarInOverTheFirstPercent) {
    World w;
    Hud hud;
    ASSERT_TRUE(hud.view && hud.bar && hud.text) << ::testing::PrintToString(w.Errors());
    EXPECT_EQ(hud.bar->Steps(), LevelProgressView::c_barSteps);
    EXPECT_EQ(hud.background->color.a, 0.0f);
    EXPECT_EQ(hud.text->color.a, 0.0f);
    struct Case {
        float progress;
        const char* text;
        float barAlpha;
    };
    // The bar's alpha is progress divided by 0.01 and capped at 1, so 0.004 gives 0.4 and
    // everything from 0.01 up gives 1. The number has at least two digits and a half goes to the
    // even neighbour: 12.5 becomes 12 and 13.5 becomes 14.
    for (const Case& c : {Case{0.004f, "00%", 0.4f}, Case{0.01f, "01%", 1.0f}, Case{0.125f, "12%", 1.0f},
                          Case{0.135f, "14%", 1.0f}, Case{0.37f, "37%", 1.0f}, Case{1.0f, "100%", 1.0f}}) {
        hud.view->SetProgress(c.progress);
        EXPECT_EQ(hud.text->GetText(), c.text) << c.progress;
        // Unlike the bar, the text takes progress itself as its alpha and is fully opaque only at
        // the end of the level.
        EXPECT_NEAR(hud.text->color.a, c.progress, 1e-6f);
        EXPECT_NEAR(hud.background->color.a, c.barAlpha, 1e-5f) << c.progress;
        // The bar shows the rail's share, not a share of one of its many steps.
        EXPECT_NEAR(hud.bar->Shown(), c.progress, 1e-4f);
    }
}

// Over the brightest sky the percentage and the shard count still stand on a dark ground: most
// of each label's rect is dark, while its letters stay bright.
TEST(LevelProgressViewTest, TheHudTextsReadOverAWhiteSky) {
    World w;
    Hud hud;
    ASSERT_TRUE(hud.view && hud.text);
    // The label's alpha equals the progress, so a value near 1 is needed for its letters to be
    // bright enough to measure.
    hud.view->SetProgress(0.99f);
    auto* shards = hud.root->GetTransform()->Find("ShardletCount")->GetSceneObject()->GetComponent<Platform::UI::Text>();
    shards->SetText("12 Shards");
    auto* camera = SceneObject::Create("Camera")->AddComponent<Platform::Camera>();
    camera->clearFlags = Platform::CameraClearFlags::SolidColor;
    camera->backgroundColor = Platform::Color::White();
    auto target = std::make_shared<Platform::RenderTarget>(1280, 720, 24);
    camera->targetTexture = target;
    auto* canvas = hud.root->GetComponent<Platform::UI::Canvas>();
    // Drawn through the camera, the canvas ends up in the camera's target texture, where GetPixel
    // can read it.
    canvas->renderMode = Platform::UI::RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = Platform::Ref<Platform::Camera>(camera);
    camera->Render();
    for (Platform::UI::Text* label : {hud.text, shards}) {
        SCOPED_TRACE(label->GetSceneObject()->Name());
        // Corners 0 and 2 are diagonally opposite, so they span the whole rect; the min and max in
        // the loops make their order irrelevant.
        const auto corners = label->GetSceneObject()->GetComponent<Platform::UI::RectTransform>()->GetWorldCorners();
        const Platform::Vector3 a = camera->WorldToScreenPoint(corners[0]), b = camera->WorldToScreenPoint(corners[2]);
        std::vector<int> luminances;
        for (int y = static_cast<int>(std::min(a.y, b.y)); y < static_cast<int>(std::max(a.y, b.y)); ++y)
            for (int x = static_cast<int>(std::min(a.x, b.x)); x < static_cast<int>(std::max(a.x, b.x)); ++x) {
                const Platform::Color32 p = target->GetPixel(x, y);
                // Integer luminance with weights 3, 6 and 1 out of 10: white gives 255, pure green
                // 153.
                luminances.push_back((p.r * 3 + p.g * 6 + p.b) / 10);
            }
        // This must stop the test before min_element is dereferenced, which an empty list would
        // not allow.
        ASSERT_GT(luminances.size(), 1000u);
        const int ground = *std::min_element(luminances.begin(), luminances.end());
        const auto dark = std::count_if(luminances.begin(), luminances.end(), [](int l) { return l < 128; });
        // Letters are measured against the darkest pixel of the same label, not a fixed level:
        // with a ground of 30, a pixel counts from 71 up.
        const auto letters = std::count_if(luminances.begin(), luminances.end(), [ground](int l) { return l > ground + 40; });
        EXPECT_GT(dark, static_cast<long>(luminances.size() / 2));
        EXPECT_GT(letters, 20);  // the letters stand well clear of the ground
    }
}

TEST(LevelProgressViewTest, AnnouncesEveryMilestonePassedOnceAndAgainAfterAReset) {
    World w;
    w.CreateMainCamera();  // it ticks the scheduler, which gives the sounds back
    Hud hud;
    hud.view->SetProgress(0.79f);
    EXPECT_EQ(PlayingLevelProgressSounds(), 1);  // 50 %
    hud.view->SetProgress(0.7905f);              // the same progress: nothing
    hud.view->SetProgress(0.91f);
    EXPECT_EQ(hud.text->GetText(), "91%");
    // No time has passed since the first sound began, so it is still counted: 1 + 2 = 3.
    EXPECT_EQ(PlayingLevelProgressSounds(), 3);  // 80 % and 90 % in one frame
    hud.view->SetProgress(1.0f);                 // the last milestone is never passed
    EXPECT_EQ(PlayingLevelProgressSounds(), 3);

    w.StepSeconds(3.0f);  // the sounds end
    ASSERT_EQ(PlayingLevelProgressSounds(), 0);
    // The reset also forgets which milestones were announced; without that, the jump to 0.6 below
    // would stay silent about 50 %.
    hud.view->OnReset();
    EXPECT_EQ(hud.background->color.a, 0.0f);
    hud.view->SetProgress(0.6f);  // from a checkpoint beyond half way
    EXPECT_EQ(PlayingLevelProgressSounds(), 1);
}

TEST(LevelProgressViewTest, UltraHardRunsTakeTheirSpriteAndColour) {
    World w;
    Hud normal;
    Hud ultraHard(true);
    // Checked first, because a missing sprite would also differ from the normal one and let the
    // next line pass.
    ASSERT_NE(ultraHard.background->sprite, nullptr);
    EXPECT_NE(ultraHard.background->sprite, normal.background->sprite);
    EXPECT_NE(ultraHard.text->color.r, normal.text->color.r);
    EXPECT_EQ(ultraHard.text->color.a, 0.0f);  // still faded out until the rail moves
}

namespace {

// A marker as the pooled templates carry it: a pulsing animator and a 3D label child.
TimedSpriteBehaviour* MakeCountdown(bool withLabel) {
    // The fragment carries its own trailing comma, so the JSON stays valid both with it and with
    // the empty string.
    const char* label = withLabel ? R"("_timeTextMesh": "Marker/Label", )" : "";
    std::string json = std::string(R"([{"name": "Marker", "components": [{"type": "Platform.Animator", "fields": {"controller": "HUD/CountdownPulse"}},
        {"type": "Zephon.Graphics.Behaviours.TimedSpriteBehaviour", "fields": {)") + label +
        R"("_animator": "Marker"}}],
      "children": [{"name": "Label", "components": [{"type": "Platform.TextMesh", "fields": {"fontSize": 40}}]}]}])";
    Platform::Content::BuildInto(Platform::Json::parse(json), "hud/marker.json", *Platform::SceneManager::GetActiveScene());
    return Platform::FindFirstOfType<TimedSpriteBehaviour>();
}

}  // namespace

TEST(TimedSpriteBehaviourTest, ShowsTheLabelOnlyWhileTimedAndTurnsRedAtZero) {
    World w;
    auto* timer = MakeCountdown(true);
    ASSERT_NE(timer, nullptr);
    auto* label = timer->GetSceneObject()->GetTransform()->Find("Label")->GetSceneObject();
    auto* text = label->GetComponent<Platform::TextMesh>();
    auto* animator = timer->GetComponent<Platform::Animator>();
    EXPECT_FALSE(label->ActiveSelf());  // hidden from creation
    timer->SetTime(4.96f);
    EXPECT_TRUE(label->ActiveSelf());
    EXPECT_EQ(text->Text(), "5");
    EXPECT_NEAR(animator->GetFloat("AnimationSpeed"), 1.0088889f, 1e-5f);
    EXPECT_EQ(text->FontSize(), 40);
    EXPECT_EQ(text->color, Platform::Color::White());
    // Time below zero is treated as zero: the text reads 0, turns red and doubles its font size
    // from 40 to 80.
    timer->SetTime(-3.0f);
    EXPECT_EQ(text->Text(), "0");
    EXPECT_EQ(text->FontSize(), 80);
    EXPECT_EQ(text->color, Platform::Color::Red());
    timer->SetTime(1.0f);  // back to the size it had at creation, not double again
    EXPECT_EQ(text->FontSize(), 40);
    timer->OnReset();
    EXPECT_FALSE(label->ActiveSelf());
}

TEST(TimedSpriteBehaviourTest, WithoutItsLabelItReportsOnceAndDoesNothing) {
    World w;
    auto* timer = MakeCountdown(false);
    ASSERT_NE(timer, nullptr);
    // Counted before the first call on the timer, so the report must come from its creation.
    EXPECT_EQ(w.CountLogs("TimeTextMesh is required"), 1);
    timer->SetTime(2.0f);
    timer->HideTime();
    timer->OnReset();
    // The label stays visible because the behaviour has no reference through which to hide it.
    EXPECT_TRUE(timer->GetSceneObject()->GetTransform()->Find("Label")->GetSceneObject()->ActiveSelf());
}

TEST(TimedSpriteBehaviourTest, CountsDownInTenthsAndQuickensTowardsZero) {
    struct Case {
        float time;
        const char* text;
        float speed;
        bool red;
    };
    // Speed is 1 + (5 - t) / 4.5, held between 1 and 2: 2.5 s gives 1 + 2.5 / 4.5 = 1.5556, 7 s
    // stays at 1, and from 0.5 s down it is 2. Text is rounded to tenths, with a half going to the
    // even one, so 0.25 reads 0.2; a whole number drops its decimal, so 4.96 reads 5.
    for (const Case& c : {Case{4.96f, "5", 1.0088889f, false}, Case{7.0f, "7", 1.0f, false},
                          Case{2.5f, "2.5", 1.5555556f, false}, Case{0.5f, "0.5", 2.0f, false},
                          Case{0.25f, "0.2", 2.0f, false}, Case{0.0f, "0", 2.0f, true}, Case{-3.0f, "0", 2.0f, true}}) {
        // FormatTenths gets a time already raised to zero, while AnimationSpeedFor takes the
        // negative value as it is.
        EXPECT_EQ(TimedSpriteBehaviour::FormatTenths(std::max(0.0f, c.time)), c.text) << c.time;
        EXPECT_NEAR(TimedSpriteBehaviour::AnimationSpeedFor(c.time), c.speed, 1e-5f) << c.time;
    }
}
