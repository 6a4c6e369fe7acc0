/*
 * Converts between JSON values and the platform's floats, vectors, quaternions and colours. JSON
 * numbers bound for a float pass through NumberToFloat, and the larger readers build on ReadFloat
 * and ReadVector. A reader that fails returns false and leaves its output as it was, so callers
 * can fill in a default beforehand. Writers send floats through FloatToNumber, which tests its own
 * result with NumberToFloat.
 */
#include "platform/scene/JsonValues.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace Platform {

// Counts nesting without checking that a closing bracket matches the opening kind. With limit 2,
// "[[[" returns true at the third bracket, when depth becomes 3.
bool JsonNestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const char c = *p++;
        if (c == '"') {
            while (p < end) {
                const char s = *p++;
                if (s == '\\') {
                    // The character after a backslash is skipped, so an escaped quote does not end
                    // the string and expose brackets inside it.
                    if (p < end) ++p;
                } else if (s == '"') {
                    break;
                }
            }
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && --depth < 0) {
            return false;
        }
    }
    return false;
}

bool NumberToFloat(double number, float& out) {
    // Half a step above the largest float: from here on a value rounds to infinity.
    constexpr double c_beyondFloat = 0x1.ffffffp+127;
    constexpr double c_largestFloat = static_cast<double>(std::numeric_limits<float>::max());
    // Negated so that NaN, for which every such comparison is false, is refused as well.
    if (!(std::fabs(number) < c_beyondFloat)) return false;
    // Between the largest float and the limit the value rounds down to it; the cast itself would
    // be out of range there.
    out = std::fabs(number) > c_largestFloat ? static_cast<float>(std::copysign(c_largestFloat, number))
                                             : static_cast<float>(number);
    return true;
}

double FloatToNumber(float value) {
    const std::string text = FormatFloat(value);
    double d = 0.0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), d);
    // Should the shortest digits ever round differently through double, the exact value serves.
    float back = 0.0f;
    // Covers digits that do not parse and digits that come back as another float; widening a float
    // to double is exact.
    if (r.ec != std::errc() || !NumberToFloat(d, back) || back != value) d = static_cast<double>(value);
    return d;
}

bool ReadFloat(const Json& j, float& out) { return j.is_number() && NumberToFloat(j.get<double>(), out); }

float FloatOr(const Json& object, const char* key, float fallback) {
    if (!object.is_object()) return fallback;
    auto it = object.find(key);
    float out = fallback;
    return it != object.end() && ReadFloat(*it, out) ? out : fallback;
}

bool ReadDouble(const Json& j, double& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    if (!std::isfinite(d)) return false;
    out = d;
    return true;
}

bool ReadVector(const Json& j, float* out, int n) {
    // Filled first and copied at the end, so a bad third component leaves out untouched. Its size
    // is why n is capped at 4.
    float v[4];
    if (n > 4) return false;
    if (j.is_array()) {
        if (static_cast<int>(j.size()) != n) return false;
        for (int i = 0; i < n; ++i)
            if (!ReadFloat(j[i], v[i])) return false;
    } else if (j.is_object()) {
        static const char* keys[] = {"x", "y", "z", "w"};
        // Only the first n keys are looked up; further keys in the object are ignored.
        for (int i = 0; i < n; ++i) {
            auto it = j.find(keys[i]);
            if (it == j.end() || !ReadFloat(*it, v[i])) return false;
        }
    } else {
        return false;
    }
    for (int i = 0; i < n; ++i) out[i] = v[i];
    return true;
}

bool ReadQuaternion(const Json& j, Quaternion& q) {
    // The array's length picks the form: three numbers are angles, anything else must supply all
    // four components.
    if (j.is_array() && j.size() == 3) {
        float e[3];
        if (!ReadVector(j, e, 3)) return false;
        q = Euler(e[0], e[1], e[2]);
        return true;
    }
    float v[4];
    if (!ReadVector(j, v, 4)) return false;
    Quaternion r = Quat(v[0], v[1], v[2], v[3]);
    float len = glm::length(r);
    // A length near zero gives no direction to normalise. [0, 0, 0, 2] has length 2 and becomes
    // [0, 0, 0, 1].
    if (!(len > 1e-6f) || !std::isfinite(len)) return false;
    q = r / len;
    return true;
}

bool ReadColor(const Json& j, Color& c) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        // Alpha starts at 255, so the six-digit form is opaque.
        unsigned vals[4] = {0, 0, 0, 255};
        // Two hex digits per channel: "#ff8000" takes three rounds, and i = 1 reads characters 3
        // and 4, '8' and '0', giving 8 * 16 + 0 = 128.
        for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
            unsigned v = 0;
            for (int k = 0; k < 2; ++k) {
                char ch = s[1 + i * 2 + k];
                v <<= 4;
                if (ch >= '0' && ch <= '9') v |= ch - '0';
                else if (ch >= 'a' && ch <= 'f') v |= ch - 'a' + 10;
                else if (ch >= 'A' && ch <= 'F') v |= ch - 'A' + 10;
                else return false;
            }
            vals[i] = v;
        }
        c = Color(vals[0] / 255.0f, vals[1] / 255.0f, vals[2] / 255.0f, vals[3] / 255.0f);
        return true;
    }
    // ReadVector wants an exact count, so three numbers are handled apart and get alpha 1. Array
    // components are not divided by 255.
    if (j.is_array() && j.size() == 3) {
        float v[3];
        if (!ReadVector(j, v, 3)) return false;
        c = Color(v[0], v[1], v[2], 1.0f);
        return true;
    }
    float v[4];
    if (!ReadVector(j, v, 4)) return false;
    c = Color(v[0], v[1], v[2], v[3]);
    return true;
}

Json FloatToJson(float value) { return std::isfinite(value) ? Json(FloatToNumber(value)) : Json(); }

Json DoubleToJson(double value) { return std::isfinite(value) ? Json(value) : Json(); }

Json VectorToJson(const float* values, int n) {
    Json arr = Json::array();
    for (int i = 0; i < n; ++i) {
        // A null among the numbers would make an array that ReadVector refuses, so the whole
        // result becomes null.
        if (!std::isfinite(values[i])) return Json();
        arr.push_back(FloatToNumber(values[i]));
    }
    return arr;
}

}  // namespace Platform
