/*
 * Draws random numbers from one shared Mersenne Twister engine. Floats come from Value, and the
 * points, rotations and colours are built on those floats, so a call to one method shifts what the
 * others give next. A process reset seeds the engine again and restarts the sequence.
 */
#include "platform/math/Random.h"

#include "platform/math/ProcessState.h"

namespace Platform {

namespace {
// Serves both the first construction and the reset, so a restarted game draws the same sequence as
// a new process.
constexpr uint32_t c_processSeed = 12345u;
}

std::mt19937& Random::Engine() {
    static std::mt19937 engine(c_processSeed);
    return engine;
}

void Random::InitState(uint32_t seed) { Engine().seed(seed); }
VELKORIA_PROCESS_STATE("Platform.Random", [] { Random::InitState(c_processSeed); });

int Random::Range(int minInclusive, int maxExclusive) {
    // Takes no draw. Past this test maxExclusive - 1 cannot overflow or fall below minInclusive,
    // which the distribution requires.
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(Engine());
}

float Random::Value() {
    // 24 random bits over 0..2^24 gives both ends reachable
    uint32_t bits = Engine()() & 0xFFFFFFu;
    return static_cast<float>(bits) / static_cast<float>(0xFFFFFFu);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        // Draws points in the cube until one lies in the ball, about 52% of tries, so the number
        // of draws varies.
        Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::length2(p) <= 1.0f) return p;
    }
}

Vector3 Random::OnUnitSphere() {
    for (;;) {
        Vector3 p = InsideUnitSphere();
        float l = glm::length(p);
        // A point almost at the centre is drawn again, since dividing by a length near zero gives
        // no usable direction.
        if (l > 1e-4f) return p / l;
    }
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::length2(p) <= 1.0f) return p;
    }
}

Quaternion Random::RotationUniform() {
    float u1 = Value(), u2 = Value() * 2.0f * Math::PI, u3 = Value() * 2.0f * Math::PI;
    // The squares of a and b sum to 1, so the four parts already have unit length but for
    // rounding.
    float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return glm::normalize(Quat(a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)));
}

Color Random::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                       float valueMax, float alphaMin, float alphaMax) {
    float h = Math::LerpUnclamped(hueMin, hueMax, Value());
    float s = Math::LerpUnclamped(saturationMin, saturationMax, Value());
    float v = Math::LerpUnclamped(valueMin, valueMax, Value());
    Color c = Color::HSVToRGB(h, s, v);
    // Uses a draw even when alphaMin equals alphaMax.
    c.a = Math::LerpUnclamped(alphaMin, alphaMax, Value());
    return c;
}

}  // namespace Platform
