#pragma once
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <list>
#include <random>
#include <ranges>
#include <span>
#include <vector>

#include "platform/core/Exceptions.h"

namespace Thornquill::Core {

class ArrayExtensions {
public:
    ArrayExtensions() = delete;

    // A new order from a generator made at the call and seeded from the clock: one random key
    // per item, stable-sorted, so equal keys keep the input order.
    template <std::ranges::input_range R>
    static std::vector<std::ranges::range_value_t<R>> Shuffle(const R& enumerable) {
        using T = std::ranges::range_value_t<R>;
        std::mt19937 generator(static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
        std::uniform_int_distribution<int> key(0, std::numeric_limits<int>::max() - 1);
        std::vector<std::pair<int, T>> keyed;
        for (const auto& item : enumerable) keyed.emplace_back(key(generator), item);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<T> result;
        result.reserve(keyed.size());
        for (auto& entry : keyed) result.push_back(std::move(entry.second));
        return result;
    }

    // Consecutive groups of itemsPerGroup items; the last holds the remainder.
    template <class T>
    static std::vector<std::vector<T>> GroupAt(const std::vector<T>& source, int itemsPerGroup) {
        if (itemsPerGroup < 1) throw Platform::ArgumentOutOfRangeException("itemsPerGroup");
        std::vector<std::vector<T>> groups;
        const size_t step = static_cast<size_t>(itemsPerGroup);
        for (size_t start = 0; start < source.size(); start += step) {
            size_t end = std::min(start + step, source.size());
            groups.emplace_back(source.begin() + static_cast<std::ptrdiff_t>(start),
                                source.begin() + static_cast<std::ptrdiff_t>(end));
        }
        return groups;
    }

    // Slices of floor(length / parts) items (the last holds what remains); an array shorter
    // than parts gives one slice per item.
    template <class T>
    static std::vector<std::vector<T>> SplitInto(std::span<const T> array, int parts) {
        if (parts < 1) throw Platform::ArgumentOutOfRangeException("parts");
        std::vector<std::vector<T>> slices;
        const size_t length = array.size();
        const size_t step = length < static_cast<size_t>(parts) ? 1 : length / static_cast<size_t>(parts);
        for (size_t start = 0; start < length; start += step) {
            auto slice = array.subspan(start, std::min(step, length - start));
            slices.emplace_back(slice.begin(), slice.end());
        }
        return slices;
    }
    template <class T>
    static std::vector<std::vector<T>> SplitInto(const std::vector<T>& array, int parts) {
        return SplitInto(std::span<const T>(array), parts);
    }

    // The list's nodes (iterators) from first to last, each successor read as the walk moves on.
    template <class T>
    static auto EnumerateNodes(std::list<T>& list) {
        return std::views::iota(list.begin(), list.end());
    }

    template <class T>
    static void EnsureAtLeast(std::vector<T>& list, int targetCount, const T& filler) {
        if (targetCount < 0) throw Platform::ArgumentOutOfRangeException("targetCount");
        while (list.size() < static_cast<size_t>(targetCount)) list.push_back(filler);
    }

    template <class T>
    static void EnsureAtMost(std::vector<T>& list, int targetCount) {
        if (targetCount < 0) throw Platform::ArgumentOutOfRangeException("targetCount");
        while (list.size() > static_cast<size_t>(targetCount)) list.pop_back();
    }

    // Exactly targetCount items afterwards, old items kept from the front.
    template <class T>
    static void ResizeTo(std::vector<T>& list, int targetCount, const T& filler) {
        EnsureAtLeast(list, targetCount, filler);
        EnsureAtMost(list, targetCount);
    }
};

class MobileExtensionMethods {
public:
    MobileExtensionMethods() = delete;

    // The largest float for an empty sequence.
    template <std::ranges::input_range R>
    static float MinFloat(R&& values) {
        float min = std::numeric_limits<float>::max();
        for (float v : values)
            if (v < min) min = v;
        return min;
    }

    // The lowest float for an empty sequence.
    template <std::ranges::input_range R>
    static float MaxFloat(R&& values) {
        float max = -std::numeric_limits<float>::max();
        for (float v : values)
            if (v > max) max = v;
        return max;
    }
};

}  // namespace Thornquill::Core
