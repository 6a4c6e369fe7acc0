#pragma once
#include <cstdint>
#include <limits>

namespace Zephon::Logic::SaveSystem::Detail {

// Stored values are used as read, so a hand-edited store may hold anything: the sums run in 64
// bits and land in the int range instead of overflowing.
inline int ClampToInt(int64_t value) {
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// sum / count as a float division, truncated toward zero; count > 0.
inline int TruncatedQuotient(int64_t sum, int64_t count) {
    float q = static_cast<float>(sum) / static_cast<float>(count);
    if (q >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (q <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(q);
}

}  // namespace Zephon::Logic::SaveSystem::Detail
