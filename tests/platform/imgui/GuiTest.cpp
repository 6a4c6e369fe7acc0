/*
 * Checks the immediate-mode GUI from text measurement up to simulated clicks, drags and scrolling.
 * Style tests call GuiStyle directly. The others hand a lambda to AddGuiPanel, let World::Step run
 * it, and then read what was drawn from GuiSystem's draw records or from variables the lambda
 * captured. Simulated input is queued against the controls of the last drawn frame and reaches the
 * panel code in the following Step, so a test must step once before it can press anything and once
 * more to see the result.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/runtime/Screen.h"
#include "platform/testing/World.h"
#include "platform/ui/imgui/Gui.h"
#include "platform/ui/imgui/GuiFont.h"
#include "platform/ui/imgui/GuiLayout.h"
#include "platform/ui/imgui/GuiSystem.h"
#include "tests/support/GuiPanel.h"

using namespace Platform;
using Platform::Testing::World;

namespace {

using Panel = TestSupport::GuiPanel;
using TestSupport::AddGuiPanel;

using GuiWorld = World;

// Throws instead of returning null, so a control that was not drawn fails the test with its text
// in the message. The reference is to GuiSystem's own record, so the tests read it before they
// step again.
const GuiDrawRecord& Get(GuiDrawKind kind, std::string_view text) {
    const GuiDrawRecord* r = GuiSystem::Find(kind, text);
    if (!r) throw std::runtime_error("not drawn: " + std::string(text));
    return *r;
}

}  // namespace

TEST(GuiStyleTest, SizesComeFromTheFontsGlyphMetrics) {
    GuiStyle s;
    s.fontSize = 20;
    // Proportional glyphs, kerning aside: "W" is much wider than "i".
    EXPECT_GT(s.CalcSize("WWW").x, 2.0f * s.CalcSize("iii").x);
    // DejaVu Sans: ascent 1901, descent 483 units of 2048 per em, no line gap.
    EXPECT_NEAR(s.LineHeight(), 20.0f * 2384.0f / 2048.0f, 0.01f);

    GuiStyle bold = s;
    bold.fontStyle = FontStyle::Bold;
    EXPECT_GT(bold.CalcSize("Velkoria").x, s.CalcSize("Velkoria").x);
    GuiStyle big = s;
    big.fontSize = 40;
    EXPECT_NEAR(big.CalcSize("Velkoria").x, 2.0f * s.CalcSize("Velkoria").x, 0.01f);

    // The order is left, right, top, bottom: 3 + 5 adds 8 to the width and 7 + 11 adds 18 to the
    // height, the two constants expected below.
    s.padding = RectOffset(3, 5, 7, 11);
    const float oneLine = s.LineHeight();
    const Vector2 twoLines = s.CalcSize("abc\nlonger line");
    // The widest line decides the width, not the first line or the sum of both.
    EXPECT_NEAR(twoLines.x, GuiFont::LineWidth("longer line", FontStyle::Normal, 20) + 8.0f, 1e-3f);
    EXPECT_NEAR(twoLines.y, 2.0f * oneLine + 18.0f, 1e-3f);
    // A fixed width replaces the measured one completely; the 8 units of padding are not added to
    // it.
    s.fixedWidth = 77.0f;
    EXPECT_EQ(s.CalcSize("abc").x, 77.0f);
}

TEST(GuiStyleTest, CalcHeightWrapsAtSpacesAndBreaksLongWords) {
    GuiStyle s;
    s.fontSize = 10;
    s.padding = RectOffset(2, 2, 1, 1);
    const float line = s.LineHeight();
    const float word = GuiFont::LineWidth("word", FontStyle::Normal, 10);
    const float two = GuiFont::LineWidth("word word", FontStyle::Normal, 10);
    // textWidth is the room left for the text alone, without padding. The extra half unit in the
    // table keeps an exact fit from depending on rounding: "word word" fits in two + 0.5, so the
    // third word goes to a second line.
    struct Case {
        const char* text;
        float textWidth;
        bool wrap;
        int lines;
    } cases[] = {
        {"word word word", two + 0.5f, true, 2},
        {"word word word", word + 0.5f, true, 3},
        {"word word word", 1000.0f, true, 1},
        {"word word word", word + 0.5f, false, 1},
        {"word\nword", 1000.0f, true, 2},
        {"wordwordword", word + 0.5f, true, 3},  // a word wider than the line goes on by characters
        {"", 50.0f, true, 1},
    };
    for (const Case& c : cases) {
        s.wordWrap = c.wrap;
        // CalcHeight takes the outer width, so the 2 + 2 of side padding is added to the text's
        // room, and the result holds 1 + 1 of vertical padding. Two lines therefore give 2 * line
        // + 2. Empty text still has the height of one line.
        EXPECT_NEAR(s.CalcHeight(c.text, c.textWidth + 4.0f), c.lines * line + 2.0f, 1e-3f) << c.text << " " << c.textWidth;
    }
}

TEST(GuiStyleTest, MissingFontLogsOnceAndMeasuresWithFixedAdvance) {
    Debug::StartCapture();
    Debug::ClearCaptured();
    // The font directory is shared by the whole process, so the old one is kept here and put back
    // at the end.
    const std::string fonts = GuiFont::Directory();
    GuiFont::SetDirectory("/nonexistent-fonts");
    GuiStyle s;
    s.fontSize = 10;
    EXPECT_NEAR(s.CalcSize("abcd").x, 4 * 10 * GuiFont::FallbackAdvance, 1e-4f);
    EXPECT_NEAR(s.CalcSize("\xC3\xA4\xC3\xB6").x, 2 * 10 * GuiFont::FallbackAdvance, 1e-4f);  // code points, not bytes
    EXPECT_NEAR(s.LineHeight(), 10 * GuiFont::FallbackLineHeight, 1e-4f);
    // Three measurements have asked for the font by now, yet the failure is logged a single time,
    // and the next check shows that nothing else was logged.
    EXPECT_EQ(Debug::CountLogs("Font could not be loaded: /nonexistent-fonts/DejaVuSans.ttf"), 1);
    EXPECT_EQ(Debug::Captured().size(), 1u);
    // The checks above are EXPECTs, which do not leave the test when they fail, so this line is
    // still reached then. Without it, later tests would measure with the fallback metrics.
    GuiFont::SetDirectory(fonts);
}

TEST(GuiLayoutTest, StacksControlsAndSharesRowsWithFlexibleSpace) {
    GuiWorld w;
    AddGuiPanel([] {
        GuiLayout::Label("Title");
        GuiLayout::BeginHorizontal();
        GuiLayout::Label("Left");
        GuiLayout::FlexibleSpace();
        GuiLayout::Label("Right");
        GuiLayout::EndHorizontal();
        GuiLayout::Button("A much wider button than the rest");
        GuiLayout::Space(30);
        GuiLayout::Button("Fixed", {GuiLayout::Width(50), GuiLayout::Height(40)});
    });
    w.Step();
    const GuiSkin& skin = Gui::Skin();
    const Rect title = Get(GuiDrawKind::Label, "Title").rect;
    const Rect left = Get(GuiDrawKind::Label, "Left").rect;
    const Rect right = Get(GuiDrawKind::Label, "Right").rect;
    const Rect wide = Get(GuiDrawKind::Button, "A much wider button than the rest").rect;
    const Rect fixed = Get(GuiDrawKind::Button, "Fixed").rect;

    EXPECT_EQ(title.x, skin.label.margin.left);
    EXPECT_EQ(title.y, skin.label.margin.top);
    EXPECT_NEAR(title.height, skin.label.CalcSize("Title").y, 1e-3f);
    // Stretching controls take the width of the widest one; the row's right label ends where it does.
    EXPECT_NEAR(wide.width, skin.button.CalcSize("A much wider button than the rest").x, 1e-3f);
    // The title is short but stretches, so its right edge lies at that of the wide button.
    EXPECT_NEAR(title.xMax(), wide.xMax(), 1e-3f);
    EXPECT_NEAR(right.xMax(), wide.xMax(), 1e-3f);
    // The flexible space outweighs the labels' own stretching by far.
    EXPECT_NEAR(left.width, skin.label.CalcSize("Left").x, 0.1f);
    EXPECT_NEAR(right.width, skin.label.CalcSize("Right").x, 0.1f);
    EXPECT_EQ(left.y, right.y);
    // Neighbouring margins collapse to the larger one; a space adds its own height.
    EXPECT_NEAR(left.y, title.yMax() + std::max(skin.label.margin.bottom, skin.label.margin.top), 1e-3f);
    EXPECT_NEAR(wide.y, left.yMax() + std::max(skin.label.margin.bottom, skin.button.margin.top), 1e-3f);
    // The margin between the two buttons counts once, although the space stands between them. With
    // a margin of 4, for example, the gap would be 34 and not 38.
    EXPECT_NEAR(fixed.y, wide.yMax() + 30.0f + skin.button.margin.bottom, 1e-3f);
    EXPECT_EQ(fixed.width, 50.0f);
    EXPECT_EQ(fixed.height, 40.0f);
    EXPECT_TRUE(w.Errors().empty());
}

TEST(GuiLayoutTest, WrappedLabelTakesTheHeightOfItsLinesAtTheGivenWidth) {
    GuiWorld w;
    const std::string text = "one two three four five six seven eight nine ten";
    AddGuiPanel([&] { GuiLayout::Label(text, {GuiLayout::Width(60)}); });
    w.Step();
    const Rect r = Get(GuiDrawKind::Label, text).rect;
    EXPECT_EQ(r.width, 60.0f);
    // The requested width of 60 is the outer width, the same measure that CalcHeight takes.
    EXPECT_NEAR(r.height, Gui::Skin().label.CalcHeight(text, 60.0f), 1e-3f);
    // Guards the check above, which would also pass if layout and CalcHeight both ignored
    // wrapping.
    EXPECT_GT(r.height, 3.0f * Gui::Skin().label.LineHeight());
}

TEST(GuiSystemTest, PressedButtonReturnsTrueOnceInTheNextFrame) {
    GuiWorld w;
    int presses = 0, rectPresses = 0;
    AddGuiPanel([&] {
        GuiLayout::Label("Counter");
        if (GuiLayout::Button("Add")) ++presses;
        // Adds 100 so that a press that lands on the wrong button shows up in the same counter.
        if (GuiLayout::Button("Other")) presses += 100;
        if (Gui::Button(Rect(300, 300, 40, 20), "Free")) ++rectPresses;
    });
    EXPECT_FALSE(GuiSystem::PressButton("Add"));  // nothing drawn yet
    w.Step();
    ASSERT_TRUE(GuiSystem::PressButton("Add"));
    // PressButton only queues the press; the panel code that counts it runs in the next Step.
    EXPECT_EQ(presses, 0);
    w.Step();
    EXPECT_EQ(presses, 1);
    w.Step();
    EXPECT_EQ(presses, 1);
    // The centre of the free button: 300 + 40 / 2 and 300 + 20 / 2.
    GuiSystem::Click(Vector2(320, 310));
    GuiSystem::Click(Vector2(1, 1000));  // on nothing
    w.Step();
    EXPECT_EQ(rectPresses, 1);
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(GuiSystem::PressButton("Missing"));
    EXPECT_TRUE(w.Errors().empty());
}

TEST(GuiSystemTest, DraggedSliderReportsTheValueUnderTheThumb) {
    GuiWorld w;
    float a = 2.0f, b = 1.0f;
    AddGuiPanel([&] {
        // The returned value is stored and passed in again in the next pass; this variable is what
        // carries the slider's state between frames.
        a = GuiLayout::HorizontalSlider(a, 0.0f, 10.0f, {GuiLayout::Width(210)});
        b = Gui::HorizontalSlider(Rect(10, 300, 110, 12), b, 5.0f, -5.0f);  // ends may run backwards
    });
    w.Step();
    // Two sliders are drawn; the value 2 and the width 210 below show that the first one is found.
    const GuiDrawRecord* slider = GuiSystem::Find(GuiDrawKind::HorizontalSlider, "");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value, 2.0f);
    EXPECT_EQ(slider->rect.width, 210.0f);
    // The rows build on each other: each expects the untouched slider to keep the value from the
    // row before. The target 42 lies beyond the end of the first slider and stops at 10.
    struct Case {
        int index;
        float target;
        float expectA, expectB;
    } cases[] = {{0, 7.5f, 7.5f, 1.0f}, {0, 42.0f, 10.0f, 1.0f}, {1, -2.5f, 10.0f, -2.5f}, {1, 5.0f, 10.0f, 5.0f}};
    for (const Case& c : cases) {
        // The index counts the sliders in the order the panel draws them, so 0 is the layout
        // slider and 1 the one with the explicit rectangle.
        ASSERT_TRUE(GuiSystem::DragSlider(c.index, c.target));
        w.Step();
        EXPECT_NEAR(a, c.expectA, 1e-4f) << c.target;
        EXPECT_NEAR(b, c.expectB, 1e-4f) << c.target;
    }
    EXPECT_FALSE(GuiSystem::DragSlider(2, 0.0f));
}

TEST(GuiSystemTest, ScrollViewClipsItsContentAndKeepsThePositionInside) {
    GuiWorld w;
    // Far beyond the content, to force clamping in the first frame.
    Vector2 scroll(0.0f, 5000.0f);
    int lastPressed = -1;
    GuiStyle row;
    row.stretchWidth = true;
    AddGuiPanel([&] {
        scroll = GuiLayout::BeginScrollView(scroll, {GuiLayout::Width(200), GuiLayout::Height(100)});
        for (int i = 0; i < 10; ++i)
            if (GuiLayout::Button("Row " + std::to_string(i), row, {GuiLayout::Height(20)})) lastPressed = i;
        GuiLayout::EndScrollView();
        GuiLayout::Label("After");
    });
    w.Step();
    const GuiDrawRecord& view = Get(GuiDrawKind::ScrollView, "");
    EXPECT_EQ(view.rect.height, 100.0f);
    // Ten rows of 20, with nothing between them because the row style has no margins of its own.
    EXPECT_EQ(view.contentSize.y, 200.0f);
    EXPECT_EQ(view.scrollPosition.y, 100.0f);  // at most the content below the view
    // The clamped position also comes back through BeginScrollView's return value, so the caller's
    // variable does not stay at 5000.
    EXPECT_EQ(scroll.y, 100.0f);
    EXPECT_EQ(view.rect.width, 200.0f);
    // The content is taller than the view, so the vertical scrollbar takes its width from the
    // rows.
    EXPECT_EQ(view.contentSize.x, 200.0f - Gui::Skin().verticalScrollbar.fixedWidth);
    // Row 4 covers 80 to 100 of the content. Scrolled by 100, it ends exactly on the view's top
    // edge, and touching the edge does not count as visible. Row 5 starts there.
    EXPECT_FALSE(Get(GuiDrawKind::Button, "Row 4").visible);
    EXPECT_TRUE(Get(GuiDrawKind::Button, "Row 5").visible);
    EXPECT_EQ(Get(GuiDrawKind::Button, "Row 5").rect.y, view.rect.y);
    EXPECT_GE(Get(GuiDrawKind::Label, "After").rect.y, view.rect.yMax());
    // Row 2 is scrolled out of view, so it cannot be pressed. Row 7 lies 40 to 60 below the view's
    // top and can.
    EXPECT_FALSE(GuiSystem::PressButton("Row 2"));
    ASSERT_TRUE(GuiSystem::PressButton("Row 7"));
    w.Step();
    EXPECT_EQ(lastPressed, 7);
    EXPECT_TRUE(w.Errors().empty());
}

TEST(GuiSystemTest, CallsOnlyActiveEnabledBehavioursWithFreshColours) {
    GuiWorld w;
    Panel* tinted = AddGuiPanel([] {
        // Left set on purpose: the panel after this one must still draw in white, which shows that
        // the colour is reset between behaviours.
        Gui::color = Color::Red();
        Gui::Label(Rect(0, 0, 50, 20), "Tinted");
    });
    AddGuiPanel([] { Gui::Label(Rect(0, 30, 50, 20), "Plain"); });
    Panel* disabled = AddGuiPanel([] { Gui::Label(Rect(0, 60, 50, 20), "Disabled"); });
    Panel* inactive = AddGuiPanel([] { Gui::Label(Rect(0, 90, 50, 20), "Inactive"); });
    // Two separate ways to be skipped: the behaviour itself is disabled, or its object is
    // inactive.
    disabled->SetEnabled(false);
    inactive->GetSceneObject()->SetActive(false);
    w.Step();
    EXPECT_EQ(Get(GuiDrawKind::Label, "Tinted").color, Color::Red());
    EXPECT_EQ(Get(GuiDrawKind::Label, "Plain").color, Color::White());
    EXPECT_FALSE(GuiSystem::HasLabel("Disabled"));
    EXPECT_FALSE(GuiSystem::HasLabel("Inactive"));
    tinted->SetEnabled(false);
    w.Step();
    // The records describe the latest frame only, so a label that is no longer drawn disappears
    // from them.
    EXPECT_FALSE(GuiSystem::HasLabel("Tinted"));
    EXPECT_TRUE(GuiSystem::HasLabel("Plain"));
}

TEST(GuiSystemTest, UnbalancedGroupsAndCallsOutsideOnImmediateGuiAreReported) {
    GuiWorld w;
    AddGuiPanel([] {
        GuiLayout::BeginVertical();
        GuiLayout::Label("Unclosed");
    });
    // Runs in the same frame as the panel with the open group; its own label must still be drawn
    // after the stray End.
    AddGuiPanel([] {
        GuiLayout::EndHorizontal();
        GuiLayout::Label("Next");
    });
    w.Step();
    EXPECT_TRUE(w.HasLog("GuiLayout: Begin without a matching End"));
    EXPECT_TRUE(w.HasLog("GuiLayout: End without a matching Begin"));
    EXPECT_TRUE(GuiSystem::HasLabel("Unclosed"));
    EXPECT_TRUE(GuiSystem::HasLabel("Next"));
    // Here the test itself calls the GUI, not a panel during a Step, so the button reports no
    // press and logs the misuse.
    EXPECT_FALSE(Gui::Button(Rect(0, 0, 10, 10), "Outside"));
    EXPECT_TRUE(w.HasLog("Gui calls are only possible inside OnImmediateGui"));
}

TEST(GuiSystemTest, ControlsThatDifferFromTheLayoutPassAreReportedNotCrashed) {
    GuiWorld w;
    int calls = 0;
    AddGuiPanel([&] {
        // Declares a second control only in the pass after the layout pass.
        ++calls;
        GuiLayout::Label("First");
        // The first call is the layout pass and the second the drawing pass, so the odd and even
        // counts tell them apart. A different number of passes in a frame would break this.
        if (calls % 2 == 0) GuiLayout::Button("Sometimes");
    });
    w.Step();
    EXPECT_TRUE(w.HasLog("GuiLayout: the controls of this pass differ from those of its layout pass"));
    EXPECT_TRUE(GuiSystem::HasLabel("First"));
    // The control without a layout entry is left out, while the matching label before it is still
    // drawn.
    EXPECT_EQ(GuiSystem::Find(GuiDrawKind::Button, "Sometimes"), nullptr);
}
