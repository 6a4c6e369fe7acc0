// Sliced images keep their border at any size, and a widget shows a picture for each state:
// hovered by the mouse, pressed, disabled. Read back from captures.
#include <gtest/gtest.h>

#include <functional>

#include "platform/scene/RenderTarget.h"
#include "platform/scene/Texture.h"
#include "tests/platform/ui/UiFixture.h"

using namespace UiTest;
using Platform::Testing::World;

namespace {

bool Near(Color32 a, Color32 b, int tolerance = 8) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
const Color32 c_background{0, 0, 255, 255};

// 24 px: a red border 8 px wide round a green middle, its 4 px corner blocks transparent.
std::shared_ptr<Texture> BorderedTexture() {
    auto t = std::make_shared<Texture>(24, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const bool corner = (x < 4 || x >= 20) && (y < 4 || y >= 20);
            const bool border = x < 8 || x >= 16 || y < 8 || y >= 16;
            t->SetPixel(x, y, corner ? Color(0, 0, 0, 0) : border ? Color(1, 0, 0, 1) : Color(0, 1, 0, 1));
        }
    t->Apply();
    return t;
}

std::shared_ptr<Texture> Plain(Color c) {
    auto t = std::make_shared<Texture>(4, 4);
    t->SetPixels(std::vector<Color>(16, c));
    t->Apply();
    return t;
}

// A camera clearing to blue into a 200 by 100 target, with a canvas of one unit a pixel.
struct Capture {
    World world;
    Camera* camera;
    std::shared_ptr<RenderTarget> target = std::make_shared<RenderTarget>(200, 100, 24);
    SceneObject* canvas;
    Capture() {
        SceneObject* o = SceneObject::Create("Camera");
        camera = o->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color(0, 0, 1, 1);
        camera->targetTexture = target;
        canvas = CameraCanvas(camera);
    }
    Color32 At(int x, int y) {
        camera->Render();
        return target->GetPixel(x, y);
    }
};

}  // namespace

TEST(SkinTest, ASlicedImageKeepsItsBorderAndCornersAtAnySize) {
    Capture c;
    SceneObject* o = nullptr;
    // Lower left corner at (20, 10).
    RectTransform* rt = Element("Panel", c.canvas, {0, 0}, {0, 0}, {0, 0}, {20, 10}, {160, 80}, &o);
    auto* image = o->AddComponent<Image>();
    image->sprite = Sprite::Create(BorderedTexture(), Rect(0, 0, 24, 24), Vector2(0.5f), 100.0f, Vector4(8.0f));
    ASSERT_NE(image->sprite, nullptr);
    image->type = ImageType::Sliced;

    struct Size {
        Vector2 size;
        int border;  // canvas units each border takes
    };
    for (const Size& s : {Size{{160, 80}, 8}, Size{{40, 30}, 8}, Size{{10, 8}, 4}}) {
        rt->sizeDelta = s.size;
        const int x0 = 20, y0 = 10, x1 = 20 + int(s.size.x), y1 = 10 + int(s.size.y);
        SCOPED_TRACE(testing::Message() << s.size.x << " x " << s.size.y);
        EXPECT_TRUE(Near(c.At(x0, y0), c_background));          // the transparent corner
        EXPECT_TRUE(Near(c.At(x1 - 1, y1 - 1), c_background));
        EXPECT_TRUE(Near(c.At(x0 - 2, y0 + 4), c_background));  // nothing drawn outside the rect
        EXPECT_TRUE(Near(c.At(x1 + 1, y1 - 4), c_background));
        // The border stays its width beside each edge; only the middle stretches.
        EXPECT_TRUE(Near(c.At(x0 + s.border / 2, (y0 + y1) / 2), {255, 0, 0, 255}));
        EXPECT_TRUE(Near(c.At((x0 + x1) / 2, y1 - 1 - s.border / 2), {255, 0, 0, 255}));
        if (s.size.x > 2 * s.border + 4 && s.size.y > 2 * s.border + 4) {
            EXPECT_TRUE(Near(c.At(x0 + s.border + (x1 - x0 - 2 * s.border) / 4, (y0 + y1) / 2), {0, 255, 0, 255}));
            EXPECT_TRUE(Near(c.At((x0 + x1) / 2, (y0 + y1) / 2), {0, 255, 0, 255}));
        }
    }

    // A sprite without a border is drawn whole, stretched.
    image->sprite = Sprite::Create(BorderedTexture(), Rect(0, 0, 24, 24));
    rt->sizeDelta = Vector2(160, 80);
    EXPECT_TRUE(Near(c.At(20 + 20, 50), {255, 0, 0, 255}));  // a third of 24 px is the border
}

