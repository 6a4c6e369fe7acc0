/*
 * Checks how story text is cut up: a file into segments by key, a segment into one part per line,
 * and a line into runs of text, pauses and markup. Each run carries a duration, which the tests
 * compare along with its text. The last test builds runs directly and pins down how characters are
 * counted, since text durations depend on it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "progression/localization/StoryParser.h"

using Zephon::Localization::Story::StoryParser;
using Zephon::Story::TextPart;

namespace {

// Expected form of one run. The optional keeps a pause, which has no text, apart from a run with
// an empty string.
struct Run {
    std::optional<std::string> text;  // none for a pause
    float duration;
};

struct LineCase {
    const char* name;
    std::string line;
    std::vector<Run> runs;
};

Run Text(std::string text, float duration) { return {std::move(text), duration}; }
Run Pause(float seconds) { return {std::nullopt, seconds}; }
// Markup keeps its brackets in the text and takes no time.
Run Markup(std::string tag) { return {std::move(tag), 0.0f}; }

}  // namespace

TEST(StoryParser, CutsLinesIntoTextPausesAndMarkup) {
    // Text lasts 0.08 seconds per character, so the 6 characters of "Hello," take 0.48. A
    // bracketed plain decimal without a sign is a pause of that many seconds, and any other
    // content, even a number too large for a float, stays markup. A closing bracket with no
    // opening one turns the text before it into a tag, as with Shields.
    const std::vector<LineCase> cases = {
        {"text, pause, text", "Hello,<1.5>world", {Text("Hello,", 0.48f), Pause(1.5f), Text("world", 0.4f)}},
        {"bold word", "A <b>bold</b> move",
         {Text("A ", 0.16f), Markup("<b>"), Text("bold", 0.32f), Markup("</b>"), Text(" move", 0.4f)}},
        {"pause then colour markup", "<0.5><color=#00afff>Nova</color>",
         {Pause(0.5f), Markup("<color=#00afff>"), Text("Nova", 0.32f), Markup("</color>")}},
        {"negative number is markup", "<-1>", {Markup("<-1>")}},
        {"empty tag", "<>", {Markup("<>")}},
        {"spaces inside the brackets", "< b >", {Markup("<b>")}},
        {"spaces around a pause", "< 2 >", {Pause(2.0f)}},
        {"stray closing bracket", "Shields > 50 percent", {Markup("<Shields>"), Text(" 50 percent", 0.88f)}},
        {"second opening bracket", "a<<b>c", {Text("a", 0.08f), Markup("<b>"), Text("c", 0.08f)}},
        {"plain line", "Plain text", {Text("Plain text", 0.8f)}},
        {"only a pause", "<2>", {Pause(2.0f)}},
        {"decimal point first or last", "<.5>x<5.>", {Pause(0.5f), Text("x", 0.08f), Pause(5.0f)}},
        {"not a plain decimal", "<1.2.3><1,5><1e3><+1>",
         {Markup("<1.2.3>"), Markup("<1,5>"), Markup("<1e3>"), Markup("<+1>")}},
        {"too large for a float", "<" + std::string(50, '9') + ">", {Markup("<" + std::string(50, '9') + ">")}},
        {"umlauts count as one character", "Grüße aus Ölfeld", {Text("Grüße aus Ölfeld", 1.28f)}},
        {"outside the basic plane counts twice", "\xF0\x9F\x9A\x80", {Text("\xF0\x9F\x9A\x80", 0.16f)}},
        {"empty line", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies the runs, so they outlive the temporary part that ParseLine returns.
        const auto runs = StoryParser::ParseLine(c.line).TextParts();
        // Must stop the test on a mismatch, because the loop indexes both lists by the same
        // counter.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(runs[i].Text(), c.runs[i].text);
            EXPECT_FLOAT_EQ(runs[i].Duration(), c.runs[i].duration);
        }
    }
}

TEST(StoryParser, SectionsBecomeSegmentsWithAPartPerLine) {
    const auto story = StoryParser::ParseStory(
        "[intro]\nFirst<1>screen\n</br>\nThird\n[silent]\n[outro]\nBye");
    ASSERT_EQ(story.size(), 3u);
    const auto& intro = story.at("intro")->Parts();
    ASSERT_EQ(intro.size(), 3u);
    // One line gives three runs here: First, a pause of one second, and screen.
    EXPECT_EQ(intro[0].TextParts().size(), 3u);
    EXPECT_TRUE(intro[1].TextParts().empty());  // "</br>" is a screen without text
    ASSERT_EQ(intro[2].TextParts().size(), 1u);
    EXPECT_EQ(intro[2].TextParts()[0].Text(), "Third");
    // A section without lines has no parts at all, unlike the marker above, which gives a part
    // without runs.
    EXPECT_TRUE(story.at("silent")->Parts().empty());
}

TEST(TextPart, ConstructorsSetTextAndDuration) {
    EXPECT_FLOAT_EQ(TextPart(std::string("Hallo")).Duration(), 0.4f);
    // Größe takes 7 bytes in UTF-8 but counts as 5 characters, so it lasts 5 times 0.08, or 0.4
    // seconds, just like Hallo.
    EXPECT_FLOAT_EQ(TextPart(std::string("Größe")).Duration(), 0.4f);
    const TextPart pause(1.25f);
    EXPECT_FALSE(pause.Text().has_value());
    EXPECT_FLOAT_EQ(pause.Duration(), 1.25f);
    const TextPart markup("<i>", 0.0f);
    EXPECT_EQ(markup.Text(), "<i>");
    EXPECT_FLOAT_EQ(markup.Duration(), 0.0f);
    // A malformed byte still counts, so a broken file cannot make a run last no time.
    EXPECT_EQ(TextPart::CharacterCount("a\xC3"), 2);
    // Continuation bytes without a lead byte count one each.
    EXPECT_EQ(TextPart::CharacterCount("\x80\x80"), 2);
}
