/*
 * Drives simulated touch, mouse, key and plugin input through whole frames and checks what the
 * registered receivers get: one point for a tap, or a list of points with candidate shapes for a
 * stroke. The fixture sets up a world with a camera and one receiver; a test queues input by
 * frame, steps the world and then reads the events the receiver stored. Pointer positions come out
 * as viewport fractions, whether they went in as pixels or as fractions. The receiver list is
 * shared across tests, so setup clears it. The input handler also keeps state between strokes,
 * which makes the order of input within a test matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/stagecore/input/AsyncInput.h"
#include "platform/core/SceneObject.h"
#include "platform/input/NativeMessages.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/SceneManager.h"
#include "platform/testing/World.h"

using namespace Thornquill::StageCore::Input;
using Platform::KeyCode;
using Platform::SceneObject;
using Platform::Vector2;
using Platform::Testing::World;
using K = Shapes::ShapeKind;

namespace AsyncInputTests {

// One delivery as a receiver saw it.
struct Event {
    // True for a call of OnAsyncTouch, false for OnAsyncShape. A tap is stored with exactly one
    // point and an empty shape list.
    bool tap;
    std::vector<Vector2> points;
    std::vector<K> shapes;
};

// Stores each delivery and can also write its label to a list shared with other receivers, so a
// test can check what arrived as well as the order in which receivers were served.
class Receiver : public Platform::Behaviour, public IAsyncInputReceiver {
public:
    std::string label;
    std::vector<Event> events;
    // Not owned: it points at a vector local to the test, which has to outlive the last delivery.
    // Null means the order is not recorded.
    std::vector<std::string>* calls = nullptr;
    // Runs inside the delivery, which lets a test change the receiver list or throw while the
    // other receivers are still waiting.
    std::function<void()> onCall;
    void OnAsyncTouch(Vector2 touchPoint) override { Record({true, {touchPoint}, {}}); }
    void OnAsyncShape(const std::vector<K>& possibleShapes, const std::vector<Vector2>& touchSamples) override {
        Record({false, touchSamples, possibleShapes});
    }

private:
    // Stores first and runs the hook last, so a hook that throws still leaves its event and label
    // behind. The test with a failing receiver counts on finding that label.
    void Record(Event e) {
        events.push_back(std::move(e));
        if (calls) calls->push_back(label);
        if (onCall) onCall();
    }
};

// 1920 x 1080 at 320 dpi: half a centimetre is 63 pixels.
constexpr float c_w = 1920.0f, c_h = 1080.0f;
// Turns pixels into the viewport fractions that receivers get: Vp(480, 270) is (0.25, 0.25).
Vector2 Vp(float px, float py) { return Vector2(px / c_w, py / c_h); }

void ExpectPoints(const std::vector<Vector2>& got, const std::vector<Vector2>& want) {
    // A mismatch ends this helper before the loop can index past the shorter list. The calling
    // test carries on, since a fatal assertion returns from its own function and no further.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-5f) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-5f) << "point " << i;
    }
}

// Each test gets its own World and one registered receiver labelled "r". The pointer does not own
// the receiver, which is destroyed with its scene object.
class AsyncInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        AsyncInput::ClearGestureReceivers();
        w.CreateMainCamera();
        receiver = MakeReceiver("r");
    }
    // Adds the receiver on a scene object of its own, so a test can destroy one without touching
    // the others. With reg false it exists but gets no input until the test registers it.
    Receiver* MakeReceiver(std::string label, bool reg = true) {
        auto* r = SceneObject::Create("Receiver " + label)->AddComponent<Receiver>();
        r->label = std::move(label);
        if (reg) AsyncInput::RegisterGestureReceiver(r);
        return r;
    }
    // One frame per position of finger 0: down at the first, up at the last.
    void Drag(const std::vector<Vector2>& pixels) {
        // The last argument of each queued call is the frame it belongs to, counted from the next
        // step. Three positions give down in frame 0, a move in frame 1, and both a move and the
        // lift in frame 2, so size() steps play the whole drag.
        auto& in = w.Input();
        in.TouchDown(pixels.front());
        for (size_t i = 1; i < pixels.size(); ++i) in.TouchMove(pixels[i], 0, static_cast<int>(i));
        in.TouchUp(0, static_cast<int>(pixels.size()) - 1);
        w.Step(static_cast<int>(pixels.size()));
    }
    // Sends the text to the object and method by name, as native code would, then runs one frame
    // so that the checks afterwards see the finished delivery.
    void Plugin(const std::string& message) {
        Platform::NativeMessages::DeliverNativeMessage("AsyncInputHandler", "TouchSamples", message);
        w.Step();
    }
    World w;
    Receiver* receiver = nullptr;
};

}  // namespace AsyncInputTests

using namespace AsyncInputTests;

TEST_F(AsyncInputTest, ShortTravelIsATapAtTheTouchDownPosition) {
    // Each case puts the travel a few pixels to one side of the limit: 60 and 66 around 63, 30 and
    // 33 around 31.5.
    struct Case {
        float dpi, travel;
        bool tap;
    };
    // 0.5 cm is 63 px at 320 dpi and 31.5 px at 160 dpi, which a dpi of 0 stands for.
    const Case cases[] = {{320, 60, true}, {320, 66, false}, {0, 30, true}, {0, 33, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, " << c.travel << " px");
        Platform::Screen::SetDpi(c.dpi);
        // The same receiver serves all cases, so its events are dropped to let the count of 1
        // stand for this drag alone.
        receiver->events.clear();
        // The finger travels in the second frame and lifts in the third without moving. A tap
        // reports where it went down, so 60 px of travel still gives x = 500 rather than 560.
        Drag({{500, 400}, {500 + c.travel, 400}, {500 + c.travel, 400}});
        ASSERT_EQ(receiver->events.size(), 1u);
        const Event& e = receiver->events[0];
        EXPECT_EQ(e.tap, c.tap);
        if (c.tap) ExpectPoints(e.points, {Vp(500, 400)});
        else ExpectPoints(e.points, {Vp(500, 400), Vp(500 + c.travel, 400)});
    }
    receiver->events.clear();
    w.Tap({0.3f, 0.6f});  // pressed and lifted in one frame
    ASSERT_EQ(receiver->events.size(), 1u);
    EXPECT_TRUE(receiver->events[0].tap);
    ExpectPoints(receiver->events[0].points, {{0.3f, 0.6f}});
}

TEST_F(AsyncInputTest, StraightDragKeepsItsStartAndTheLastCompletedSample) {
    std::vector<Vector2> viewport;
    // Ten positions from x = 200 to x = 560, all at the same height, so no turn can add a point.
    for (int i = 0; i < 10; ++i) viewport.push_back(Vp(200.0f + 40.0f * i, 500));
    w.Stroke(viewport);
    ASSERT_EQ(receiver->events.size(), 1u);
    const Event& e = receiver->events[0];
    EXPECT_FALSE(e.tap);
    // Samples pair up from each point placed; 40 px steps complete 0.5 cm every second step.
    ExpectPoints(e.points, {Vp(200, 500), Vp(520, 500)});
    // Both the directed and the undirected line are expected, in this order, because the vectors
    // are compared element by element.
    EXPECT_EQ(e.shapes, (std::vector<K>{K::LineRight, K::HorizontalLine}));
}

// A sample within 60 degrees of the last segment moves the end point; a sharper one adds a point.
// Angles are taken in pixels: scaled to viewport fractions, the 58 degree turn would be about 71
// degrees and would no longer replace.
TEST_F(AsyncInputTest, TurnsBeyondSixtyDegreesAddPoints) {
    struct Case {
        const char* name;
        Vector2 start, last, end;
        size_t points;
    };
    // Gives a point 100 px from the corner, well past the 63 px a sample needs, so the angle alone
    // decides the outcome.
    auto turned = [](Vector2 from, float degrees) {
        float r = degrees * 3.14159265f / 180.0f;
        return from + 100.0f * Vector2(std::cos(r), std::sin(r));
    };
    // Both wobbles bend by less than 6 degrees. Going left, the two directions are about 177 and
    // -177 degrees, so their plain difference is about 354 and a point is added. Going right they
    // are about 3 and -3, and the end is replaced.
    const Case cases[] = {
        {"Turn58Replaces", {500, 500}, {600, 500}, turned({600, 500}, 58), 2},
        {"Turn62Adds", {500, 500}, {600, 500}, turned({600, 500}, 62), 3},
        {"LeftwardWobbleAcross180Adds", {1000, 500}, {900, 505}, {800, 500}, 3},
        {"RightwardWobbleReplaces", {500, 500}, {600, 505}, {700, 500}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        receiver->events.clear();
        Drag({c.start, c.last, c.last, c.end});  // the third frame opens the sample that the fourth closes
        ASSERT_EQ(receiver->events.size(), 1u);
        const auto& p = receiver->events[0].points;
        ASSERT_EQ(p.size(), c.points);
        // The middle point of a three-point result is not compared; the count above and the two
        // ends settle whether the last sample replaced or added.
        ExpectPoints({p.front(), p.back()}, {Vp(c.start.x, c.start.y), Vp(c.end.x, c.end.y)});
    }
}

TEST_F(AsyncInputTest, ZigzagStopsAtElevenPoints) {
    std::vector<Vector2> frames, corners;
    // Each leg runs 100 px across and 200 px up or down, so its direction is about 63 degrees from
    // the horizontal and each corner turns by about 127 degrees, far beyond 60. Sixteen corners
    // offer more points than a stroke keeps.
    for (int k = 0; k < 16; ++k) {
        Vector2 corner(100.0f + 100.0f * k, k % 2 ? 600.0f : 400.0f);
        corners.push_back(corner);
        if (k > 0) frames.push_back(corner);  // moves there and closes a sample
        frames.push_back(corner);             // rests there and opens the next
    }
    Drag(frames);
    ASSERT_EQ(receiver->events.size(), 1u);
    const auto& p = receiver->events[0].points;
    ASSERT_EQ(p.size(), 11u);
    // The sharp turns after the eleventh corner change nothing, the eleventh point included.
    for (size_t i = 0; i < 11; ++i) {
        EXPECT_NEAR(p[i].x, Vp(corners[i].x, 0).x, 1e-5f) << i;
        EXPECT_NEAR(p[i].y, Vp(0, corners[i].y).y, 1e-5f) << i;
    }
    // Searches the list instead of comparing it whole, so other candidates may stand beside the
    // circle.
    EXPECT_TRUE(std::find(receiver->events[0].shapes.begin(), receiver->events[0].shapes.end(), K::Circle) !=
                receiver->events[0].shapes.end());

    // Full: a refused sharp turn leaves its sample open, and a move that keeps the last
    // direction from there still replaces the eleventh point.
    receiver->events.clear();
    frames.clear();
    // Eleven corners fill the stroke exactly. The last push rests at (1100, 400), which opens the
    // sample used by the next two moves.
    for (int k = 0; k < 11; ++k) {
        if (k > 0) frames.push_back(corners[k]);
        frames.push_back(corners[k]);
    }
    frames.push_back({1200, 600});  // sharp turn: refused
    // Measured from the open sample's start at (1100, 400) this is (50, -100), the same direction
    // as the last segment's (100, -200) and about 112 px long, so it counts as a straight
    // continuation.
    frames.push_back({1150, 300});  // on along the last segment (down and right)
    Drag(frames);
    ASSERT_EQ(receiver->events.size(), 1u);
    const auto& q = receiver->events[0].points;
    ASSERT_EQ(q.size(), 11u);
    ExpectPoints({q[9], q[10]}, {Vp(corners[9].x, corners[9].y), Vp(1150, 300)});
}

TEST_F(AsyncInputTest, SecondFingerDeliversTheDragAndSamplingWaitsForOneFinger) {
    // The number after the finger is the frame. The second finger lands in frame 2, which ends the
    // first stroke at 600. The move to 900 in frame 3 happens with two fingers down and joins
    // neither stroke.
    auto& in = w.Input();
    in.TouchDown({500, 500});
    in.TouchMove({600, 500}, 0, 1);
    in.TouchDown({100, 100}, 1, 2);
    in.TouchMove({900, 500}, 0, 3);
    in.TouchUp(1, 4);
    in.TouchUp(0, 5);
    // Plays frames 0 to 2, so the drag is delivered when the second finger lands, while the first
    // is still down.
    w.Step(3);
    ASSERT_EQ(receiver->events.size(), 1u);
    EXPECT_FALSE(receiver->events[0].tap);
    ExpectPoints(receiver->events[0].points, {Vp(500, 500), Vp(600, 500)});
    w.Step(3);  // frame 5: the first finger alone again, lifted at once
    ASSERT_EQ(receiver->events.size(), 2u);
    EXPECT_TRUE(receiver->events[1].tap);
    ExpectPoints(receiver->events[1].points, {Vp(900, 500)});
}

// The mouse stroke has to come first. In the other tests a touch drag like the one below gives a
// single delivery; after a mouse stroke each of its three frames arrives as a tap of its own.
TEST_F(AsyncInputTest, MouseStrokeEndsOnReleaseAndThenEveryTouchTickIsATap) {
    auto& in = w.Input();
    in.MouseMove({300, 300});
    in.MouseDown(0);
    in.MouseMove({400, 300}, 1);
    in.MouseMove({800, 300}, 2);  // the release frame's position is not sampled
    in.MouseUp(0, 2);
    w.Step(3);
    ASSERT_EQ(receiver->events.size(), 1u);
    ExpectPoints(receiver->events[0].points, {Vp(300, 300), Vp(400, 300)});

    receiver->events.clear();
    Drag({{960, 540}, {1200, 540}, {1400, 540}});
    ASSERT_EQ(receiver->events.size(), 3u);
    const float xs[] = {960, 1200, 1400};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(receiver->events[i].tap);
        ExpectPoints(receiver->events[i].points, {Vp(xs[i], 540)});
    }
}

TEST_F(AsyncInputTest, KeysGiveUnitSwipesOrATapAtTheMouse) {
    struct Case {
        std::vector<KeyCode> keys;
        std::vector<Vector2> points;
        std::vector<K> shapes;
    };
    // A swipe runs from the origin to a unit vector, wherever the mouse is. When several keys go
    // down in one frame one rule wins: W over D, and an arrow over Space. Space alone taps at the
    // mouse, and (480, 270) is (0.25, 0.25).
    const Case cases[] = {
        {{KeyCode::D}, {{0, 0}, {1, 0}}, {K::LineRight, K::HorizontalLine}},
        {{KeyCode::UpArrow}, {{0, 0}, {0, 1}}, {K::LineUp, K::VerticalLine}},
        {{KeyCode::A}, {{0, 0}, {-1, 0}}, {K::LineLeft, K::HorizontalLine}},
        {{KeyCode::DownArrow}, {{0, 0}, {0, -1}}, {K::LineDown, K::VerticalLine}},
        {{KeyCode::D, KeyCode::W}, {{0, 0}, {0, 1}}, {K::LineUp, K::VerticalLine}},  // W's rule comes first
        {{KeyCode::Space}, {Vp(480, 270)}, {}},
        {{KeyCode::Space, KeyCode::LeftArrow}, {{0, 0}, {-1, 0}}, {K::LineLeft, K::HorizontalLine}},
    };
    w.Input().MouseMove({480, 270});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        receiver->events.clear();
        for (KeyCode k : c.keys) w.Input().KeyPress(k);
        w.Step();
        ASSERT_EQ(receiver->events.size(), 1u);
        EXPECT_EQ(receiver->events[0].tap, c.points.size() == 1);
        ExpectPoints(receiver->events[0].points, c.points);
        EXPECT_EQ(receiver->events[0].shapes, c.shapes);
    }
    w.Input().KeyDown(KeyCode::D);
    w.Step(3);  // held keys swipe once
    // The event of the last case is still in the list, so 2 means that three frames of holding D
    // added one.
    EXPECT_EQ(receiver->events.size(), 2u);
}

// Numbers are whole percentages: "25;50;75;50" is (0.25, 0.5) and (0.75, 0.5). Spaces, tabs and
// one sign are accepted around a number, values below 0 pass, and a number without a partner is
// dropped. An empty field, a fraction, a double sign or a value beyond int refuses the message.
TEST_F(AsyncInputTest, PluginMessagesParseWithoutThrowing) {
    struct Case {
        std::string message;
        std::vector<Vector2> points;  // empty: refused
    };
    // Six characters and 4,091 spaces make 4,097, one more than is accepted.
    const std::string tooLong = "10;20;" + std::string(4091, ' ');
    const Case cases[] = {
        {"10;20;", {{0.1f, 0.2f}}},
        {"10;20;30", {{0.1f, 0.2f}}},
        {"25;50;75;50", {{0.25f, 0.5f}, {0.75f, 0.5f}}},
        {" -5 ;+7\t", {{-0.05f, 0.07f}}},
        {"", {}},
        {"5", {}},
        {"10;;20", {}},
        {"x;1", {}},
        {"1.5;2", {}},
        {"+-5;2", {}},
        {"2147483648;1", {}},
        {tooLong, {}},
        {tooLong.substr(1), {{0.0f, 0.2f}}},  // "0;20;" then padding: exactly 4,096 characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("message \"" + c.message.substr(0, 20) + "\"");
        receiver->events.clear();
        Platform::Debug::ClearCaptured();
        EXPECT_FALSE(AsyncInput::UsesPluginInput());
        Plugin(c.message);
        if (c.points.empty()) {
            EXPECT_TRUE(receiver->events.empty());
            // The logged text is cut to 4,096 characters, which matters for the case that is one
            // character too long.
            EXPECT_TRUE(w.HasLog("Received message from plugin: " + c.message.substr(0, 4096) +
                                 " but could not find any touch points!"));
            // A refused message must not switch off the built-in sampling, or touch would go dead
            // after one bad text.
            EXPECT_FALSE(AsyncInput::UsesPluginInput());
        } else {
            ASSERT_EQ(receiver->events.size(), 1u);
            ExpectPoints(receiver->events[0].points, c.points);
            EXPECT_TRUE(w.Errors().empty());
            // One accepted message switches the mode, and it stays on the handler. That is why the
            // handler is destroyed before the next case.
            EXPECT_TRUE(AsyncInput::UsesPluginInput());
            // Back to built-in sampling for the next case.
            Platform::DestroyImmediate(AsyncInput::CheckBehaviourInstance()->GetSceneObject());
        }
    }
}

TEST_F(AsyncInputTest, PluginInputStopsTheBuiltInSamplerAcrossSceneLoads) {
    Platform::SceneManager::RegisterSceneBuilder("next", [](Platform::Scene&) {});
    AsyncInputHandler* handler = AsyncInput::CheckBehaviourInstance();
    Plugin("50;50");
    ASSERT_EQ(receiver->events.size(), 1u);
    w.LoadScene("next");  // the receiver goes with its scene, the handler stays
    // After the load this pointer may be asked whether its object lives, and the test uses the new
    // receiver from here on.
    EXPECT_FALSE(receiver->IsAlive());
    Receiver* next = MakeReceiver("next");
    EXPECT_EQ(AsyncInput::CheckBehaviourInstance(), handler);
    EXPECT_TRUE(AsyncInput::UsesPluginInput());
    w.Tap({0.5f, 0.5f});
    w.Input().KeyPress(KeyCode::D);
    w.Step();
    // Neither the tap nor the key press arrives: the plugin mode set before the load still holds
    // in the new scene.
    EXPECT_TRUE(next->events.empty());
    Plugin("10;10;90;10");
    ASSERT_EQ(next->events.size(), 1u);
    EXPECT_EQ(next->events[0].shapes, (std::vector<K>{K::LineRight, K::HorizontalLine}));
}

// A receiver kept across the load needs no second registration; it stays in the list and gets one
// event for the tap.
TEST_F(AsyncInputTest, ReceiversRegisteredBeforeASceneChangeKeepTheirInput) {
    Platform::SceneManager::RegisterSceneBuilder("next", [](Platform::Scene&) {});
    auto* keeper = MakeReceiver("keeper");
    Platform::KeepAcrossSceneLoads(keeper->GetSceneObject());
    w.LoadScene("next");
    w.Tap({0.5f, 0.5f});
    EXPECT_EQ(keeper->events.size(), 1u);
}

TEST_F(AsyncInputTest, DeliveryReReadsTheListAsReceiversChangeIt) {
    std::vector<std::string> calls;
    receiver->calls = &calls;
    Receiver* b = MakeReceiver("b");
    Receiver* c = MakeReceiver("c");
    Receiver* d = MakeReceiver("d", false);
    for (Receiver* r : {b, c, d}) r->calls = &calls;
    Receiver* self = receiver;
    // The list goes from r, b, c to b, c, d while position 0 is being served. Delivery continues
    // at position 1, which is now c, and then d. So b misses this tap and gets the next one.
    receiver->onCall = [self, d] {
        AsyncInput::UnregisterGestureReceiver(self);  // shifts b into the place just served
        AsyncInput::RegisterGestureReceiver(d);       // appended: served in this delivery
    };
    w.Tap({0.5f, 0.5f});
    EXPECT_EQ(calls, (std::vector<std::string>{"r", "c", "d"}));

    calls.clear();
    receiver->onCall = nullptr;
    // Registering again neither adds a second entry nor moves b to the end, as the order b, c, d
    // shows.
    AsyncInput::RegisterGestureReceiver(b);  // already there: kept once
    AsyncInput::UnregisterGestureReceiver(receiver);  // absent: nothing changes
    w.Tap({0.5f, 0.5f});
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "c", "d"}));
}

TEST_F(AsyncInputTest, DestroyedOrFailingReceiversDoNotStopTheOthers) {
    std::vector<std::string> calls;
    Receiver* b = MakeReceiver("b");
    Receiver* c = MakeReceiver("c");
    for (Receiver* r : {receiver, b, c}) r->calls = &calls;
    b->onCall = [] { throw std::runtime_error("receiver failed"); };
    // The destroyed receiver is left registered on purpose: delivery has to pass over it and still
    // reach b and c.
    Platform::DestroyImmediate(receiver->GetSceneObject());
    w.Tap({0.5f, 0.5f});
    // The label of b is present although its hook threw, and c is served after the exception,
    // which ends up in the log.
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "c"}));
    EXPECT_TRUE(w.HasLogContaining("receiver failed"));
}

TEST_F(AsyncInputTest, WithoutAMainCameraStrokesAreInScreenFractions) {
    Platform::DestroyImmediate(Platform::Camera::Main()->GetSceneObject());
    // 480 of 1920 is 0.25 and 810 of 1080 is 0.75, so the fractions come from the screen size
    // alone.
    w.Input().TouchDown({480, 810});
    w.Input().TouchUp();
    w.Step();
    ASSERT_EQ(receiver->events.size(), 1u);
    ExpectPoints(receiver->events[0].points, {{0.25f, 0.75f}});
}
