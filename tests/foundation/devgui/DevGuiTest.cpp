/*
 * Tests the immediate-mode GUI helpers by drawing them in a simulated world and reading back what
 * was drawn. A test hands Show a drawing function, advances the world with Step and then queries
 * GuiSystem for labels, buttons, sliders and their rectangles. Button presses and slider drags are
 * issued between steps, and their effect is read after the following Step. Widget state lives in
 * local variables that the drawing function captures by reference, so it lasts from one step to
 * the next. The style test needs no world and compares the styles with the current skin.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/stagecore/devgui/GUIExtensions.h"
#include "foundation/stagecore/devgui/GUIStyles.h"
#include "platform/core/SceneObject.h"
#include "platform/testing/World.h"
#include "platform/ui/imgui/Gui.h"
#include "platform/ui/imgui/GuiLayout.h"
#include "platform/ui/imgui/GuiSystem.h"

using namespace Platform;
using Platform::Testing::World;
using Thornquill::StageCore::GUI::GUIExtensions;
using Thornquill::StageCore::GUI::GUIStyles;

namespace {

class Panel : public Behaviour {
public:
    std::function<void()> draw;
    void OnImmediateGui() override {
        // The component exists before Show has assigned its function, and calling an empty
        // std::function would throw.
        if (draw) draw();
    }
};

struct GuiWorld : World {
    // What the function captures by reference must outlive the steps, since it is called again
    // while the world runs.
    void Show(std::function<void()> draw) { SceneObject::Create("Panel")->AddComponent<Panel>()->draw = std::move(draw); }
};

std::string RowText(size_t i) { return "Row " + std::to_string(i); }

}  // namespace

TEST(FastScrollViewTest, DrawsTheRowsThatFillTheViewAndStandsInForTheRest) {
    // rows holds the row heights, scroll the vertical offset and height the height of the view.
    // drawn lists the row numbers for which AddHeight must return true.
    struct Case {
        const char* name;
        std::vector<float> rows;
        float scroll, height;
        std::vector<size_t> drawn;
        float contentHeight;  // space above + drawn rows + space below
    };
    const std::vector<float> even(10, 20.0f);
    // A row is drawn once its lower edge reaches the offset, and drawing goes on until the drawn
    // rows fill the view. The space above equals the offset itself, not the sum of the skipped
    // rows. With offset 30 and height 100, row 0 ends at 20 and is skipped, rows 1 to 5 add up to
    // 100, and rows 6 to 9 leave 80 below, so the content is 30 + 100 + 80 = 210. In the mixed
    // case it is 55 + 50 + 100 = 205.
    const Case cases[] = {
        {"exact fill draws no extra rows", even, 0, 100, {0, 1, 2, 3, 4}, 200},
        {"the row that overfills is drawn", even, 0, 90, {0, 1, 2, 3, 4}, 200},
        {"rows above are only counted", even, 30, 100, {1, 2, 3, 4, 5}, 210},
        {"a view never filled leaves nothing below", even, 0, 1000, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 200},
        {"a row ending at the offset counts as visible", even, 40, 100, {1, 2, 3, 4, 5}, 220},
        {"mixed heights", {50, 10, 10, 30, 100}, 55, 40, {1, 2, 3}, 205},
        {"offset past the content", even, 500, 100, {}, 500},
    };
    GuiWorld w;
    GuiStyle rowStyle;  // no margins, so the content height is exactly the rows and spaces
    // The drawing function dereferences this, so it has to be set before the world is stepped.
    const Case* current = nullptr;
    w.Show([&] {
        GUIExtensions::BeginFastScrollView(Vector2(0.0f, current->scroll), current->height);
        // AddHeight is called for skipped rows too, because their heights feed the spaces that
        // stand in for them. Leaving out the call for a hidden row would change the content
        // height.
        for (size_t i = 0; i < current->rows.size(); ++i)
            if (GUIExtensions::AddHeight(current->rows[i]))
                GuiLayout::Label(RowText(i), rowStyle, {GuiLayout::Height(current->rows[i])});
        GUIExtensions::EndFastScrollView();
    });
    for (const Case& c : cases) {
        current = &c;
        w.Step();
        std::vector<size_t> drawn;
        for (size_t i = 0; i < c.rows.size(); ++i)
            if (GuiSystem::HasLabel(RowText(i))) drawn.push_back(i);
        EXPECT_EQ(drawn, c.drawn) << c.name;
        const GuiDrawRecord* view = GuiSystem::Find(GuiDrawKind::ScrollView, "");
        ASSERT_NE(view, nullptr);
        EXPECT_FLOAT_EQ(view->contentSize.y, c.contentHeight) << c.name;
    }
    EXPECT_TRUE(w.Errors().empty());
}

TEST(ExpandableTest, PlusOpensAndMinusClosesTheSection) {
    GuiWorld w;
    bool open = false;
    const Rect target(400, 10, 20, 20);
    w.Show([&] {
        // The caller owns the open flag: each helper takes it and returns the new state, which has
        // to be stored again for the next pass.
        open = GUIExtensions::StartExpandable(target, open);
        if (open) {
            GuiLayout::Label("Inside");
            // The closing half is called only while the section is open, so the minus button
            // exists only then.
            open = GUIExtensions::EndExpandable(target, open);
        }
    });
    w.Step();
    EXPECT_FALSE(GuiSystem::HasLabel("Inside"));
    ASSERT_NE(GuiSystem::Find(GuiDrawKind::Button, "+"), nullptr);
    EXPECT_EQ(GuiSystem::Find(GuiDrawKind::Button, "+")->rect, target);
    // A step without a press must not change the state. The same is checked again below with the
    // section open.
    w.Step();
    EXPECT_FALSE(open);

    ASSERT_TRUE(GuiSystem::PressButton("+"));
    w.Step();
    EXPECT_TRUE(open);
    EXPECT_TRUE(GuiSystem::HasLabel("Inside"));
    // The two buttons replace each other, so an open section must not show the plus as well.
    EXPECT_EQ(GuiSystem::Find(GuiDrawKind::Button, "+"), nullptr);
    ASSERT_NE(GuiSystem::Find(GuiDrawKind::Button, "-"), nullptr);
    w.Step();
    EXPECT_TRUE(open);

    ASSERT_TRUE(GuiSystem::PressButton("-"));
    w.Step();
    EXPECT_FALSE(open);
    // The label is drawn before EndExpandable can report the press. Its absence after a single
    // Step means that the records come from a pass that already ran with the section closed.
    EXPECT_FALSE(GuiSystem::HasLabel("Inside"));
    EXPECT_NE(GuiSystem::Find(GuiDrawKind::Button, "+"), nullptr);
    EXPECT_TRUE(w.Errors().empty());
}

TEST(DevSliderTest, LabelsTheRangeAndReportsOnlyRealChanges) {
    GuiWorld w;
    float value = 3.0f;
    int changes = 0;
    w.Show([&] {
        // Starts as true on purpose: the count stays at 0 only if Slider writes false when nothing
        // has changed.
        bool changed = true;
        value = GUIExtensions::Slider("Speed", "slow", "fast", value, changed, 0.0f, 10.0f);
        if (changed) ++changes;
    });
    w.Step();
    // The helper adds the colon and the space to the caption it is given.
    EXPECT_TRUE(GuiSystem::HasLabel("Speed: "));
    const GuiDrawRecord* slow = GuiSystem::Find(GuiDrawKind::Label, "slow");
    const GuiDrawRecord* fast = GuiSystem::Find(GuiDrawKind::Label, "fast");
    const GuiDrawRecord* slider = GuiSystem::Find(GuiDrawKind::HorizontalSlider, "");
    // These pointers are dereferenced below, so the test has to stop here if one of the three was
    // not drawn.
    ASSERT_TRUE(slow && fast && slider);
    EXPECT_EQ(slow->style.fontSize, 10);
    EXPECT_EQ(fast->style.fontStyle, FontStyle::Italic);
    EXPECT_EQ(slider->value, 3.0f);
    EXPECT_EQ(slider->minValue, 0.0f);
    EXPECT_EQ(slider->maxValue, 10.0f);
    // The range labels sit at the two ends of the slider, on one row above it.
    EXPECT_NEAR(slow->rect.x, slider->rect.x, 0.5f);
    EXPECT_NEAR(fast->rect.xMax(), slider->rect.xMax(), 0.5f);
    EXPECT_EQ(slow->rect.y, fast->rect.y);
    EXPECT_LT(slow->rect.yMax(), slider->rect.y);
    EXPECT_EQ(changes, 0);

    ASSERT_TRUE(GuiSystem::DragSlider(0, 7.5f));
    w.Step();
    EXPECT_NEAR(value, 7.5f, 1e-4f);
    EXPECT_EQ(changes, 1);

    // Less than the tolerance: no change, and the old value stays exactly.
    const float before = value;
    // A drag of 0.0004 must be ignored and one of 0.002 must count, so the tolerance lies between
    // them. Both start from the same stored value, because the ignored drag leaves it untouched.
    ASSERT_TRUE(GuiSystem::DragSlider(0, before + 0.0004f));
    w.Step();
    EXPECT_EQ(value, before);
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(GuiSystem::DragSlider(0, before + 0.002f));
    w.Step();
    EXPECT_NEAR(value, before + 0.002f, 1e-4f);
    EXPECT_EQ(changes, 2);
}

TEST(GuiStylesTest, CopiesTheSkinStylesWithTheirOwnLook) {
    const GuiSkin& skin = Gui::Skin();
    const Color yellow(1.0f, 0.92f, 0.016f, 1.0f), red(1, 0, 0, 1), black(0, 0, 0, 1);
    // Takes channels from 0 to 255 and scales them to the 0 to 1 range of Color, with full
    // opacity.
    auto rgb = [](int r, int g, int b) { return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); };
    EXPECT_EQ(GUIStyles::Color2, rgb(255, 147, 17));
    EXPECT_EQ(GUIStyles::LogButtonSelectedColor, rgb(0, 0, 255));

    // base is the style that the tested one was copied from, and normal is the text colour
    // expected in the normal state. A font size of 0 is what the skin's own label carries, so it
    // stands for a size that was not set.
    struct Case {
        const char* name;
        const GuiStyle& style;
        const GuiStyle& base;
        FontStyle fontStyle;
        int fontSize;
        Color normal;
    } cases[] = {
        {"SmallCaptionLabel", GUIStyles::SmallCaptionLabel(), skin.label, FontStyle::Italic, 10, skin.label.normal.textColor},
        {"MinValueLabel", GUIStyles::MinValueLabel(), skin.label, FontStyle::Italic, 10, rgb(117, 129, 148)},
        {"MaxValueLabel", GUIStyles::MaxValueLabel(), skin.label, FontStyle::Italic, 10, rgb(231, 76, 60)},
        {"WarningButton", GUIStyles::WarningButton(), GUIStyles::LogButton(), FontStyle::Normal, 0, yellow},
        {"ErrorButton", GUIStyles::ErrorButton(), GUIStyles::LogButton(), FontStyle::Normal, 0, red},
        {"GlobalButton", GUIStyles::GlobalButton(), skin.button, FontStyle::Bold, 0, rgb(231, 76, 60)},
        {"CaptionLabel1", GUIStyles::CaptionLabel1(), skin.label, FontStyle::Bold, 0, rgb(100, 100, 100)},
        {"InfoLabel", GUIStyles::InfoLabel(), skin.label, FontStyle::Normal, 10, rgb(150, 150, 150)},
        {"WarningLabel", GUIStyles::WarningLabel(), skin.label, FontStyle::Bold, 10, yellow},
        {"ErrorLabel", GUIStyles::ErrorLabel(), skin.label, FontStyle::Bold, 10, red},
        {"BoldLabel", GUIStyles::BoldLabel(), skin.label, FontStyle::Bold, 10, black},
        {"CaptionLabel", GUIStyles::CaptionLabel(), skin.label, FontStyle::Normal, 12, skin.label.normal.textColor},
        {"BigInfoLabel", GUIStyles::BigInfoLabel(), skin.label, FontStyle::Bold, 14, rgb(153, 102, 0)},
    };
    // The warning and error buttons are compared with LogButton rather than with the skin's
    // button, since they take over its margin and left alignment.
    for (const Case& c : cases) {
        EXPECT_EQ(c.style.fontStyle, c.fontStyle) << c.name;
        EXPECT_EQ(c.style.fontSize, c.fontSize) << c.name;
        EXPECT_EQ(c.style.normal.textColor, c.normal) << c.name;
        // Only the normal state is tinted; the rest and the spacing come from the copied style.
        EXPECT_EQ(c.style.hover, c.base.hover) << c.name;
        EXPECT_EQ(c.style.onNormal, c.base.onNormal) << c.name;
        EXPECT_EQ(c.style.margin, c.base.margin) << c.name;
        EXPECT_EQ(c.style.alignment, c.base.alignment) << c.name;
    }

    const struct {
        const char* name;
        const GuiStyle& style;
        Color color;
    } toggles[] = {{"NormalToggle", GUIStyles::NormalToggle(), rgb(100, 100, 100)},
                   {"DefaultToggle", GUIStyles::DefaultToggle(), black},
                   {"WarningToggle", GUIStyles::WarningToggle(), yellow},
                   {"ErrorToggle", GUIStyles::ErrorToggle(), red}};
    for (const auto& t : toggles) {
        EXPECT_EQ(t.style.fontSize, 10) << t.name;
        EXPECT_EQ(t.style.padding, skin.toggle.padding) << t.name;
        // A toggle changes state when it is hovered, pressed, focused or switched on. The colour
        // has to be set in each of the eight states, or the text would change colour as the user
        // works with it.
        for (const GuiStyleState* s : {&t.style.normal, &t.style.hover, &t.style.active, &t.style.focused,
                                       &t.style.onNormal, &t.style.onHover, &t.style.onActive, &t.style.onFocused})
            EXPECT_EQ(s->textColor, t.color) << t.name;
    }

    const GuiStyle& log = GUIStyles::LogButton();
    // Only the first of the four offsets is set, for the margin and for the padding. The others
    // are 0.
    EXPECT_EQ(log.margin, RectOffset(1, 0, 0, 0));
    EXPECT_EQ(log.padding, RectOffset(5, 0, 0, 0));
    EXPECT_EQ(log.alignment, TextAnchor::MiddleLeft);
    EXPECT_EQ(log.normal, skin.button.normal);
    EXPECT_EQ(GUIStyles::PopupNoBorder().margin, RectOffset());
    EXPECT_EQ(GUIStyles::PopupNoBorder().padding, RectOffset());
    // Margin and padding are cleared, while the alignment still comes from the window style of the
    // skin.
    EXPECT_EQ(GUIStyles::PopupNoBorder().alignment, skin.window.alignment);
    // The skin itself is left as it was.
    EXPECT_EQ(skin.label.fontSize, 0);
    // A freshly made default skin serves as the reference, because skin refers to the live one and
    // would show a stray write on both sides of the comparison.
    EXPECT_EQ(skin.button.margin, GuiSkin::MakeDefault().button.margin);
    // Sizes follow: a 14 bold caption is taller and wider than a 10 italic one.
    EXPECT_GT(GUIStyles::BigInfoLabel().CalcSize("Level").x, GUIStyles::SmallCaptionLabel().CalcSize("Level").x);
}
