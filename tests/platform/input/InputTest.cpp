/*
 * Checks what game code reads through Input when frames come from the World's scripted source or a
 * replay, and how native messages reach their receivers. A test queues events for coming frames,
 * World::Step feeds them to Input and then runs Update, and a probe behaviour notes what it saw
 * there. Comparing the recorded list afterwards makes edges that last a single frame visible,
 * which a look at Input after the last Step would miss. The last test steps row by row and reads
 * the primary pointer directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/NativeMessages.h"
#include "platform/input/ReplayInputSource.h"
#include "platform/render/Camera.h"
#include "platform/testing/World.h"

using namespace Platform;
using Platform::Testing::World;

namespace InputTests {

// What one frame's Update saw; Update runs after the input phase of the same frame.
struct Seen {
    // A copy of the frame's touches, since Input holds only those of the current frame.
    std::vector<Touch> touches;
    // Held, went down and went up, for the W key and then for mouse button 0.
    bool wHeld, wDown, wUp, mouseHeld, mouseDown, mouseUp;
};

// Records one entry for each Update, so the index in frames is the number of the Step since the
// probe was added.
class InputProbe : public Behaviour {
public:
    std::vector<Seen> frames;
    void Update() override {
        Seen s{};
        for (int i = 0; i < Input::TouchCount(); ++i) s.touches.push_back(Input::GetTouch(i));
        s.wHeld = Input::GetKey(KeyCode::W);
        // Asks by name while its neighbours ask by key code, so both ways of naming a key are
        // covered.
        s.wDown = Input::GetKeyDown("w");
        s.wUp = Input::GetKeyUp(KeyCode::W);
        s.mouseHeld = Input::GetMouseButton(0);
        s.mouseDown = Input::GetMouseButtonDown(0);
        s.mouseUp = Input::GetMouseButtonUp(0);
        frames.push_back(s);
    }
};

// A receiver that accepts a single operation and can be told to fail.
class Answering : public Behaviour, public NativeMessageReceiver {
public:
    std::string operation = "Ping";
    std::vector<std::string> received;
    bool throws = false;
    bool OnNativeMessage(std::string_view op, const std::string& text) override {
        // False tells the sender's side that this receiver does not handle the operation; if no
        // receiver accepts it, a warning is logged.
        if (op != operation) return false;
        // Stored before the throw, so a test can see that a failing handler was reached.
        received.push_back(text);
        if (throws) throw InvalidOperationException("handler failed");
        return true;
    }
};

}  // namespace InputTests

using namespace InputTests;

TEST(InputTest, TouchPhasesAndDeltasFollowTheScript) {
    World w;
    auto* probe = SceneObject::Create("Probe")->AddComponent<InputProbe>();
    auto& in = w.Input();
    // The last argument of these calls is the frame, counted from the next Step and 0 when left
    // out; the finger comes before it.
    in.TouchDown({100, 100});
    in.TouchMove({130, 90}, 0, 1);
    in.TouchDown({500, 500}, 1, 2);  // second finger joins while the first rests
    in.TouchUp(0, 3);
    in.TouchCancel(1, 3);
    in.TouchDown({7, 8}, 2, 5);  // down and up in one frame
    in.TouchUp(2, 5);
    w.Step(7);

    // Describes the first touch of a frame; count covers all of them. Where count is 0 the other
    // fields are mere fillers and are not compared.
    struct Expect {
        int count;
        int finger;
        TouchPhase phase;
        Vector2 position, delta;
    };
    // One row per Step. In the second, the finger goes from (100, 100) to (130, 90), so its delta
    // is (30, -10); in the third it rests and the delta is back to zero.
    const Expect expected[] = {
        {1, 0, TouchPhase::Began, {100, 100}, {0, 0}},
        {1, 0, TouchPhase::Moved, {130, 90}, {30, -10}},
        {2, 0, TouchPhase::Stationary, {130, 90}, {0, 0}},
        {2, 0, TouchPhase::Ended, {130, 90}, {0, 0}},
        {0, 0, TouchPhase::Began, {}, {}},
        {1, 2, TouchPhase::Ended, {7, 8}, {0, 0}},
        {0, 0, TouchPhase::Began, {}, {}},
    };
    // Must stop the test on a mismatch, because the loop indexes both lists together.
    ASSERT_EQ(probe->frames.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const auto& got = probe->frames[i].touches;
        ASSERT_EQ(static_cast<int>(got.size()), expected[i].count);
        if (got.empty()) continue;
        EXPECT_EQ(got[0].fingerId, expected[i].finger);
        EXPECT_EQ(got[0].phase, expected[i].phase);
        EXPECT_EQ(got[0].position, expected[i].position);
        EXPECT_EQ(got[0].deltaPosition, expected[i].delta);
    }
    // The second finger is checked apart from the table: it begins in frame 2 and is cancelled in
    // frame 3, while the first one rests and then lifts.
    EXPECT_EQ(probe->frames[2].touches[1].phase, TouchPhase::Began);
    EXPECT_EQ(probe->frames[3].touches[1].phase, TouchPhase::Canceled);
    // The seventh frame has no touches, so even index 0 is out of range.
    EXPECT_THROW(Input::GetTouch(0), ArgumentOutOfRangeException);
}

TEST(InputTest, KeyAndMouseEdgesLastOneFrame) {
    World w;
    auto* probe = SceneObject::Create("Probe")->AddComponent<InputProbe>();
    auto& in = w.Input();
    in.KeyDown(KeyCode::W);
    in.MouseDown(0);
    in.KeyUp(KeyCode::W, 2);
    in.MouseUp(0, 2);
    // Down and up within one frame: both edges are reported, but the key does not count as held,
    // which is the last row of the table.
    in.KeyPress(KeyCode::W, 4);
    w.Step(5);
    // held, down, up for the key and for the primary mouse button, frame by frame
    const bool expected[][3] = {{true, true, false}, {true, false, false}, {false, false, true},
                                {false, false, false}, {false, true, true}};
    ASSERT_EQ(probe->frames.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Seen& s = probe->frames[i];
        EXPECT_EQ(s.wHeld, expected[i][0]);
        EXPECT_EQ(s.wDown, expected[i][1]);
        EXPECT_EQ(s.wUp, expected[i][2]);
        // Only the key is pressed again in frame 4, so the table's last row does not apply to the
        // mouse.
        if (i < 4) {
            EXPECT_EQ(s.mouseHeld, expected[i][0]);
            EXPECT_EQ(s.mouseDown, expected[i][1]);
            EXPECT_EQ(s.mouseUp, expected[i][2]);
        }
    }
    // An unknown key name is an error, whereas a mouse button number outside the range just reads
    // as not held.
    EXPECT_THROW(Input::GetKey("no such key"), ArgumentException);
    EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST(InputTest, AxesAndButtonsComeFromTheProjectSettings) {
    World w;
    auto& in = w.Input();
    in.KeyDown(KeyCode::RightArrow);
    in.KeyDown(KeyCode::LeftArrow, 1);
    in.KeyUp(KeyCode::RightArrow, 2);
    in.KeyUp(KeyCode::LeftArrow, 3);
    // Both arrows are up by frame 3, so the value set directly on the axis shows through.
    in.SetAxis("Horizontal", 0.25f, 3);
    in.KeyDown(KeyCode::Return, 3);
    // Right alone gives 1, both arrows cancel to 0, left alone gives -1, and then comes the
    // directly set 0.25.
    const float expected[] = {1.0f, 0.0f, -1.0f, 0.25f};
    for (float e : expected) {
        w.Step();
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), e);
        // The smoothed reading equals the raw one in the very frame of the change, so no ramp is
        // applied.
        EXPECT_EQ(Input::GetAxis("Horizontal"), e);
    }
    // Return went down in frame 3, the last one stepped, so the edge is still visible here.
    EXPECT_TRUE(Input::GetButton("Submit"));
    EXPECT_TRUE(Input::GetButtonDown("Submit"));
    EXPECT_FALSE(Input::GetButton("Cancel"));
    // An axis that exists but has no input reads 0; the names below are not defined and throw
    // instead.
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    EXPECT_THROW(Input::GetAxis("Throttle"), ArgumentException);
    EXPECT_THROW(Input::GetButton("Jump"), ArgumentException);
}

TEST(InputTest, NativeMessagesReachEveryReceiverOfTheActiveObjectNextFrame) {
    World w;
    SceneObject* target = SceneObject::Create("Plugin");
    auto* first = target->AddComponent<Answering>();
    auto* other = target->AddComponent<Answering>();
    other->operation = "Other";
    auto* second = target->AddComponent<Answering>();
    first->throws = true;  // a failing handler does not keep the message from the others
    SceneObject* hidden = SceneObject::Create("Hidden");
    auto* hiddenReceiver = hidden->AddComponent<Answering>();
    hidden->SetActive(false);

    // Sent from another thread, as a native plugin might do. Delivery only queues the message, and
    // the handlers run during the next Step.
    std::thread sender([] {
        NativeMessages::DeliverNativeMessage("Plugin", "Ping", "a");
        NativeMessages::DeliverNativeMessage("Hidden", "Ping", "h");
        NativeMessages::DeliverNativeMessage("Plugin", "Unknown", "u");
    });
    // Joining first makes sure that all three messages are queued before the Step; otherwise the
    // checks would depend on timing.
    sender.join();
    EXPECT_TRUE(first->received.empty());
    w.Step();
    EXPECT_EQ(first->received, std::vector<std::string>{"a"});
    EXPECT_EQ(second->received, std::vector<std::string>{"a"});
    // This receiver sits on the same object but answers to a different operation.
    EXPECT_TRUE(other->received.empty());
    EXPECT_TRUE(hiddenReceiver->received.empty());
    EXPECT_TRUE(w.HasLogContaining("handler failed"));
    // An inactive object is treated like one that does not exist.
    EXPECT_TRUE(w.HasLog("DeliverNativeMessage: object Hidden not found!"));
    EXPECT_TRUE(w.HasLog("DeliverNativeMessage Unknown has no receiver!"));
    // Messages that failed or found no receiver are removed too, not tried again.
    EXPECT_EQ(NativeMessages::Pending(), 0u);
}

TEST(InputTest, ReplayFilePlaysFramesAndSkipsBadLines) {
    World w;
    auto* probe = SceneObject::Create("Probe")->AddComponent<InputProbe>();
    auto replay = std::make_shared<ReplayInputSource>();
    // Each line of text is one frame and lists what is held in it, so a key missing from the next
    // frame counts as released.
    replay->LoadText(
        "{\"touches\": [{\"id\": 3, \"position\": [10, 20], \"phase\": \"Began\"}], \"keys\": [\"w\"]}\n"
        "\n"
        "{\"touches\": [{\"id\": 3, \"position\": [15, 18], \"phase\": \"Moved\"}], \"mouse\": [4, 5], \"buttons\": [0]}\n"
        "{\"touches\": [{\"id\": 3, \"position\": [15, 18]}]}\n"
        "{\"keys\": [\"w\"]}\n",
        "take1.jsonl");
    // Five lines give four frames: the blank one plays no frame, though it still counts in the
    // line number of the message below.
    EXPECT_EQ(replay->FrameCount(), 4);
    EXPECT_TRUE(w.HasLog("take1.jsonl:4: malformed input frame: a touch needs a phase"));
    Input::SetSource(replay);
    // One Step more than there are frames, to see the key held in the last frame released after
    // the end.
    w.Step(5);
    ASSERT_EQ(probe->frames.size(), 5u);
    EXPECT_TRUE(probe->frames[0].wDown);
    // From (10, 20) to (15, 18).
    EXPECT_EQ(probe->frames[1].touches.at(0).deltaPosition, Vector2(5, -2));
    EXPECT_TRUE(probe->frames[1].wUp);
    EXPECT_TRUE(probe->frames[1].mouseDown);
    EXPECT_EQ(Input::MousePosition(), Vector3(4, 5, 0));  // kept through the frames that omit it
    EXPECT_TRUE(probe->frames[2].touches.empty());  // the malformed line plays as an empty frame
    EXPECT_TRUE(probe->frames[3].wDown);
    EXPECT_TRUE(probe->frames[4].wUp);
    EXPECT_TRUE(replay->Finished());
}

// Numbers that do not fit what they stand for refuse their line instead of wrapping around
// into a valid-looking value (a button index far outside the three buttons, say).
TEST(InputTest, ReplayRefusesNumbersOutsideTheirRange) {
    World w;
    // 4294967296 is 2 to the 32nd, which cut to 32 bits would become the valid button 0, and
    // 18446744073709551615 would become -1 as a signed 64-bit number. 1e39 is above the largest
    // float, about 3.4e38, and 1.0 is refused because it is not written as a whole number.
    struct Case {
        const char* line;
        const char* reason;
    } cases[] = {
        {"{\"buttons\": [4294967296]}", "a mouse button is 0, 1 or 2"},
        {"{\"buttons\": [-4294967296]}", "a mouse button is 0, 1 or 2"},
        {"{\"buttons\": [18446744073709551615]}", "a mouse button is 0, 1 or 2"},
        {"{\"buttons\": [1.0]}", "a mouse button is 0, 1 or 2"},
        {"{\"touches\": [{\"id\": 4294967296, \"position\": [1, 2], \"phase\": \"Began\"}]}",
         "a touch id is not a whole number"},
        {"{\"touches\": [{\"position\": [1e300, 2], \"phase\": \"Began\"}]}", "a touch needs a position [x, y]"},
        {"{\"mouse\": [1, -1e39]}", "\"mouse\" is not [x, y]"},
        {"{\"axes\": {\"Horizontal\": 1e39}}", "axis Horizontal is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ReplayInputSource replay;
        replay.LoadText(c.line, "bad.jsonl");
        // A refused line keeps its place as an empty frame, so the frames after it do not shift in
        // time.
        ASSERT_EQ(replay.FrameCount(), 1);
        EXPECT_TRUE(w.HasLog(std::string("bad.jsonl:1: malformed input frame: ") + c.reason));
        InputFrame frame;
        replay.Fill(frame);
        // Nothing of the line may get through, not even a half-read touch.
        EXPECT_TRUE(frame.touches.empty());
        for (const ButtonState& b : frame.mouseButtons) EXPECT_FALSE(b.held);
        EXPECT_TRUE(frame.axes.empty());
    }
    // Neither a missing file nor a folder is a replay.
    for (const char* path : {"/nonexistent/take.jsonl", "/tmp"}) {
        ReplayInputSource replay;
        EXPECT_FALSE(replay.Load(path));
        EXPECT_EQ(replay.FrameCount(), 0);
        EXPECT_TRUE(w.HasLog(std::string("ReplayInputSource: cannot read ") + path));
    }
    ReplayInputSource good;
    // The counterpart to the refused lines: a negative id is a whole number, and 3.4e38 still fits
    // in a float.
    good.LoadText("{\"buttons\": [2], \"touches\": [{\"id\": -7, \"position\": [-3.5, 3.4e38], \"phase\": \"Moved\"}]}");
    InputFrame frame;
    good.Fill(frame);
    EXPECT_TRUE(frame.mouseButtons[2].held);
    ASSERT_EQ(frame.touches.size(), 1u);
    EXPECT_EQ(frame.touches[0].fingerId, -7);
    EXPECT_EQ(frame.touches[0].position, Vector2(-3.5f, 3.4e38f));
}

TEST(InputTest, WorldTapsAndStrokesInTheMainCameraViewport) {
    World w;
    Camera* cam = w.CreateMainCamera();
    // The camera covers the right half of the screen, so positions given to Tap and Stroke are
    // fractions of that half.
    cam->rect = Rect(0.5f, 0.0f, 0.5f, 1.0f);
    auto* probe = SceneObject::Create("Probe")->AddComponent<InputProbe>();
    w.Tap({0.5f, 0.5f});
    // Tap steps the world itself, a single frame that holds both the press and the lift.
    ASSERT_EQ(probe->frames.size(), 1u);
    ASSERT_EQ(probe->frames[0].touches.size(), 1u);
    EXPECT_EQ(probe->frames[0].touches[0].phase, TouchPhase::Ended);
    // x is 1920 * (0.5 + 0.5 * 0.5) = 1440 and y is 1080 * 0.5 = 540.
    EXPECT_EQ(probe->frames[0].touches[0].position, Vector2(1440, 540));

    w.Stroke({{0, 0}, {0.5f, 0}, {1, 1}});
    // The stroke plays one frame for each of its three points, after the frame of the tap.
    ASSERT_EQ(probe->frames.size(), 4u);
    const TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(probe->frames[1 + i].touches.at(0).phase, phases[i]);
    EXPECT_EQ(probe->frames[3].touches[0].position, Vector2(1920, 1080));

    DestroyImmediate(cam->GetSceneObject());  // no main camera: the whole screen
    w.Tap({0.25f, 0.5f});
    EXPECT_EQ(probe->frames.back().touches.at(0).position, Vector2(480, 540));
}

// The primary pointer, frame by frame: it follows the finger that pressed until that finger
// lifts, a press and lift inside one frame is both, a second finger never moves it, the mouse is
// the pointer when no finger is, and a press stays taken until it lifts.
TEST(InputTest, ThePrimaryPointerFollowsOnePressFromDownToUp) {
    World w;
    auto& in = w.Input();
    // Four different points, so that the reported position alone tells which finger or mouse is
    // being followed.
    const Vector2 a(100, 100), b(300, 300), c(150, 120), m(700, 50);
    // One frame: the script runs, the world steps once, and the rest is what the pointer must then
    // report. Each row starts from the state the rows before it left behind, so rows cannot be
    // reordered or removed singly.
    struct Row {
        std::function<void()> script;
        bool present;
        int finger;
        Vector2 position;
        bool down, up, held;
        PointerTaker taken = PointerTaker::None;
    };
    const Row rows[] = {
        {[&] { in.TouchDown(a, 0); }, true, 0, a, true, false, true},
        {[&] {
             // Takes the press that began in the row before. The taker then stays through the move
             // and the lift and is gone in the row after, where finger 1 is followed.
             Input::TakePointer(PointerTaker::Canvas);
             in.TouchDown(b, 1);
         },
         true, 0, a, false, false, true, PointerTaker::Canvas},
        {[&] { in.TouchMove(c, 0); }, true, 0, c, false, false, true, PointerTaker::Canvas},
        {[&] { in.TouchUp(0); }, true, 0, c, false, true, false, PointerTaker::Canvas},
        // The finger left held took no press: it is followed, but it is no press.
        {[] {}, true, 1, b, false, false, true},
        {[&] { in.TouchUp(1); }, true, 1, b, false, true, false},
        {[&] {
             // Both edges come in the same frame and held is false; the pointer is still present
             // so that the tap can be seen.
             in.TouchDown(a, 2);
             in.TouchUp(2);
         },
         true, 2, a, true, true, false},
        {[] {}, false, -1, Vector2(0.0f), false, false, false},
        {[&] {
             in.MouseMove(m);
             in.MouseDown(0);
         },
         true, -1, m, true, false, true},
        {[&] { in.TouchDown(a, 0); }, true, -1, m, false, false, true},
        {[&] {
             // The finger went down while the mouse was the pointer, so it was passed over; when
             // both lift together, only the mouse's release is reported, with finger id -1.
             in.MouseUp(0);
             in.TouchUp(0);
         },
         true, -1, m, false, true, false},
        // A finger the source drops without lifting leaves no pointer.
        {[&] { in.TouchDown(b, 3); }, true, 3, b, true, false, true},
        {[&] { in.Clear(); }, false, -1, Vector2(0.0f), false, false, false},
    };
    int frame = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(frame++);
        // The script must run before the Step, as its events are meant for exactly that frame.
        r.script();
        w.Step();
        const PrimaryPointer& p = Input::Pointer();
        EXPECT_EQ(p.present, r.present);
        EXPECT_EQ(p.wentDown, r.down);
        EXPECT_EQ(p.wentUp, r.up);
        EXPECT_EQ(p.held, r.held);
        EXPECT_EQ(p.takenBy, r.taken);
        // Without a pointer, the finger and position in the row are fillers; only the flags and
        // the taker are compared.
        if (!r.present) continue;
        EXPECT_EQ(p.fingerId, r.finger);
        EXPECT_EQ(p.position, r.position);
    }
}
