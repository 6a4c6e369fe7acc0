#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/input/DesktopInput.h"
#include "platform/input/Input.h"
#include "platform/runtime/Screen.h"
#include "platform/testing/World.h"
#include "platform/ui/imgui/Gui.h"

using namespace Platform;
using Platform::Testing::World;
using E = DesktopEvent;

namespace {

// A window of 640 by 360 units on a drawable of twice the pixels, as on a high-density display.
class DesktopInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        desktop->SetWindowSize(Vector2(640, 360), Vector2(1280, 720));
        Screen::SetResolution(1280, 720);  // the window host keeps the screen at the drawable's size
        Input::SetSource(desktop);
    }
    void Feed(std::initializer_list<DesktopEvent> events) {
        for (const auto& e : events) desktop->Feed(e);
    }

    World w;
    std::shared_ptr<DesktopInput> desktop = std::make_shared<DesktopInput>();
};

class OkButton : public Behaviour {
public:
    int pressed = 0;
    void OnImmediateGui() override {
        if (Gui::Button(Rect(80, 80, 60, 40), GuiContent("OK"))) ++pressed;
    }
};

}  // namespace

TEST_F(DesktopInputTest, TheLeftButtonIsThePrimaryPointerInPixelsFromTheBottomLeft) {
    Feed({E::MouseMove(Vector2(5, 5)), E::MouseDown(0, Vector2(10, 20))});
    w.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MousePosition(), Vector3(20, 680, 0));

    // A drag: the motions of one frame leave the last position; no edge while held.
    Feed({E::MouseMove(Vector2(100, 50)), E::MouseMove(Vector2(200, 60))});
    w.Step();
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), Vector3(400, 600, 0));
    EXPECT_EQ(Input::TouchCount(), 0) << "the mouse is no touch";

    Feed({E::MouseUp(0, Vector2(200, 60))});
    w.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));

    // A click quicker than a frame is held for a frame and released in the next, once.
    Feed({E::MouseDown(0, Vector2(1, 1)), E::MouseUp(0, Vector2(1, 1)), E::MouseUp(0, Vector2(1, 1))});
    w.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    w.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    w.Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0) || Input::GetMouseButtonUp(0));

    // The other buttons are themselves; unknown ones are dropped.
    Feed({E::MouseDown(1, Vector2(1, 1)), E::MouseDown(7, Vector2(1, 1))});
    w.Step();
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(2));
}

// Clicks at two targets inside one slow frame (a touchpad's taps, a hitch) stay two presses,
// each at its own place, one frame apart: never one press dragged from the first to the second.
TEST_F(DesktopInputTest, QuickClicksInOneFrameArePlayedOneFrameApartAtTheirPlaces) {
    Feed({E::MouseMove(Vector2(10, 10)), E::MouseDown(0, Vector2(10, 10)), E::MouseUp(0, Vector2(10, 10)),
          E::MouseMove(Vector2(300, 100)), E::MouseDown(0, Vector2(300, 100)), E::MouseUp(0, Vector2(300, 100)),
          E::MouseMove(Vector2(320, 110))});
    struct Frame {
        bool held, down, up;
        Vector3 at;
    };
    // Steps a frame for each expected one and checks the primary button and the pointer there.
    auto play = [&](std::initializer_list<Frame> frames) {
        int frame = 0;
        for (const Frame& f : frames) {
            w.Step();
            SCOPED_TRACE(frame++);
            EXPECT_EQ(Input::GetMouseButton(0), f.held);
            EXPECT_EQ(Input::GetMouseButtonDown(0), f.down);
            EXPECT_EQ(Input::GetMouseButtonUp(0), f.up);
            EXPECT_EQ(Input::MousePosition(), f.at);
        }
    };
    play({Frame{true, true, false, Vector3(20, 700, 0)}, Frame{false, false, true, Vector3(600, 520, 0)},
          Frame{true, true, false, Vector3(600, 520, 0)}, Frame{false, false, true, Vector3(640, 500, 0)},
          Frame{false, false, false, Vector3(640, 500, 0)}});

    // A swipe inside one frame: pressed where it went down, held where it went, then released.
    Feed({E::MouseDown(0, Vector2(100, 100)), E::MouseMove(Vector2(150, 100)), E::MouseMove(Vector2(200, 100)),
          E::MouseUp(0, Vector2(200, 100))});
    play({Frame{true, true, false, Vector3(200, 520, 0)}, Frame{true, false, false, Vector3(400, 520, 0)},
          Frame{false, false, true, Vector3(400, 520, 0)}});

    // Another button's change shares the frame; a drag's motions after its press frame are not
    // delayed, nor a hover's.
    Feed({E::MouseDown(0, Vector2(5, 5)), E::MouseDown(1, Vector2(5, 5))});
    w.Step();
    EXPECT_TRUE(Input::GetMouseButton(0) && Input::GetMouseButton(1));
    Feed({E::MouseMove(Vector2(50, 5))});
    w.Step();
    EXPECT_EQ(Input::MousePosition(), Vector3(100, 710, 0));
    Feed({E::MouseUp(0, Vector2(50, 5)), E::MouseUp(1, Vector2(50, 5))});
    w.Step(2);
    Feed({E::MouseMove(Vector2(60, 5)), E::MouseMove(Vector2(70, 5))});
    w.Step();
    EXPECT_EQ(Input::MousePosition(), Vector3(140, 710, 0));
}