TEST(SkinTest, ABorderThatDoesNotFitItsSpriteIsDroppedWithAnError) {
    World w;
    for (Vector4 border : {Vector4(-1, 0, 0, 0), Vector4(13, 0, 12, 0), Vector4(0, 20, 0, 5)}) {
        auto s = Sprite::Create(BorderedTexture(), Rect(0, 0, 24, 24), Vector2(0.5f), 100.0f, border);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Border(), Vector4(0.0f));
    }
    int told = 0;
    for (const auto& entry : w.Logs()) told += entry.message.find("the border does not fit") != std::string::npos;
    EXPECT_EQ(told, 3);
}

TEST(SkinTest, AButtonShowsThePictureOfItsStateAndOnlyAMouseHoversIt) {
    Capture c;
    Screen::SetResolution(200, 100);
    Button* button = MakeButton("Button", c.canvas, {0, 0}, {100, 60});
    auto* image = button->GetComponent<Image>();
    auto sprite = [](Color col) { return Sprite::Create(Plain(col), Rect(0, 0, 4, 4)); };
    image->sprite = sprite(Color(0, 1, 0, 1));
    button->spriteState.highlightedSprite = sprite(Color(1, 1, 0, 1));
    button->spriteState.pressedSprite = sprite(Color(1, 0, 0, 1));
    button->spriteState.disabledSprite = sprite(Color(0.5f, 0.5f, 0.5f, 1));
    button->colors = ColorBlock{Color::White(), Color::White(), Color::White(), Color::White()};
    int clicks = 0;
    button->OnClick().AddListener([&] { ++clicks; });
    auto& input = c.world.Input();
    const Vector2 over(100, 50), beside(10, 50);

    struct Step {
        std::function<void()> act;
        SelectionState state;
        Color32 shown;
    };
    const Step steps[] = {
        {[] {}, SelectionState::Normal, {0, 255, 0, 255}},
        {[&] { input.MouseMove(over); }, SelectionState::Highlighted, {255, 255, 0, 255}},
        {[&] { input.MouseMove(beside); }, SelectionState::Normal, {0, 255, 0, 255}},
        // A finger on the button presses it but leaves no hover behind.
        {[&] { c.world.TapScreen(over); }, SelectionState::Normal, {0, 255, 0, 255}},
        {[&] { input.MouseMove(over); }, SelectionState::Highlighted, {255, 255, 0, 255}},
        {[&] { input.MouseDown(); }, SelectionState::Pressed, {255, 0, 0, 255}},
        {[&] { input.MouseUp(); }, SelectionState::Highlighted, {255, 255, 0, 255}},
        {[&] { input.MouseMove(beside); }, SelectionState::Normal, {0, 255, 0, 255}},
        {[&] {
             input.MouseMove(over);
             button->SetInteractable(false);
         },
         SelectionState::Disabled, {128, 128, 128, 255}},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "step " << i++);
        s.act();
        c.world.Step();
        EXPECT_EQ(button->CurrentSelectionState(), s.state);
        EXPECT_TRUE(Near(c.At(100, 50), s.shown));
    }
    EXPECT_EQ(clicks, 2);  // the tap and the mouse click
}
