/*
 * Tests immediate-mode GUI code by what it leaves behind: panels with a drawing callback are added
 * to a world, a step runs them, and the records of the drawn controls are looked up by kind and
 * text. Input is simulated by pressing, clicking or dragging between steps, and the control
 * reports it in the step that follows. The style tests need no world and measure text directly
 * against font metrics. The remaining cases provoke misuse, such as unbalanced groups or calls
 * outside OnGUI, and check that it is logged while the other controls are still drawn.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/render/Screen.h"
#include "platform/testing/World.h"
#include "platform/ui/imgui/GUI.h"
#include "platform/ui/imgui/GUIFont.h"
#include "platform/ui/imgui/GUILayout.h"
#include "platform/ui/imgui/GUISystem.h"
#include "tests/support/GuiPanel.h"

using namespace Platform;
using Platform::Testing::World;

namespace {

using Panel = TestSupport::GuiPanel;
using TestSupport::AddGuiPanel;

using GUIWorld = World;

// Throws when the control was not drawn, so a test stops with the missing text in the message
// instead of following a null pointer. Tests that expect a control to be absent ask Find or
// HasLabel.
const GUIDrawRecord& Get(GUIDrawKind kind, std::string_view text) {
    const GUIDrawRecord* r = GUISystem::Find(kind, text);
    if (!r) throw std::runtime_error("not drawn: " + std::string(text));
    return *r;
}

}  // namespace

TEST(GUIStyleTest, SizesComeFromTheFontsGlyphMetrics) {
    GUIStyle s;
    s.fontSize = 20;
    // Proportional glyphs, kerning aside: "W" is much wider than "i".
    EXPECT_GT(s.CalcSize("WWW").x, 2.0f * s.CalcSize("iii").x);
    // DejaVu Sans: ascent 1901, descent 483 units of 2048 per em, no line gap.
    EXPECT_NEAR(s.LineHeight(), 20.0f * 2384.0f / 2048.0f, 0.01f);

    GUIStyle bold = s;
    bold.fontStyle = FontStyle::Bold;
    EXPECT_GT(bold.CalcSize("Velkoria").x, s.CalcSize("Velkoria").x);
    GUIStyle big = s;
    big.fontSize = 40;
    // Width grows in proportion to the font size, so no rounding to whole pixels may creep into
    // the measuring.
    EXPECT_NEAR(big.CalcSize("Velkoria").x, 2.0f * s.CalcSize("Velkoria").x, 0.01f);

    // Four different numbers, so that a mixed-up side shows: left and right add 3 + 5 = 8 to the
    // width, top and bottom 7 + 11 = 18 to the height.
    s.padding = RectOffset(3, 5, 7, 11);
    const float oneLine = s.LineHeight();
    const Vector2 twoLines = s.CalcSize("abc\nlonger line");
    // The widest line decides the width, here the second one.
    EXPECT_NEAR(twoLines.x, GUIFont::LineWidth("longer line", FontStyle::Normal, 20) + 8.0f, 1e-3f);
    EXPECT_NEAR(twoLines.y, 2.0f * oneLine + 18.0f, 1e-3f);
    s.fixedWidth = 77.0f;
    // A fixed width replaces the measured one altogether; the 8 units of padding are not added on
    // top.
    EXPECT_EQ(s.CalcSize("abc").x, 77.0f);
}

TEST(GUIStyleTest, CalcHeightWrapsAtSpacesAndBreaksLongWords) {
    GUIStyle s;
    s.fontSize = 10;
    s.padding = RectOffset(2, 2, 1, 1);
    const float line = s.LineHeight();
    const float word = GUIFont::LineWidth("word", FontStyle::Normal, 10);
    // Measured as one string rather than as twice the single word, because the space between the
    // words has a width as well.
    const float two = GUIFont::LineWidth("word word", FontStyle::Normal, 10);
    struct Case {
        const char* text;
        // The room left for the text itself. The loop adds the 4 units of horizontal padding
        // before it calls CalcHeight.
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
        // With two + 0.5 the first line holds "word word" and the second the last word, so the
        // height is 2 lines plus 1 + 1 of vertical padding. The extra half unit keeps rounding
        // from deciding where a line breaks.
        EXPECT_NEAR(s.CalcHeight(c.text, c.textWidth + 4.0f), c.lines * line + 2.0f, 1e-3f) << c.text << " " << c.textWidth;
    }
}

TEST(GUIStyleTest, MissingFontLogsOnceAndMeasuresWithFixedAdvance) {
    Debug::StartCapture();
    // Starts from an empty capture, because the last check demands that the missing font is the
    // only thing logged.
    Debug::ClearCaptured();
    // The directory is a setting shared by the whole program, so it is saved here and put back at
    // the end; otherwise later tests would measure with the fallback.
    const std::string fonts = GUIFont::Directory();
    GUIFont::SetDirectory("/nonexistent-fonts");
    GUIStyle s;
    s.fontSize = 10;
    EXPECT_NEAR(s.CalcSize("abcd").x, 4 * 10 * GUIFont::FallbackAdvance, 1e-4f);
    // The string is four bytes long but holds two characters in UTF-8, so it must measure 2
    // advances and not 4.
    EXPECT_NEAR(s.CalcSize("\xC3\xA4\xC3\xB6").x, 2 * 10 * GUIFont::FallbackAdvance, 1e-4f);  // code points, not bytes
    EXPECT_NEAR(s.LineHeight(), 10 * GUIFont::FallbackLineHeight, 1e-4f);
    // Several measurements have asked for the font by now, and the failure is still reported a
    // single time.
    EXPECT_EQ(Debug::CountLogs("Font could not be loaded: /nonexistent-fonts/DejaVuSans.ttf"), 1);
    EXPECT_EQ(Debug::Captured().size(), 1u);
    GUIFont::SetDirectory(fonts);
}

TEST(GUILayoutTest, StacksControlsAndSharesRowsWithFlexibleSpace) {
    GUIWorld w;
    AddGuiPanel([] {
        GUILayout::Label("Title");
        GUILayout::BeginHorizontal();
        GUILayout::Label("Left");
        GUILayout::FlexibleSpace();
        GUILayout::Label("Right");
        GUILayout::EndHorizontal();
        GUILayout::Button("A much wider button than the rest");
        GUILayout::Space(30);
        GUILayout::Button("Fixed", {GUILayout::Width(50), GUILayout::Height(40)});
    });
    w.Step();
    const GUISkin& skin = GUI::Skin();
    const Rect title = Get(GUIDrawKind::Label, "Title").rect;
    const Rect left = Get(GUIDrawKind::Label, "Left").rect;
    const Rect right = Get(GUIDrawKind::Label, "Right").rect;
    const Rect wide = Get(GUIDrawKind::Button, "A much wider button than the rest").rect;
    const Rect fixed = Get(GUIDrawKind::Button, "Fixed").rect;

    EXPECT_EQ(title.x, skin.label.margin.left);
    EXPECT_EQ(title.y, skin.label.margin.top);
    EXPECT_NEAR(title.height, skin.label.CalcSize("Title").y, 1e-3f);
    // Stretching controls take the width of the widest one; the row's right label ends where it does.
    EXPECT_NEAR(wide.width, skin.button.CalcSize("A much wider button than the rest").x, 1e-3f);
    // Title is far narrower than the long button, yet both end at the same x because the label
    // stretches to the width of the column.
    EXPECT_NEAR(title.xMax(), wide.xMax(), 1e-3f);
    EXPECT_NEAR(right.xMax(), wide.xMax(), 1e-3f);
    // The flexible space outweighs the labels' own stretching by far.
    EXPECT_NEAR(left.width, skin.label.CalcSize("Left").x, 0.1f);
    EXPECT_NEAR(right.width, skin.label.CalcSize("Right").x, 0.1f);
    EXPECT_EQ(left.y, right.y);
    // Neighbouring margins collapse to the larger one; a space adds its own height.
    EXPECT_NEAR(left.y, title.yMax() + std::max(skin.label.margin.bottom, skin.label.margin.top), 1e-3f);
    EXPECT_NEAR(wide.y, left.yMax() + std::max(skin.label.margin.bottom, skin.button.margin.top), 1e-3f);
    // The margin between the two buttons counts once beside the 30 units of space, not once for
    // each side of it.
    EXPECT_NEAR(fixed.y, wide.yMax() + 30.0f + skin.button.margin.bottom, 1e-3f);
    EXPECT_EQ(fixed.width, 50.0f);
    EXPECT_EQ(fixed.height, 40.0f);
    EXPECT_TRUE(w.Errors().empty());
}

TEST(GUILayoutTest, WrappedLabelTakesTheHeightOfItsLinesAtTheGivenWidth) {
    GUIWorld w;
    const std::string text = "one two three four five six seven eight nine ten";
    AddGuiPanel([&] { GUILayout::Label(text, {GUILayout::Width(60)}); });
    w.Step();
    const Rect r = Get(GUIDrawKind::Label, text).rect;
    EXPECT_EQ(r.width, 60.0f);
    // CalcHeight takes the outer width, padding included, which is the same 60 that the layout was
    // given.
    EXPECT_NEAR(r.height, GUI::Skin().label.CalcHeight(text, 60.0f), 1e-3f);
    // Makes sure that the text really wrapped; on a single line the check before it would prove
    // little.
    EXPECT_GT(r.height, 3.0f * GUI::Skin().label.LineHeight());
}

TEST(GUISystemTest, PressedButtonReturnsTrueOnceInTheNextFrame) {
    GUIWorld w;
    int presses = 0, rectPresses = 0;
    AddGuiPanel([&] {
        GUILayout::Label("Counter");
        if (GUILayout::Button("Add")) ++presses;
        // Adds 100 so that a press landing on the wrong button shows in the same counter.
        if (GUILayout::Button("Other")) presses += 100;
        if (GUI::Button(Rect(300, 300, 40, 20), "Free")) ++rectPresses;
    });
    EXPECT_FALSE(GUISystem::PressButton("Add"));  // nothing drawn yet
    w.Step();
    ASSERT_TRUE(GUISystem::PressButton("Add"));
    // PressButton only notes the press. The panel's code sees it when it runs in the next step, so
    // nothing has been counted yet.
    EXPECT_EQ(presses, 0);
    w.Step();
    // The callback can run more than once in a frame, for layout and for what follows, and Button
    // may return true in just one of those runs.
    EXPECT_EQ(presses, 1);
    w.Step();
    EXPECT_EQ(presses, 1);
    // The centre of the free button, which starts at (300, 300) and measures 40 by 20.
    GUISystem::Click(Vector2(320, 310));
    GUISystem::Click(Vector2(1, 1000));  // on nothing
    w.Step();
    EXPECT_EQ(rectPresses, 1);
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(GUISystem::PressButton("Missing"));
    EXPECT_TRUE(w.Errors().empty());
}

TEST(GUISystemTest, DraggedSliderReportsTheValueUnderTheThumb) {
    GUIWorld w;
    float a = 2.0f, b = 1.0f;
    AddGuiPanel([&] {
        a = GUILayout::HorizontalSlider(a, 0.0f, 10.0f, {GUILayout::Width(210)});
        // Both callbacks feed the returned value back in as the next input, so a dragged value
        // stays in place over later frames.
        b = GUI::HorizontalSlider(Rect(10, 300, 110, 12), b, 5.0f, -5.0f);  // ends may run backwards
    });
    w.Step();
    const GUIDrawRecord* slider = GUISystem::Find(GUIDrawKind::HorizontalSlider, "");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value, 2.0f);
    EXPECT_EQ(slider->rect.width, 210.0f);
    struct Case {
        int index;
        float target;
        float expectA, expectB;
    } cases[] = {{0, 7.5f, 7.5f, 1.0f}, {0, 42.0f, 10.0f, 1.0f}, {1, -2.5f, 10.0f, -2.5f}, {1, 5.0f, 10.0f, 5.0f}};
    // The rows build on one another. The second drags to 42, beyond the end, and leaves a at 10,
    // which is why the later rows expect 10 while they move only b.
    for (const Case& c : cases) {
        ASSERT_TRUE(GUISystem::DragSlider(c.index, c.target));
        w.Step();
        EXPECT_NEAR(a, c.expectA, 1e-4f) << c.target;
        EXPECT_NEAR(b, c.expectB, 1e-4f) << c.target;
    }
    // Sliders are numbered from 0 in the order they are drawn, so with two of them index 2 does
    // not exist.
    EXPECT_FALSE(GUISystem::DragSlider(2, 0.0f));
}

TEST(GUISystemTest, ScrollViewClipsItsContentAndKeepsThePositionInside) {
    GUIWorld w;
    // Starts far beyond the end on purpose, so that the first frame has to pull the position back.
    Vector2 scroll(0.0f, 5000.0f);
    int lastPressed = -1;
    GUIStyle row;
    row.stretchWidth = true;
    AddGuiPanel([&] {
        scroll = GUILayout::BeginScrollView(scroll, {GUILayout::Width(200), GUILayout::Height(100)});
        for (int i = 0; i < 10; ++i)
            if (GUILayout::Button("Row " + std::to_string(i), row, {GUILayout::Height(20)})) lastPressed = i;
        GUILayout::EndScrollView();
        GUILayout::Label("After");
    });
    w.Step();
    const GUIDrawRecord& view = Get(GUIDrawKind::ScrollView, "");
    EXPECT_EQ(view.rect.height, 100.0f);
    // Ten rows of 20 make 200. With 100 visible the position can reach at most 200 - 100 = 100.
    EXPECT_EQ(view.contentSize.y, 200.0f);
    EXPECT_EQ(view.scrollPosition.y, 100.0f);  // at most the content below the view
    EXPECT_EQ(scroll.y, 100.0f);
    EXPECT_EQ(view.rect.width, 200.0f);
    // The vertical scrollbar takes its width from the content, not from the space outside the
    // view.
    EXPECT_EQ(view.contentSize.x, 200.0f - GUI::Skin().verticalScrollbar.fixedWidth);
    // At position 100, Row 4 covers 80 to 100 and lies wholly above the view, while Row 5 starts
    // exactly at its upper edge.
    EXPECT_FALSE(Get(GUIDrawKind::Button, "Row 4").visible);
    EXPECT_TRUE(Get(GUIDrawKind::Button, "Row 5").visible);
    EXPECT_EQ(Get(GUIDrawKind::Button, "Row 5").rect.y, view.rect.y);
    EXPECT_GE(Get(GUIDrawKind::Label, "After").rect.y, view.rect.yMax());
    // Row 2 is scrolled out of sight, and a control nobody can see must refuse the press just as
    // one that is not there.
    EXPECT_FALSE(GUISystem::PressButton("Row 2"));
    ASSERT_TRUE(GUISystem::PressButton("Row 7"));
    w.Step();
    EXPECT_EQ(lastPressed, 7);
    EXPECT_TRUE(w.Errors().empty());
}

TEST(GUISystemTest, CallsOnlyActiveEnabledBehavioursWithFreshColours) {
    GUIWorld w;
    Panel* tinted = AddGuiPanel([] {
        // The colour is a setting shared by all GUI code and this panel does not reset it, so the
        // next panel shows whether each one starts out with white.
        GUI::color = Color::Red();
        GUI::Label(Rect(0, 0, 50, 20), "Tinted");
    });
    AddGuiPanel([] { GUI::Label(Rect(0, 30, 50, 20), "Plain"); });
    Panel* disabled = AddGuiPanel([] { GUI::Label(Rect(0, 60, 50, 20), "Disabled"); });
    Panel* inactive = AddGuiPanel([] { GUI::Label(Rect(0, 90, 50, 20), "Inactive"); });
    // The two ways to silence a behaviour: switching off the component itself, and deactivating
    // the object it sits on.
    disabled->SetEnabled(false);
    inactive->GetSceneObject()->SetActive(false);
    w.Step();
    EXPECT_EQ(Get(GUIDrawKind::Label, "Tinted").color, Color::Red());
    EXPECT_EQ(Get(GUIDrawKind::Label, "Plain").color, Color::White());
    EXPECT_FALSE(GUISystem::HasLabel("Disabled"));
    EXPECT_FALSE(GUISystem::HasLabel("Inactive"));
    tinted->SetEnabled(false);
    w.Step();
    // Also shows that the records of the previous frame are dropped, for this label was drawn
    // there.
    EXPECT_FALSE(GUISystem::HasLabel("Tinted"));
    EXPECT_TRUE(GUISystem::HasLabel("Plain"));
}

TEST(GUISystemTest, UnbalancedGroupsAndCallsOutsideOnGUIAreReported) {
    GUIWorld w;
    AddGuiPanel([] {
        GUILayout::BeginVertical();
        GUILayout::Label("Unclosed");
    });
    AddGuiPanel([] {
        // Closes a group this panel never opened, right after another panel left one open. Each is
        // reported as its own mistake, so the open group does not carry over.
        GUILayout::EndHorizontal();
        GUILayout::Label("Next");
    });
    w.Step();
    EXPECT_TRUE(w.HasLog("GUILayout: Begin without a matching End"));
    EXPECT_TRUE(w.HasLog("GUILayout: End without a matching Begin"));
    EXPECT_TRUE(GUISystem::HasLabel("Unclosed"));
    EXPECT_TRUE(GUISystem::HasLabel("Next"));
    // Called from the test body, where no panel is running: it returns false and logs instead of
    // drawing.
    EXPECT_FALSE(GUI::Button(Rect(0, 0, 10, 10), "Outside"));
    EXPECT_TRUE(w.HasLog("GUI calls are only possible inside OnGUI"));
}

TEST(GUISystemTest, ControlsThatDifferFromTheLayoutPassAreReportedNotCrashed) {
    GUIWorld w;
    // Counts the runs of the callback. The test depends on the layout pass being the odd run, so
    // the extra button is missing there and appears in the run after it.
    int calls = 0;
    AddGuiPanel([&] {
        // Declares a second control only in the pass after the layout pass.
        ++calls;
        GUILayout::Label("First");
        if (calls % 2 == 0) GUILayout::Button("Sometimes");
    });
    w.Step();
    EXPECT_TRUE(w.HasLog("GUILayout: the controls of this pass differ from those of its layout pass"));
    EXPECT_TRUE(GUISystem::HasLabel("First"));
    // The button had no place reserved in the layout pass, so it leaves no record, while the label
    // that both passes declare is drawn as usual.
    EXPECT_EQ(GUISystem::Find(GUIDrawKind::Button, "Sometimes"), nullptr);
}