TEST_F(DesktopInputTest, ALeftClickPressesTheGuiButtonUnderIt) {
    auto* gui = SceneObject::Create("Gui")->AddComponent<OkButton>();
    w.Step(2);
    // gui coordinates run from the top left in pixels: window (50, 50) is pixel (100, 100).
    Feed({E::MouseDown(1, Vector2(50, 50)), E::MouseUp(1, Vector2(50, 50))});
    w.Step(2);
    EXPECT_EQ(gui->pressed, 0) << "only the primary button clicks";
    Feed({E::MouseDown(0, Vector2(5, 5)), E::MouseUp(0, Vector2(5, 5))});
    w.Step(2);
    EXPECT_EQ(gui->pressed, 0) << "a click beside the button";
    Feed({E::MouseDown(0, Vector2(50, 50))});
    w.Step();
    EXPECT_EQ(gui->pressed, 0) << "pressing is not yet a click";
    Feed({E::MouseUp(0, Vector2(50, 50))});
    w.Step(2);
    EXPECT_EQ(gui->pressed, 1);
}

// A square screen of 400 pixels shows in the 1280 by 720 drawable as 720 by 720 from pixel
// 280: 1.8 drawable pixels to a screen pixel, bars left and right.
TEST_F(DesktopInputTest, AtTheGamesOwnResolutionPointersReportTheScreensPixels) {
    auto* gui = SceneObject::Create("Gui")->AddComponent<OkButton>();
    desktop->SetScreenSize(Vector2(400, 400));
    Screen::SetResolution(400, 400);
    Feed({E::MouseMove(Vector2(320, 180)), E::Finger(E::Kind::FingerDown, 3, Vector2(0.5f, 0.5f))});
    w.Step();
    EXPECT_EQ(Input::MousePosition(), Vector3(200, 200, 0));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(200, 200));
    // Lifted, so that the mouse is the primary pointer again.
    Feed({E::Finger(E::Kind::FingerUp, 3, Vector2(0.5f, 0.5f)), E::MouseMove(Vector2(140, 0))});
    w.Step();
    EXPECT_EQ(Input::MousePosition(), Vector3(0, 400, 0)) << "the screen's top left corner";
    Feed({E::MouseMove(Vector2(10, 180))});
    w.Step();
    EXPECT_LT(Input::MousePosition().x, 0.0f) << "the bar lies outside the screen";

    // Window (50, 50) was on the button at the window's resolution; now it is in the bar.
    Feed({E::MouseDown(0, Vector2(50, 50)), E::MouseUp(0, Vector2(50, 50))});
    w.Step(2);
    EXPECT_EQ(gui->pressed, 0);
    // Screen pixel (100, 100) from the top left: drawable (460, 180), window (230, 90).
    Feed({E::MouseDown(0, Vector2(230, 90)), E::MouseUp(0, Vector2(230, 90))});
    w.Step(2);
    EXPECT_EQ(gui->pressed, 1);

    // A resolution set while the mouse rests moves its reported position with it; zero is
    // the drawable's own size again.
    desktop->SetScreenSize(Vector2(0, 0));
    w.Step();
    EXPECT_EQ(Input::MousePosition(), Vector3(460, 540, 0));
}

