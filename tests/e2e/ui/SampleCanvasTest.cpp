// The sample canvas of the rail scene, used as a player would and captured over the scene.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "foundation/stagecore/input/AsyncInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/RenderTarget.h"
#include "platform/scene/Texture.h"
#include "platform/testing/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Widgets.h"

using namespace Platform;

namespace {

// A target in the scene as the game's targets are reached: by a press on its collider and by a
// tap of the gesture input.
class Target : public Behaviour, public Thornquill::StageCore::Input::IAsyncInputReceiver {
public:
    // Nothing resets these counters, so the test reads them before each case and compares the
    // difference.
    int presses = 0, taps = 0;
    void OnPointerDown(PointerEventData&) override { ++presses; }
    // Ignores the position: a gesture tap anywhere on the screen counts, whether or not it lies
    // over the collider.
    void OnAsyncTouch(Vector2) override { ++taps; }
    void OnAsyncShape(const std::vector<Thornquill::StageCore::Input::Shapes::ShapeKind>&,
                      const std::vector<Vector2>&) override {}
};

TEST(SampleCanvasTest, AClickOnTheButtonPressesItAndNothingInTheSceneBehindIt) {
    Testing::World w;
    ASSERT_TRUE(w.LoadScene("rail_test"));
    SceneObject* target = SceneObject::Create("Target");
    target->AddComponent<BoxCollider>()->SetSize(Vector3(1.0f));
    auto* heard = target->AddComponent<Target>();
    // Needed for the taps alone; presses arrive through the collider without any registration.
    Thornquill::StageCore::Input::AsyncInput::RegisterGestureReceiver(heard);
    w.Step();
    const Vector2 button = *UI::EventSystem::ScreenCenterOf(*SceneObject::Find("SampleCanvas/Panel/Button"));
    const Vector2 beside(static_cast<float>(Screen::Width()) * 0.9f, button.y);  // no widget there
    // Makes sure that the cases beside the button are what they claim: a widget at this point
    // would take the press and the target would hear nothing.
    ASSERT_EQ(UI::EventSystem::HandlerAt(beside), nullptr);

    enum class By { Touch, Mouse };
    struct Case {
        By by;
        bool onButton;
    };
    // The cases beside the button prove that the target can be reached at all; without them, its
    // silence behind the button would prove nothing.
    for (const Case c :
         {Case{By::Touch, false}, Case{By::Touch, true}, Case{By::Mouse, false}, Case{By::Mouse, true}}) {
        SCOPED_TRACE(testing::Message() << (c.by == By::Touch ? "touch" : "mouse")
                                        << (c.onButton ? " on the button" : " beside it"));
        const Vector2 at = c.onButton ? button : beside;
        // The target sits right in front of the camera under the pointer.
        const Ray ray = Camera::Main()->ScreenPointToRay(Vector3(at, 0.0f));
        // Three units along the pointer's ray, where the box of size 1 lies under the pointer.
        // This holds for the button cases too, so a press that got through the button would hit
        // the target.
        target->GetTransform()->SetPosition(ray.origin + ray.direction * 3.0f);
        const int clicks = w.CountLogs("Sample canvas: button clicked"), presses = heard->presses, taps = heard->taps;
        if (c.by == By::Touch) {
            w.TapScreen(at);
        } else {
            w.Input().MouseMove(at);
            // Press and release fall into separate steps, so the input sees them in two different
            // frames, as with a real click.
            w.Input().MouseDown(0);
            w.Step();
            w.Input().MouseUp(0);
            w.Step();
        }
        EXPECT_EQ(w.CountLogs("Sample canvas: button clicked") - clicks, c.onButton ? 1 : 0);
        EXPECT_EQ(heard->presses - presses, c.onButton ? 0 : 1);
        // A mouse click counts as a tap as well as a touch does. As the receiver takes taps at any
        // position, a count of 0 means that the button kept the tap from it.
        EXPECT_EQ(heard->taps - taps, c.onButton ? 0 : 1);
    }
}

TEST(SampleCanvasTest, TheRailSceneShowsATextAnImageAButtonAndASlider) {
    Testing::World w;
    // Fixed before the scene is loaded, because the pixel read at x = 900 below relies on a width
    // of 960.
    Screen::SetResolution(960, 540);
    ASSERT_TRUE(w.LoadScene("rail_test"));
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(w.Errors().empty()) << w.Errors().front();
    auto* title = SceneObject::Find("SampleCanvas/Panel/Title")->GetComponent<UI::Text>();
    EXPECT_NE(title->Layout().plainText.find("Grüße"), std::string::npos);
    EXPECT_EQ(title->LineCount(), 2);
    auto* badge = SceneObject::Find("SampleCanvas/Panel/Badge")->GetComponent<UI::Image>();
    ASSERT_TRUE(badge->sprite);
    EXPECT_EQ(badge->sprite->GetRect(), Rect(0, 0, 64, 64));

    EXPECT_TRUE(w.Press("SampleCanvas/Panel/Button"));
    EXPECT_EQ(w.CountLogs("Sample canvas: button clicked"), 1);
    auto* slider = SceneObject::Find("SampleCanvas/Panel/Slider")->GetComponent<UI::Slider>();
    const auto corners = SceneObject::Find("SampleCanvas/Panel/Slider")->GetComponent<UI::RectTransform>()->GetWorldCorners();
    // Corners 0 and 3 span the slider's width, so the drag ends a fifth of the way along: for a
    // slider from x = 100 to 300 that is x = 140, and the value read is 0.2.
    w.Drag("SampleCanvas/Panel/Slider", Vector2(corners[0].x + (corners[3].x - corners[0].x) * 0.2f, corners[0].y + 5));
    EXPECT_NEAR(slider->Value(), 0.2f, 0.01f);

    // Over the scene: a camera looking at nothing clears to its colour; the canvas lies over it.
    Camera* camera = Camera::Main() ? Camera::Main() : w.CreateMainCamera();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0.1f, 0.1f, 0.1f, 1);
    // Drawn explicitly, so that the screen buffer holds the new clear colour when the pixels are
    // read.
    camera->Render();
    auto screen = RenderTarget::ScreenBuffer();
    auto pixelAt = [&](const char* path) {
        // Corners 0 and 2 lie diagonally opposite, so their mean is the centre of the widget.
        const auto c = SceneObject::Find(path)->GetComponent<UI::RectTransform>()->GetWorldCorners();
        return screen->GetPixel(static_cast<int>((c[0].x + c[2].x) / 2), static_cast<int>((c[0].y + c[2].y) / 2));
    };
    const Color32 button = pixelAt("SampleCanvas/Panel/Button/Label");
    EXPECT_GT(button.b, 150);  // the button's blue (its label sits in the middle, thin strokes aside)
    const Color32 far = screen->GetPixel(900, screen->Height() - 20);  // right of the panel, above the horizon: the sky
    // The clear colour of 0.1 gives 0.1 * 255 = 25.5, rounded to 26.
    EXPECT_NEAR(far.r, 26, 3);
    const Color32 badgeCentre = pixelAt("SampleCanvas/Panel/Badge");
    EXPECT_GT(badgeCentre.r, 200);  // the gold diamond
    EXPECT_GT(badgeCentre.g, 140);

    // Optional output that no check depends on. The directory has to exist already: the stream
    // does not create it, and a failed write goes unreported.
    if (const char* dir = std::getenv("VELKORIA_CAPTURE_DIR")) {
        // Takes the buffer's own size, so that the copied pixels fill the texture exactly.
        Texture shot(screen->Width(), screen->Height(), TextureFormat::RGBA32, false);
        shot.SetPixels32(screen->ColorBuffer());
        auto png = shot.EncodeToPNG();
        std::ofstream(std::string(dir) + "/rail_sample_canvas.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
}

}  // namespace
