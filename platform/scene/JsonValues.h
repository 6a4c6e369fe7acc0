#pragma once
#include <nlohmann/json.hpp>

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/math/Math.h"

namespace Platform {

using Json = nlohmann::json;

// Numbers, vectors, quaternions and colours in the platform's JSON files, read and written the
// same way by every file kind.
//
// A float goes out as the shortest text that reads back to the same float ("0.1", not
// "0.10000000149011612"). A number comes in as a float when it rounds to a finite float: the
// shortest text of the largest float, a little above it, still does; from half a step beyond it
// on, a value would round to infinity and is refused. JSON holds no NaN or infinity, so readers
// never produce them and writers refuse them (callers log with the field's path).

// How deeply arrays and objects may nest in any file the platform reads.
constexpr int c_maxJsonDepth = 256;

// Whether arrays and objects nest more than limit deep in the text, strings passed over. One
// linear pass: the library's parse callback, the other way to limit depth, rescans each parent
// array whenever a child closes. Text that does not balance is left for the parser to refuse.
bool JsonNestsDeeperThan(std::string_view text, int limit);

// Parses text with nesting limited to c_maxJsonDepth; on failure out is null and error says why.
template <class J> bool ParseJsonText(std::string_view text, J& out, std::string& error) {
    try {
        if (JsonNestsDeeperThan(text, c_maxJsonDepth)) {
            error = "values nested too deeply";
        } else {
            out = J::parse(text);
            return true;
        }
    } catch (const std::exception& e) {
        error = std::string("malformed JSON: ") + e.what();
    }
    out = J();
    return false;
}

// The one range rule: a number that rounds to a finite float.
bool NumberToFloat(double number, float& out);
// The double whose shortest text is the float's shortest text; only finite floats.
double FloatToNumber(float value);

bool ReadFloat(const Json& j, float& out);
// The float under key of an object, or fallback when it is absent or not a float.
float FloatOr(const Json& object, const char* key, float fallback);
bool ReadDouble(const Json& j, double& out);  // any finite number
// A whole number that T holds; others (fractions, numbers beyond T) are refused.
template <class T> bool ReadInteger(const Json& j, T& out) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    if (j.is_number_unsigned()) {
        const auto v = j.get<unsigned long long>();
        if (!std::in_range<T>(v)) return false;
        out = static_cast<T>(v);
        return true;
    }
    if (!j.is_number_integer()) return false;
    const auto v = j.get<long long>();
    if (!std::in_range<T>(v)) return false;
    out = static_cast<T>(v);
    return true;
}
// [x, y, ...] or {"x": .., "y": .., ...}, exactly n of them (n <= 4).
bool ReadVector(const Json& j, float* out, int n);
// [x, y, z, w] normalised, or [x, y, z] Euler degrees for hand-written content.
bool ReadQuaternion(const Json& j, Quaternion& q);
// "#rrggbb", "#rrggbbaa", [r, g, b] or [r, g, b, a].
bool ReadColor(const Json& j, Color& c);

// Null for a non-finite value.
Json FloatToJson(float value);
Json DoubleToJson(double value);
// [x, y, ...]; null when any of them is not finite.
Json VectorToJson(const float* values, int n);

}  // namespace Platform
