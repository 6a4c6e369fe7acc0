/*
 * Checks that numbers survive the trip from memory to JSON text and back without losing a bit, and
 * that values which cannot make it are refused. The first tests call the conversion helpers
 * directly, on floats, whole numbers and nested text. The later ones use longer paths: a component
 * is serialized, its object destroyed and the parsed text built into the active scene again, and a
 * replay line is loaded into an input frame. Table feeds both the helper test and the scene test,
 * so a float added there is tried in both.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/input/ReplayInputSource.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Content.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/JsonValues.h"
#include "platform/scene/SceneManager.h"
#include "platform/testing/World.h"

using namespace Platform;
using Platform::Testing::World;

namespace SceneTests {
class Numbers : public Behaviour {
public:
    float value = 0.0f;
    double wide = 0.0;
    int whole = 0;
    int64_t large = 0;
    Vector3 position{};
    Quaternion rotation = Quat(0, 0, 0, 1);
    Color tint{};
    // Writing and rebuilding both reach the members through this listing, and the names passed
    // here become the keys of the written JSON. A field left out would come back from a rebuild
    // with its default.
    void Fields(FieldVisitor& v) override {
        v("value", value);
        v("wide", wide);
        v("whole", whole);
        v("large", large);
        v("position", position);
        v("rotation", rotation);
        v("tint", tint);
    }
};
}  // namespace SceneTests
VELKORIA_COMPONENT(SceneTests::Numbers);

namespace {

constexpr float c_max = std::numeric_limits<float>::max();
constexpr float c_denormMin = std::numeric_limits<float>::denorm_min();

// 16777216 is 2^24, where the spacing of floats becomes 2, so 16777218 is the very next float.
// 1e-45f rounds to the same smallest denormal as c_denormMin. No entry may be NaN or infinite,
// since those are written as null.
const std::vector<float>& Table() {
    static const std::vector<float> values = {
        0.1f, -0.1f, 0.0f, -0.0f, 1.0f, 1.0f / 3.0f, 3.14159274f, 16777216.0f, 16777218.0f,
        c_max, -c_max, std::nextafter(c_max, 0.0f), std::numeric_limits<float>::min(), c_denormMin, -c_denormMin,
        1e-45f, 1e-40f, 1e38f, 2147483648.0f, -2147483648.0f, 9.223372e18f};
    return values;
}

// Compares the bits because == would call 0.0f and -0.0f equal and so miss a lost sign.
bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

float ThroughText(float value) {
    Json parsed;
    std::string error;
    EXPECT_TRUE(ParseJsonText(FloatToJson(value).dump(), parsed, error)) << error;
    // Starts as NaN, which matches no table entry, so a read that leaves it untouched also fails
    // the caller's comparison.
    float back = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(ReadFloat(parsed, back));
    return back;
}

}  // namespace

TEST(JsonValuesTest, EveryFloatWrittenReadsBackBitForBitInItsShortestText) {
    for (float v : Table()) {
        SCOPED_TRACE(FormatFloat(v));
        EXPECT_TRUE(SameBits(ThroughText(v), v));
        EXPECT_EQ(FloatToJson(v).dump(), Json(FloatToNumber(v)).dump());
    }
    EXPECT_EQ(FloatToJson(0.1f).dump(), "0.1");
    EXPECT_EQ(FloatToJson(c_max).dump(), "3.4028235e+38");
    // The smallest denormal is about 1.4e-45, yet one digit is enough: 1e-45 lies nearer to it
    // than to zero or to the next denormal at 2.8e-45.
    EXPECT_EQ(FloatToJson(c_denormMin).dump(), "1e-45");
}

TEST(JsonValuesTest, ANumberIsAFloatWhenItRoundsToAFiniteOne) {
    struct Case {
        const char* text;
        bool accepted;
        // Compared only when the text is accepted; the 0.0f in refused rows is a filler.
        float expected;
    } cases[] = {
        {"3.4028235e+38", true, c_max},     // the largest float's shortest text lies above it
        {"-3.4028235e+38", true, -c_max},
        {"3.40282356e38", true, c_max},     // just under half a step beyond
        {"3.4028236e38", false, 0.0f},      // rounds to infinity
        {"1e39", false, 0.0f},
        {"-1e300", false, 0.0f},
        {"1e-46", true, 0.0f},              // below the smallest denormal: rounds to zero
        {"1.4e-45", true, c_denormMin},
        {"7", true, 7.0f},
        {"\"7\"", false, 0.0f},
        {"null", false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        float out = 0.0f;
        EXPECT_EQ(ReadFloat(Json::parse(c.text), out), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(SameBits(out, c.expected));
        }
    }
    const Json settings = Json::parse(R"({"ok": 2.5, "huge": 1e39, "text": "3", "none": null})");
    EXPECT_EQ(FloatOr(settings, "ok", 1.0f), 2.5f);
    // A value that is too large, of another kind, null or absent gives the fallback alike, so the
    // caller needs no check of its own.
    for (const char* key : {"huge", "text", "none", "absent"}) EXPECT_EQ(FloatOr(settings, key, 1.0f), 1.0f) << key;
    EXPECT_TRUE(FloatToJson(std::numeric_limits<float>::quiet_NaN()).is_null());
    EXPECT_TRUE(FloatToJson(-std::numeric_limits<float>::infinity()).is_null());
    const float withNan[3] = {1.0f, std::numeric_limits<float>::quiet_NaN(), 2.0f};
    // One bad element turns the whole vector into null instead of leaving a null among its
    // numbers.
    EXPECT_TRUE(VectorToJson(withNan, 3).is_null());
}

TEST(JsonValuesTest, WholeNumbersNearTheLimitsOfTheirType) {
    int i = 0;
    for (int v : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 0, -1}) {
        // The value goes through text because the parser stores a non-negative integer as
        // unsigned, while Json(v) holds a signed one. Reading back the parsed form covers the case
        // that a loaded file produces.
        ASSERT_TRUE(ReadInteger(Json::parse(Json(v).dump()), i));
        EXPECT_EQ(i, v);
    }
    // The first two lie one step outside the range of int. 1.0 and 1e3 have whole values, but the
    // parser stores them as floating point, and that kind is refused whatever the value.
    for (const char* refused : {"2147483648", "-2147483649", "18446744073709551615", "1.0", "1e3", "true"})
        EXPECT_FALSE(ReadInteger(Json::parse(refused), i)) << refused;
    int64_t l = 0;
    for (int64_t v : {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()}) {
        ASSERT_TRUE(ReadInteger(Json::parse(Json(v).dump()), l));
        EXPECT_EQ(l, v);
    }
    uint64_t u = 0;
    ASSERT_TRUE(ReadInteger(Json::parse("18446744073709551615"), u));
    EXPECT_EQ(u, std::numeric_limits<uint64_t>::max());
    EXPECT_FALSE(ReadInteger(Json::parse("-1"), u));
}

TEST(JsonValuesTest, NestingBeyondTheLimitIsRefused) {
    Json out;
    std::string error;
    // Alternates arrays and objects, starting with an array: nested(3, "1") gives [{"k":[1]}]. The
    // closing loop runs backwards so that each bracket matches the one opened at the same index.
    auto nested = [](int depth, const std::string& inner) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += i % 2 ? "{\"k\":" : "[";
        text += inner;
        for (int i = depth; i-- > 0;) text += i % 2 ? "}" : "]";
        return text;
    };
    // One level over the limit is refused and exactly the limit is accepted, which pins the
    // boundary from both sides.
    EXPECT_FALSE(ParseJsonText(nested(c_maxJsonDepth + 1, "1"), out, error));
    EXPECT_EQ(error, "values nested too deeply");
    EXPECT_TRUE(out.is_null());
    EXPECT_TRUE(ParseJsonText(nested(c_maxJsonDepth, "1"), out, error)) << error;
    // Brackets inside strings, escaped quotes among them, are text and nest nothing.
    const std::string brackets = "\"\\\"" + std::string(2 * c_maxJsonDepth, '[') + "\"";
    ASSERT_TRUE(ParseJsonText(nested(c_maxJsonDepth, brackets), out, error)) << error;
    // The second string is an open brace and an escaped backslash. The quote after the two
    // backslashes does end the string, so a scan that took it for an escaped one would run on past
    // the closing bracket.
    ASSERT_TRUE(ParseJsonText("[" + brackets + ", \"{\\\\\"]", out, error)) << error;
    EXPECT_EQ(out[1], "{\\");
    // Unbalanced or cut-off text is the parser's to refuse, whatever its depth.
    for (const std::string& bad : {std::string("{\"a\": "), std::string("]]") + nested(c_maxJsonDepth, "1"),
                                  nested(c_maxJsonDepth, "1") + "]", std::string("[\"[[[")}) {
        EXPECT_FALSE(ParseJsonText(bad, out, error)) << bad;
        EXPECT_TRUE(error.starts_with("malformed JSON")) << error;
        // The previous successful parse left a value in out, so this also shows that a failed
        // parse clears it.
        EXPECT_TRUE(out.is_null());
    }
}

// What the content writer writes, the scene builder reads back equal, for every value of the table.
TEST(JsonValuesTest, SceneFieldsRoundTripThroughTheContentWriter) {
    World w;
    for (float v : Table()) {
        SCOPED_TRACE(FormatFloat(v));
        SceneObject* o = SceneObject::Create("N");
        auto* n = o->AddComponent<SceneTests::Numbers>();
        n->value = v;
        // Dividing as double gives digits that no float can hold, so a double field narrowed to
        // float on the way would be noticed.
        n->wide = static_cast<double>(v) / 3.0;
        n->whole = std::numeric_limits<int>::min();
        n->large = std::numeric_limits<int64_t>::max();
        n->position = Vector3(v, -v, 0.1f);
        n->tint = Color(v, 0.5f, 0.1f, 1.0f);
        o->GetTransform()->SetLocalPosition(Vector3(v, 0.1f, -v));
        const std::string text = Json::array({Content::Serialize(*o)}).dump();
        // The name must be free before the build, so that Find below can only return the rebuilt
        // object.
        DestroyImmediate(o);
        Json doc;
        std::string error;
        ASSERT_TRUE(ParseJsonText(text, doc, error)) << error;
        Content::BuildInto(doc, "roundtrip", *SceneManager::GetActiveScene());
        auto* back = SceneObject::Find("N") ? SceneObject::Find("N")->GetComponent<SceneTests::Numbers>() : nullptr;
        ASSERT_NE(back, nullptr) << text;
        EXPECT_TRUE(SameBits(back->value, v)) << text;
        EXPECT_EQ(back->wide, static_cast<double>(v) / 3.0);
        EXPECT_EQ(back->whole, std::numeric_limits<int>::min());
        EXPECT_EQ(back->large, std::numeric_limits<int64_t>::max());
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(SameBits(back->position[i], n->position[i]));
        EXPECT_TRUE(SameBits(back->tint.r, v));
        EXPECT_TRUE(SameBits(back->tint.b, 0.1f));
        const Vector3 placed = back->GetTransform()->LocalPosition();
        EXPECT_TRUE(SameBits(placed.x, v) && SameBits(placed.y, 0.1f) && SameBits(placed.z, -v)) << text;
        // These are the digits 0.1f shows when it is widened to double and printed. Finding them
        // would mean that some float was written without its shortest form.
        EXPECT_EQ(text.find("0.10000000149011612"), std::string::npos) << text;
        // Clears the scene for the next table value, which uses the same name again.
        DestroyImmediate(back->GetSceneObject());
    }
    EXPECT_FALSE(w.HasLogContaining("wrong kind"));
}

TEST(JsonValuesTest, ANonFiniteFieldIsRefusedWithItsPath) {
    World w;
    SceneObject* o = SceneObject::Create("Probe");
    o->AddComponent<SceneTests::Numbers>()->value = std::numeric_limits<float>::infinity();
    const Json written = Content::Serialize(*o);
    EXPECT_TRUE(w.HasLogContaining("field 'value' is not a finite number and was not written"));
    // The key is left out altogether rather than written as null.
    EXPECT_EQ(written.dump().find("\"value\""), std::string::npos);
}

TEST(JsonValuesTest, ReplaysTakeTheLargestFloatAsWritten) {
    World w;
    ReplayInputSource replay;
    // As a double, 3.4028235e+38 is slightly above the largest float, so a reader that compared it
    // with that limit before rounding would reject the frame.
    replay.LoadText("{\"mouse\": [3.4028235e+38, -3.4028235e+38]}", "take.jsonl");
    ASSERT_EQ(replay.FrameCount(), 1);
    InputFrame frame;
    replay.Fill(frame);
    EXPECT_EQ(frame.mousePosition, Vector2(c_max, -c_max));
    EXPECT_FALSE(w.HasLogContaining("malformed input frame"));
}
