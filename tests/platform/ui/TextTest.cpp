// Canvas text on the shared text engine: measurement, wrapping, rich tags and bad input.
#include <gtest/gtest.h>

#include <map>

#include "platform/scene/Texture.h"
#include "platform/scene/text/TextLayout.h"
#include "tests/platform/ui/UiFixture.h"

using namespace UiTest;
using namespace Platform::TextEngine;
using Platform::Testing::World;

namespace {

// Lays out text at size 36 in a box of the given size. The tests that pass width 0 look at tags,
// colours or the preferred width, not at line breaks.
TextLayout Set(std::string_view text, float width, TextAnchor alignment = TextAnchor::UpperLeft, float height = 500) {
    TextSettings s;
    s.fontSize = 36;
    s.box = Vector2(width, height);
    s.alignment = alignment;
    TextLayout out;
    Layout(text, s, out);
    return out;
}

// Glyphs per line, top line first.
std::vector<int> GlyphsPerLine(const TextLayout& t) {
    // Glyphs belong to one line when their pen.y is exactly equal. Since y grows upwards, the
    // descending order puts the top line first.
    std::map<float, int, std::greater<>> rows;
    for (auto& g : t.glyphs) ++rows[g.pen.y];
    std::vector<int> out;
    for (auto& [y, n] : rows) out.push_back(n);
    return out;
}

// Counts in glyphsPerLine leave out spaces, which produce no glyphs: "The quick brown" is 3 + 5 +
// 5 = 13. The language goes into the test's name and has no effect on the layout.
struct WrapCase {
    const char* language;
    const char* text;
    const char* firstLine;  // the box is just wider than this
    std::vector<int> glyphsPerLine;
};

class Wrapping : public ::testing::TestWithParam<WrapCase> {};

TEST_P(Wrapping, BreaksAtTheLastSpaceThatFits) {
    World w;
    const WrapCase c = GetParam();
    const Metrics m(FontStyle::Normal, 36);
    // Measuring the first line with the font itself keeps the case independent of real glyph
    // widths. The extra unit gives slack for rounding, too little for another word.
    const float width = m.Width(c.firstLine) + 1.0f;
    const TextLayout t = Set(c.text, width);
    EXPECT_EQ(GlyphsPerLine(t), c.glyphsPerLine);
    EXPECT_EQ(t.lineCount, static_cast<int>(c.glyphsPerLine.size()));
    EXPECT_LE(t.renderedWidth, width);
    // The preferred width is that of the whole text on one line, however it was wrapped. The plain
    // text likewise keeps the space at which a line broke.
    EXPECT_NEAR(t.preferredWidth, m.Width(c.text), 1e-3f);
    EXPECT_NEAR(t.renderedHeight, t.lineCount * m.LineHeight(), 1e-3f);
    EXPECT_EQ(t.plainText, c.text);
}

// The long word splits as 10 + 11 = 21 glyphs, one for each letter, so the "fff" in it must not
// merge into a ligature. The index in the name generator is needed because "de" occurs several
// times and test names must be unique.
INSTANTIATE_TEST_SUITE_P(
    EnglishAndGerman, Wrapping,
    ::testing::Values(WrapCase{"en", "The quick brown fox jumps", "The quick brown", {13, 8}},
                      WrapCase{"de", "Schöne Grüße aus München", "Schöne Grüße", {11, 10}},
                      WrapCase{"de", "Überraschung für Äpfel öffnen", "Überraschung für", {15, 11}},
                      // One word wider than the box breaks between characters.
                      WrapCase{"de", "Donaudampfschifffahrt", "Donaudampf", {10, 11}}),
    [](const auto& info) { return std::string(info.param.language) + std::to_string(info.index); });

TEST(TextEngineTest, UmlautsAreRealGlyphsMeasuredByTheFont) {
    World w;
    const Metrics m(FontStyle::Normal, 40);
    ASSERT_TRUE(m.Loaded());
    for (char32_t cp : {U'ä', U'ö', U'ü', U'Ä', U'Ö', U'Ü', U'ß'}) {
        const int glyph = m.Glyph(cp);
        EXPECT_NE(glyph, 0) << static_cast<int>(cp);
        EXPECT_GT(m.Advance(glyph), 10.0f);
    }
    EXPECT_NEAR(m.Width("Grüße"), m.Width("Gr") + m.Width("ü") + m.Width("ße"), 2.0f);
    // Bold is wider than regular.
    EXPECT_GT(Metrics(FontStyle::Bold, 40).Width("Grüße"), m.Width("Grüße"));
}

// The glyph indices follow the visible letters a to f, as tags take up none. Alpha 80 in hex is
// 128, hence 128 / 255 for the d, and c falls back to white after the first closing tag.
TEST(TextEngineTest, RichTagsColourAndEmbolden) {
    World w;
    const TextLayout t = Set("<#ff0000>ab</color>c<color=#00ff0080>d</color><color=\"blue\">e</color><b>f</b>", 0);
    EXPECT_EQ(t.plainText, "abcdef");
    ASSERT_EQ(t.glyphs.size(), 6u);
    EXPECT_EQ(t.glyphs[0].color, Color(1, 0, 0, 1));
    EXPECT_EQ(t.glyphs[1].color, Color(1, 0, 0, 1));
    EXPECT_EQ(t.glyphs[2].color, Color::White());
    EXPECT_NEAR(t.glyphs[3].color.a, 128 / 255.0f, 1e-4f);
    EXPECT_EQ(t.glyphs[4].color, Color(0, 0, 1, 1));
    EXPECT_EQ(t.glyphs[5].style, FontStyle::Bold);
    EXPECT_EQ(t.glyphs[4].style, FontStyle::Normal);
    EXPECT_TRUE(t.problems.empty());
}

// Three opening tags stay in the text, yet two problems are recorded. The closing tag disappears
// even though its opener was rejected.
TEST(TextEngineTest, MalformedAndUnknownTagsShowAsPlainText) {
    World w;
    TextLayout t = Set("<#zz0000>x</color> <size=3>y <color=>z", 0);
    EXPECT_EQ(t.plainText, "<#zz0000>x <size=3>y <color=>z");
    EXPECT_EQ(t.problems.size(), 2u);
    // An unclosed bracket is text too.
    t = Set("a < b", 0);
    EXPECT_EQ(t.plainText, "a < b");
}

// Two thousand open tags around one letter must neither exhaust the stack nor lose the innermost
// colour. The second text repeats a 6 byte word, as the umlaut takes two bytes, until it passes 1
// MiB. It is cut to at most MaxLaidOutBytes and that counts as one problem, while more than 100
// lines are still laid out.
TEST(TextEngineTest, DeepNestingAndHugeTextsFinish) {
    World w;
    std::string deep;
    for (int i = 0; i < 1000; ++i) deep += "<#00ff00><b>";
    deep += "x";
    for (int i = 0; i < 1000; ++i) deep += "</b></color>";
    TextLayout t = Set(deep, 100);
    EXPECT_EQ(t.plainText, "x");
    ASSERT_EQ(t.glyphs.size(), 1u);
    EXPECT_EQ(t.glyphs[0].color, Color(0, 1, 0, 1));

    std::string huge;
    huge.reserve(1 << 20);
    while (huge.size() < (1u << 20)) huge += "wörd ";
    t = Set(huge, 800);
    EXPECT_LE(t.plainText.size(), MaxLaidOutBytes);
    EXPECT_EQ(t.problems.size(), 1u);
    EXPECT_GT(t.lineCount, 100);
}

// The pen sits on the baseline, measured from the bottom of the box. In a box 200 high the centred
// line has its top at 100 plus half the line height, and the baseline lies one ascent below that.
// The lower line has its bottom at 0, so its top is at one line height.
TEST(TextEngineTest, AlignmentPlacesLinesInTheBox) {
    World w;
    const Metrics m(FontStyle::Normal, 36);
    const float textWidth = m.Width("ab");
    const TextLayout centre = Set("ab", 400, TextAnchor::MiddleCenter, 200);
    EXPECT_NEAR(centre.glyphs[0].pen.x, (400 - textWidth) / 2, 1e-3f);
    EXPECT_NEAR(centre.glyphs[0].pen.y, 100 + m.LineHeight() / 2 - m.Ascent(), 1e-3f);
    const TextLayout right = Set("ab", 400, TextAnchor::LowerRight, 200);
    EXPECT_NEAR(right.glyphs[0].pen.x, 400 - textWidth, 1e-3f);
    EXPECT_NEAR(right.glyphs[0].pen.y, m.LineHeight() - m.Ascent(), 1e-3f);
}

TEST(TextEngineTest, TheAtlasGrowsInsteadOfDroppingGlyphs) {
    World w;
    GlyphAtlas& atlas = GlyphAtlas::For(FontStyle::Normal);
    const Metrics m(FontStyle::Normal, 36);
    std::vector<int> glyphs;
    for (char32_t cp = 0x100; cp < 0x500; ++cp)
        if (int g = m.Glyph(cp)) glyphs.push_back(g);
    // With too few glyphs the atlas might never fill up, and the growth check would prove nothing.
    ASSERT_GT(glyphs.size(), 500u);
    for (int g : glyphs) atlas.Get(g);
    EXPECT_GT(atlas.Side(), GlyphAtlas::StartSide);
    int drawn = 0;
    // Asking again after the growth shows that glyphs placed early are still there.
    for (int g : glyphs) drawn += atlas.Get(g).empty ? 0 : 1;
    EXPECT_GE(drawn, static_cast<int>(glyphs.size()) - 5);  // a few code points map to blank glyphs
    // Every placed glyph's pixels lie in the texture where its uv says.
    const AtlasGlyph& a = atlas.Get(m.Glyph(U'Ж'));
    auto tex = atlas.Texture();
    ASSERT_EQ(tex->Width(), atlas.Side());
    // The uv is a fraction of the texture, so it is scaled by the texture's size to get pixels.
    // This samples the column through the glyph's middle, where Ж has its upright stroke, and adds
    // up the alpha. A stale uv could land on empty space.
    const int x = static_cast<int>((a.uv.x + a.uv.width / 2) * tex->Width());
    float coverage = 0;
    for (int y = static_cast<int>(a.uv.y * tex->Height()); y < static_cast<int>(a.uv.yMax() * tex->Height()); ++y)
        coverage += tex->GetPixel(x, y).a;
    EXPECT_GT(coverage, 1.0f);
    EXPECT_TRUE(w.Errors().empty());
}

TEST(TextEngineTest, AMissingFontMeasuresWithAFixedAdvanceAndLogsOnce) {
    World w;
    // The font directory is shared state, so it is put back at the end or later tests would
    // measure without a font. The checks in between are EXPECTs, which let the test run on to that
    // line even when they fail.
    const std::string fonts = Directory();
    SetDirectory("/nonexistent-fonts");
    TextLayout t = Set("abcd", 0);
    t = Set("ab", 0);
    // Each character advances by font size times FallbackAdvance, so "ab" takes 2 * 36 of them.
    // The two layouts together log the missing font once.
    EXPECT_NEAR(t.preferredWidth, 2 * 36 * FallbackAdvance, 1e-3f);
    EXPECT_EQ(w.CountLogs("Font could not be loaded: /nonexistent-fonts/DejaVuSans.ttf"), 1);
    SetDirectory(fonts);
}

TEST(CanvasTextTest, RebuildsAtOnceEvenWhileInactive) {
    World w;
    Canvas* canvas = OverlayCanvas();
    SceneObject* o = nullptr;
    Element("Label", canvas->GetSceneObject(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 100}, &o);
    // Switched off before the text is added, so the component has never been active when
    // ForceMeshUpdate runs.
    o->SetActive(false);
    auto* text = o->AddComponent<Text>();
    text->SetText("Schöne Grüße aus München");
    text->ForceMeshUpdate();
    // The test sets no font size, so 36 has to match the component's default.
    const Metrics m(FontStyle::Normal, 36);
    EXPECT_EQ(text->LineCount(), 2);
    EXPECT_NEAR(text->RenderedHeight(), 2 * m.LineHeight(), 1e-3f);
    EXPECT_NEAR(text->PreferredWidth(), m.Width("Schöne Grüße aus München"), 1e-3f);
    // A wider rect sets it again on the next query.
    o->GetComponent<RectTransform>()->sizeDelta.x = 1000;
    EXPECT_EQ(text->LineCount(), 1);
}

TEST(CanvasTextTest, AMalformedTagIsLoggedAgainstTheObject) {
    World w;
    Canvas* canvas = OverlayCanvas();
    SceneObject* o = nullptr;
    Element("Label", canvas->GetSceneObject(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 100}, &o);
    auto* text = o->AddComponent<Text>();
    text->SetText("<color=#12>oops</color>");
    // The rejected opening tag stays visible, while its closing tag is removed.
    EXPECT_EQ(text->Layout().plainText, "<color=#12>oops");
    EXPECT_TRUE(w.HasLog("Text: malformed rich-text tag <color=#12>"));
    o->GetComponent<RectTransform>()->sizeDelta.x = 500;  // set again for the new width: not told again
    text->ForceMeshUpdate();
    EXPECT_EQ(w.CountLogs("Text: malformed rich-text tag <color=#12>"), 1);
}

TEST(CanvasTextTest, DrawsInItsOwnColourUnlessATagSetsOne) {
    World w;
    Canvas* canvas = OverlayCanvas();
    SceneObject* o = nullptr;
    Element("Label", canvas->GetSceneObject(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {600, 100}, &o);
    auto* text = o->AddComponent<Text>();
    text->SetText("a<color=#ff0000>b</color>");
    const Color cyan(0.0f, 1.0f, 1.0f, 0.5f);
    text->color = cyan;
    UIMesh mesh;
    canvas->BuildMesh(mesh);
    // Each glyph takes six vertices, two triangles with no shared corners, so vertex 0 belongs to
    // a and vertex 6 to b.
    ASSERT_EQ(mesh.vertices.size(), 12u);  // two glyphs
    EXPECT_EQ(mesh.vertices[0].color, cyan);
    // The tag replaces the colour, but the component's alpha still applies: 1.0 * 0.5 = 0.5.
    EXPECT_EQ(mesh.vertices[6].color, Color(1.0f, 0.0f, 0.0f, 0.5f));
    // A new colour shows on the next draw without a new text.
    text->color = Color(1.0f, 1.0f, 0.0f, 1.0f);
    UIMesh again;
    canvas->BuildMesh(again);
    EXPECT_EQ(again.vertices[0].color, Color(1.0f, 1.0f, 0.0f, 1.0f));
}

}  // namespace

// A later text whose glyphs outgrow the atlas packs it into a new texture: the canvas built
// so far must not keep the old texture or the old places of its glyphs.
TEST(CanvasTextTest, ATextThatGrowsTheAtlasLeavesNoStaleGlyphsInTheCanvas) {
    World w;
    Canvas* canvas = OverlayCanvas();
    SceneObject* first = nullptr;
    SceneObject* second = nullptr;
    Element("First", canvas->GetSceneObject(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 100}, &first);
    Element("Second", canvas->GetSceneObject(), {0, 0}, {0, 0}, {0, 0}, {0, 200}, {1800, 800}, &second);
    first->AddComponent<Text>()->SetText("Abc");
    std::string many;
    for (char32_t cp = 0x400; cp < 0x480; ++cp) {  // Cyrillic, none asked for yet
        // Two byte UTF-8: the upper bits go into the first byte and the low six into the second,
        // so 0x416 becomes D0 96. The final 0 ends the string for the append.
        char utf8[3] = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F)), 0};
        many += utf8;
    }
    second->AddComponent<Text>()->SetText(many);
    // Read after both SetText calls and before the build, so the growth asserted below happens
    // while the canvas is being built.
    const int side = GlyphAtlas::For(FontStyle::Normal).Side();
    UIMesh mesh;
    canvas->BuildMesh(mesh);
    ASSERT_GT(GlyphAtlas::For(FontStyle::Normal).Side(), side) << "the second text grew the atlas";
    // Fetched after the build, because growing replaces the texture.
    const Texture* atlas = GlyphAtlas::For(FontStyle::Normal).Texture().get();
    for (const UIBatch& b : mesh.batches) {
        if (b.texture) {
            EXPECT_EQ(b.texture, atlas);
        }
    }
    // This build starts with the atlas already at its final size, so its uvs serve as the
    // reference. Any difference means the first build kept a glyph's old place. The sizes are
    // compared first to keep the loop in range.
    UIMesh again;
    canvas->BuildMesh(again);
    ASSERT_EQ(again.vertices.size(), mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) ASSERT_EQ(mesh.vertices[i].uv, again.vertices[i].uv) << i;
}
