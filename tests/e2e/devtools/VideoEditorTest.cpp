/*
 * Films TestLevel with the video editor and drives it by key presses: camera modes, recording and
 * replay of touches, time steps, help and tear-down. Developer mode has to be on before the scene
 * loads, because the level decides then whether to build the editor. FilmTestLevel does this,
 * plays the intro and returns the editor, which Editor fetches from the level. For the replay, a
 * TapProbe registered with AsyncInput notes when each tap reaches the receivers, so live and
 * replayed taps can be compared by their spacing.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "devtools/videoeditor/VideoEditorBehaviour.h"
#include "foundation/stagecore/input/AsyncInput.h"
#include "foundation/stagecore/input/IAsyncInputReceiver.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "level/controllers/Checkpoint.h"
#include "level/controllers/TimeController.h"
#include "level/controllers/ZephonLevel.h"
#include "level/rail/DisengageableTimeController.h"
#include "level/rail/MainFollower.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Time.h"
#include "platform/testing/World.h"
#include "presentation/audio/AudioController.h"
#include "presentation/effects/BorderParticles.h"
#include "presentation/graphics/GraphicsController.h"
#include "presentation/performance/CameraLayerCulling.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "spline/curves/MainContainer.h"
#include "tests/support/StoryPlayer.h"

using Platform::KeyCode;
using Platform::SceneObject;
using Platform::Testing::World;
using Zephon::RailRuntime::MainFollower;
using Zephon::VideoEditor::VideoEditorBehaviour;
using Mode = Zephon::VideoEditor::Camera::VideoEditorCameraControl::Mode;

namespace {

// The taps the level hands on, with the time since the level loaded.
class TapProbe : public Platform::Behaviour, public Thornquill::StageCore::Input::IAsyncInputReceiver {
public:
    std::vector<float> taps;
    // Only the moment is kept, since the replay test compares counts and gaps, not positions.
    void OnAsyncTouch(Platform::Vector2) override { taps.push_back(Platform::Time::TimeSinceLevelLoad()); }
    void OnAsyncShape(const std::vector<Thornquill::StageCore::Input::Shapes::ShapeKind>&,
                      const std::vector<Platform::Vector2>&) override {}
};

Zephon::Logic::Controllers::ZephonLevel* Level() { return Platform::FindFirstOfType<Zephon::Logic::Controllers::ZephonLevel>(); }

// Null without a level, and also when the level has no editor, as the cast passes a null pointer
// through.
VideoEditorBehaviour* Editor() { return Level() ? dynamic_cast<VideoEditorBehaviour*>(Level()->VideoEditor()) : nullptr; }

// A key press takes effect only once a frame is stepped, so at least one follows it.
void Press(World& w, KeyCode key, int frames = 1) {
    w.Input().KeyPress(key);
    w.Step(frames);
}

// TestLevel in developer mode, its intro played.
VideoEditorBehaviour* FilmTestLevel(World& w) {
    Platform::Application::SetDeveloperMode(true);
    w.LoadScene("TestLevel");
    // Gives the level a few frames to set itself up before the intro is played.
    w.Step(4);
    StoryTelling::PlayIntro(w);
    return Editor();
}


}  // namespace

TEST(VideoEditorTest, TheLevelBuildsTheEditorInDeveloperModeOnlyAndItStartsOutOfImmersiveMode) {
    for (bool developer : {false, true}) {
        World w;
        Platform::Application::SetDeveloperMode(developer);
        w.LoadScene("TestLevel");
        w.Step(4);
        ASSERT_TRUE(MainFollower::Instance());
        Platform::Transform* rig = MainFollower::Instance()->GetTransform()->Find("VideoEditor");
        // The rig hangs under the follower, so its presence there tells whether the level built an
        // editor.
        ASSERT_EQ(rig != nullptr, developer);
        if (!developer) {
            // Asking the level outright gives nothing either: the developer mode check also covers
            // an explicit call.
            EXPECT_EQ(Level()->InitVideoEditor(), nullptr);
            continue;
        }
        Platform::Transform* camera = rig->Find("VideoEditorCamera");
        ASSERT_TRUE(camera);
        // The editor's camera waits inactive until a mode that uses it is chosen.
        EXPECT_FALSE(camera->GetSceneObject()->ActiveSelf());
        EXPECT_FALSE(camera->GetSceneObject()->GetComponent<Zephon::Graphics::Behaviours::CameraLayerCulling>());
        EXPECT_FLOAT_EQ(camera->GetSceneObject()->GetComponent<Platform::Camera>()->farClipPlane, 2000.0f);
        auto container = Level()->ScriptContainer();
        EXPECT_FALSE(container->GraphicsController()->Enable3DText);
        auto* audio = container->AudioController();
        // Joined by "or" inside EXPECT_FALSE, so a single sound left on fails the check.
        EXPECT_FALSE(audio->EnableCollectibleSound || audio->EnableSwipeSound || audio->EnableOffenisveLoopSound ||
                     audio->EnableLevelProgressSound);
        auto* root = container->MainContainer()->GetSceneObject();
        for (auto* checkpoint : root->GetComponentsInChildren<Zephon::Logic::Behaviours::Checkpoints::Checkpoint>(true))
            EXPECT_FALSE(checkpoint->GetSceneObject()->ActiveSelf());
        // H brings it all back.
        Press(w, KeyCode::H);
        EXPECT_TRUE(container->GraphicsController()->Enable3DText);
        EXPECT_TRUE(audio->EnableCollectibleSound && audio->EnableLevelProgressSound);
        Platform::Application::SetDeveloperMode(false);
    }
}

TEST(VideoEditorTest, EachCameraModeSwitchesItsObjectsAndTheScheduledTasksKeepRunning) {
    World w;
    VideoEditorBehaviour* editor = FilmTestLevel(w);
    ASSERT_TRUE(editor);
    Platform::Camera* follower = MainFollower::Instance()->MainCamera();
    Platform::Camera* own = editor->CameraControl().EditorCamera();
    ASSERT_TRUE(follower && own);
    auto* clock = Level()->ScriptContainer()->MainContainer()->GetSceneObject()->GetComponentInChildren<
        Zephon::Logic::Behaviours::DisengageableTimeController>(true);
    auto* border = MainFollower::Instance()->GetBorderParticles();
    // One key with the mode it selects, and whether the picture then comes from the editor's own
    // camera or from the follower's.
    struct Case {
        KeyCode key;
        Mode mode;
        bool ownCamera;
    };
    // The order matters: free flight hides the border particles and pauses the playback, orbital
    // has to show the particles again, and the pause lasts until R after the loop.
    for (const Case& c : {Case{KeyCode::Alpha1, Mode::FreeFlight, true}, Case{KeyCode::Alpha2, Mode::Orbital, true},
                          Case{KeyCode::Alpha3, Mode::Attached, false}}) {
        Press(w, c.key);
        const std::string at = "mode " + std::to_string(static_cast<int>(c.mode));
        EXPECT_EQ(editor->CameraControl().CurrentMode(), c.mode) << at;
        EXPECT_EQ(own->GetSceneObject()->ActiveSelf(), c.ownCamera) << at;
        EXPECT_EQ(follower->Enabled(), !c.ownCamera) << at;
        // Only the camera component is switched off. Its object stays active, so anything else on
        // it or below it is not shut down with the picture.
        EXPECT_TRUE(follower->GetSceneObject()->ActiveInHierarchy()) << at;
        EXPECT_EQ(Platform::Camera::Main(), c.ownCamera ? own : follower) << at;
        auto* free = own->GetSceneObject()->GetComponent<Zephon::VideoEditor::Camera::VideoEditorFreeFlightCamera>();
        auto* orbital = own->GetSceneObject()->GetComponent<Zephon::VideoEditor::Camera::VideoEditorOrbitalCamera>();
        EXPECT_EQ(free->Enabled(), c.mode == Mode::FreeFlight) << at;
        EXPECT_EQ(orbital->Enabled(), c.mode == Mode::Orbital) << at;
        if (c.mode == Mode::FreeFlight) {
            EXPECT_TRUE(editor->PlaybackControl().IsPaused()) << "1 pauses the playback";
            EXPECT_FALSE(clock->Enabled());
            EXPECT_FALSE(border->GetSceneObject()->ActiveSelf());
        }
        if (c.mode == Mode::Orbital) {
            EXPECT_TRUE(border->GetSceneObject()->ActiveSelf());
        }
        bool ran = false;
        // The task is due after 0.5 s and the world runs for 1 s, so it must fire within this pass
        // even while playback is paused. The lambda writes to a local of the loop body, which is
        // another reason to wait for it here.
        Thornquill::StageCore::Timers::Scheduler::Instance().StartAfter(0.5f, [&ran] { ran = true; }, true);
        w.StepSeconds(1.0f);
        EXPECT_TRUE(ran) << at << ": the scheduler stood still";
    }
    // R toggles, so it ends in running playback only because the pause from free flight still
    // holds after modes 2 and 3.
    Press(w, KeyCode::R);
    EXPECT_FALSE(editor->PlaybackControl().IsPaused());
    EXPECT_TRUE(clock->Enabled());
}

TEST(VideoEditorTest, TouchesRecordedOnTheFirstRunReplayInStepAfterARestartEvenFromAPause) {
    World w;
    VideoEditorBehaviour* editor = FilmTestLevel(w);
    ASSERT_TRUE(editor);
    auto* probe = SceneObject::Create("Probe")->AddComponent<TapProbe>();
    // From here on the probe hears the live taps and, after a restart, the replayed ones.
    Thornquill::StageCore::Input::AsyncInput::RegisterGestureReceiver(probe);
    EXPECT_EQ(editor->PlaybackControl().GetModeDescription(), "Recording Mode");
    // The taps that skipped the intro's story are in the recording already.
    const size_t earlier = editor->PlaybackControl().Recording().size();
    w.Tap(Platform::Vector2(0.3f, 0.5f));
    w.StepSeconds(1.5f);
    w.Tap(Platform::Vector2(0.7f, 0.5f));
    const auto& recording = editor->PlaybackControl().Recording();
    ASSERT_EQ(recording.size(), earlier + 2);
    // The recording is keyed by time in ascending order, so its last two entries are the two taps
    // just made, and the difference of their keys is about 1.5.
    const float recordedGap = recording.rbegin()->first - std::next(recording.rbegin())->first;
    EXPECT_NEAR(recordedGap, 1.5f, 0.05f);
    const size_t all = earlier + 2;
    // Steps one frame at a time and stops on the frame in which the count is reached, so the
    // caller can act between two taps. It gives up after 3600 frames and returns the count it got,
    // which makes a shortfall visible in the assertion.
    auto replayUntil = [&](size_t taps) {
        for (int frame = 0; frame < 60 * 60 && probe->taps.size() < taps; ++frame) w.Step(1);
        return probe->taps.size();
    };
    // Reads by index, so it may be called only once replayUntil(all) has been asserted.
    auto lastGap = [&] { return probe->taps[all - 1] - probe->taps[all - 2]; };

    // Paused by free flight, then restarted: the replay runs, in step.
    Press(w, KeyCode::Alpha1);
    Press(w, KeyCode::Return);
    // Drops the live taps, so the count covers the replay alone. With 3 earlier taps, all is 5 and
    // the replay must deliver five.
    probe->taps.clear();
    ASSERT_EQ(replayUntil(all), all) << "every stroke came back";
    EXPECT_EQ(editor->PlaybackControl().GetModeDescription(), "Playback Mode");
    // Free flight had paused the playback; the restart must lift that pause, or no stroke would
    // come back.
    EXPECT_FALSE(editor->PlaybackControl().IsPaused());
    EXPECT_TRUE(w.HasLogContaining("Replay @"));
    EXPECT_NEAR(lastGap(), recordedGap, 0.05f);

    // A 2-second pause between the last two strokes delays the last by 2 seconds.
    Press(w, KeyCode::Return);
    probe->taps.clear();
    ASSERT_EQ(replayUntil(all - 1), all - 1);
    // Pauses with exactly one stroke still to come.
    Press(w, KeyCode::R);
    EXPECT_TRUE(editor->PlaybackControl().IsPaused());
    w.StepSeconds(2.0f);
    EXPECT_EQ(probe->taps.size(), all - 1) << "nothing is replayed while paused";
    Press(w, KeyCode::R);
    ASSERT_EQ(replayUntil(all), all);
    // The probe's clock runs on during the pause, so a gap of 1.5 becomes about 3.5. The tolerance
    // is wider than before because each press of R also steps a frame.
    EXPECT_NEAR(lastGap(), recordedGap + 2.0f, 0.1f);
}

TEST(VideoEditorTest, TimeStepsStopAtATenthAndEndResetsThem) {
    World w;
    VideoEditorBehaviour* editor = FilmTestLevel(w);
    ASSERT_TRUE(editor);
    auto time = Level()->ScriptContainer()->TimeController();
    // A step is 0.1, so the first PageDown goes from 0.15 to 0.05. The second would reach -0.05
    // and is refused rather than clamped, which leaves 0.05 for PageUp to raise to 0.15 again.
    time->SetTimeScale(0.15f);
    Press(w, KeyCode::PageDown);
    EXPECT_NEAR(time->TimeScale(), 0.05f, 1e-4f);
    Press(w, KeyCode::PageDown);
    EXPECT_NEAR(time->TimeScale(), 0.05f, 1e-4f);
    Press(w, KeyCode::PageUp);
    EXPECT_NEAR(time->TimeScale(), 0.15f, 1e-4f);
    Press(w, KeyCode::End);
    EXPECT_NEAR(time->TimeScale(), 1.0f, 1e-4f);
    // V shows the help; any other key hides it.
    Press(w, KeyCode::V);
    EXPECT_TRUE(editor->IsHelpShown());
    // The key that hides the help still does its own work: this press also switches the player
    // off, and the next one switches it back on.
    Press(w, KeyCode::P);
    EXPECT_FALSE(editor->IsHelpShown());
    EXPECT_FALSE(editor->SceneControl().IsPlayerEnabled());
    Press(w, KeyCode::P);
    EXPECT_TRUE(editor->SceneControl().IsPlayerEnabled());
}

TEST(VideoEditorTest, TheEditorGoesWithItsLevelAndLeavesThePlayersCameraOn) {
    World w;
    Platform::Application::SetDeveloperMode(true);
    w.LoadScene("TestLevel");
    w.Step(4);
    ASSERT_TRUE(Editor());
    // Orbital mode turns the follower's camera off, so the level is left in the state that the
    // tear-down has to undo.
    Press(w, KeyCode::Alpha2);
    Platform::Camera* follower = MainFollower::Instance()->MainCamera();
    ASSERT_FALSE(follower->Enabled());
    w.LoadScene("devtools_test");
    w.Step(3);
    ASSERT_TRUE(MainFollower::Instance()) << "the follower outlives its level";
    EXPECT_FALSE(MainFollower::Instance()->GetTransform()->Find("VideoEditor"));
    // The follower is carried into the next scene, so a camera left disabled by the editor would
    // stay disabled there.
    EXPECT_TRUE(follower->Enabled());
}
