#pragma once
#include <algorithm>
#include <type_traits>
#include <vector>

#include "platform/core/EnumNames.h"

namespace Thornquill::StageCore {

class EnumExtensions {
public:
    EnumExtensions() = delete;

    // Every declared value of T (its VELKORIA_ENUM_NAMES list), sorted by the underlying value
    // read as an unsigned number, so negative values come last.
    template <class T> static std::vector<T> GetValues() {
        static_assert(std::is_enum_v<T> && Platform::EnumNames<T>::defined,
                      "GetValues needs the enumeration's names declared");
        using U = std::make_unsigned_t<std::underlying_type_t<T>>;
        std::vector<T> values;
        for (auto& entry : Platform::EnumNames<T>::Values()) values.push_back(entry.first);
        std::stable_sort(values.begin(), values.end(),
                         [](T a, T b) { return static_cast<U>(a) < static_cast<U>(b); });
        return values;
    }
};

}  // namespace Thornquill::StageCore