TEST_F(DesktopInputTest, KeysRepeatNoPressesAndFeedTheNamedAxesAndButtons) {
    Feed({E::Key(KeyCode::D, true), E::Key(KeyCode::W, true), E::Key(KeyCode::P, true)});
    w.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::D));
    EXPECT_EQ(Input::GetAxisRaw("MoveX"), 1.0f);
    EXPECT_EQ(Input::GetAxisRaw("MoveY"), 1.0f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f) << "WASD drive only the Move axes";
    EXPECT_TRUE(Input::GetButtonDown("Pause"));

    // The toolkit repeats a held key's key-down: still held, no new press.
    Feed({E::Key(KeyCode::D, true), E::Key(KeyCode::LeftArrow, true), E::Key(KeyCode::Escape, true)});
    w.Step();
    EXPECT_TRUE(Input::GetKey(KeyCode::D));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::D));
    EXPECT_TRUE(Input::GetButton("Pause"));
    EXPECT_TRUE(Input::GetButtonDown("Pause")) << "Escape went down: a press of the same button";
    // Right by D and left by the arrow: the two entries of the axis each read their own keys.
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
    EXPECT_NE(Input::GetAxisRaw("MoveX"), 0.0f);

    Feed({E::Key(KeyCode::D, false), E::Key(KeyCode::P, false), E::Key(KeyCode::Escape, false),
          E::Key(KeyCode::LeftArrow, false), E::Key(KeyCode::W, false), E::Key(KeyCode::None, true)});
    w.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::D));
    EXPECT_TRUE(Input::GetButtonUp("Pause"));
    EXPECT_EQ(Input::GetAxisRaw("MoveX"), 0.0f);

    Feed({E::Key(KeyCode::PageDown, true), E::Key(KeyCode::F11, true), E::Key(KeyCode::End, true)});
    w.Step();
    EXPECT_TRUE(Input::GetKey("page down"));
    EXPECT_TRUE(Input::GetKey("f11"));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::End));
}

TEST_F(DesktopInputTest, FireIsTheLeftButtonOrTheGamepadsA) {
    Feed({E::MouseDown(0, Vector2(10, 10))});
    w.Step();
    EXPECT_TRUE(Input::GetButtonDown("Fire"));
    EXPECT_EQ(Input::GetAxis("Fire"), 1.0f);
    Feed({E::MouseUp(0, Vector2(10, 10)), E::GamepadButton(E::GamepadA, true)});
    w.Step();
    EXPECT_TRUE(Input::GetButton("Fire"));
    EXPECT_TRUE(Input::GetButtonDown("Fire")) << "A went down";
    EXPECT_EQ(Input::GetAxis("Fire"), 1.0f);
    Feed({E::GamepadButton(E::GamepadA, false), E::GamepadButton(3, true)});
    w.Step();
    EXPECT_TRUE(Input::GetButtonUp("Fire"));
    EXPECT_EQ(Input::GetAxis("Fire"), 0.0f);
}

TEST_F(DesktopInputTest, TheLeftStickFeedsTheJoystickAxesUpPositive) {
    struct Case {
        float x, y, moveJoyX, moveJoyY;
    };
    for (const Case& c : {Case{0.5f, -0.8f, 0.5f, 0.8f}, Case{-1.0f, 1.0f, -1.0f, -1.0f},
                          Case{0.1f, -0.05f, 0.0f, 0.0f} /* inside the dead zone */}) {
        Feed({E::Axis(E::Stick::LeftX, c.x), E::Axis(E::Stick::LeftY, c.y)});
        w.Step();
        EXPECT_FLOAT_EQ(Input::GetAxis("MoveJoyX"), c.moveJoyX) << c.x;
        EXPECT_FLOAT_EQ(Input::GetAxis("MoveJoyY"), c.moveJoyY) << c.y;
    }
    // A key of the same axis name wins over the stick; the stick's value holds without events.
    Feed({E::Axis(E::Stick::LeftX, 0.6f)});
    w.Step(3);
    EXPECT_FLOAT_EQ(Input::GetAxis("MoveJoyX"), 0.6f);
    EXPECT_EQ(Input::GetAxis("MoveX"), 0.0f) << "the stick is not the keyboard's Move axis";
}

TEST_F(DesktopInputTest, WheelStepsAddUpWithinAFrame) {
    Feed({E::Wheel(Vector2(0, 1)), E::Wheel(Vector2(0, 2)), E::Wheel(Vector2(-1, 0))});
    w.Step();
    EXPECT_EQ(Input::MouseScrollDelta(), Vector2(-1, 3));
    w.Step();
    EXPECT_EQ(Input::MouseScrollDelta(), Vector2(0, 0));
}

TEST_F(DesktopInputTest, FingersAreTouchesWithSmallIdsInTheOrderTheyWentDown) {
    Feed({E::Finger(E::Kind::FingerDown, 90001, Vector2(0.25f, 0.5f)),
          E::Finger(E::Kind::FingerDown, 17, Vector2(0.75f, 0.25f))});
    w.Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(320, 360));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(960, 540));
    EXPECT_FALSE(Input::GetMouseButton(0)) << "a finger is no mouse";

    Feed({E::Finger(E::Kind::FingerMotion, 90001, Vector2(0.5f, 0.5f)),
          E::Finger(E::Kind::FingerMotion, 5, Vector2(0.1f, 0.1f)) /* never down: dropped */});
    w.Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(320, 0));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);

    // The first finger lifts and, in the same frame, another goes down: it may not take the
    // lifted finger's id while that one still reports its end.
    Feed({E::Finger(E::Kind::FingerUp, 90001, Vector2(0.5f, 0.5f)),
          E::Finger(E::Kind::FingerDown, 23, Vector2(0.5f, 0.75f))});
    w.Step();
    ASSERT_EQ(Input::TouchCount(), 3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(2).fingerId, 2);
    w.Step();
    ASSERT_EQ(Input::TouchCount(), 2);

    // A touch quicker than a frame is a tap: it begins and ends in one report.
    Feed({E::Finger(E::Kind::FingerUp, 17, Vector2(0.75f, 0.25f)),
          E::Finger(E::Kind::FingerUp, 23, Vector2(0.5f, 0.75f))});
    w.Step(2);
    Feed(
        {E::Finger(E::Kind::FingerDown, 4, Vector2(0.5f, 0.5f)), E::Finger(E::Kind::FingerUp, 4, Vector2(0.5f, 0.5f))});
    w.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(DesktopInputTest, LosingFocusReleasesEverythingHeld) {
    Feed({E::Key(KeyCode::Space, true), E::MouseDown(0, Vector2(3, 3)),
          E::Finger(E::Kind::FingerDown, 8, Vector2(0.5f, 0.5f)), E::Axis(E::Stick::LeftX, 0.9f)});
    w.Step();
    desktop->ReleaseAll();
    w.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetAxis("MoveJoyX"), 0.0f);
    Feed({E::Key(KeyCode::Space, false)});  // the release that arrives after focus came back
    w.Step();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
}

TEST(KeyCodeTest, EveryKeyHasItsOwnName) {
    std::set<std::string> names;
    for (int i = 1; i < KeyCodeCount; ++i) {
        const auto key = static_cast<KeyCode>(i);
        const std::string name(KeyName(key));
        ASSERT_FALSE(name.empty()) << i;
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(KeyFromName(name), key) << name;
    }
    EXPECT_EQ(KeyFromName("Page Up"), KeyCode::PageUp);
    EXPECT_EQ(KeyFromName("joystick button 0"), KeyCode::JoystickButton0);
}
