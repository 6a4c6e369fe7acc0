/*
 * Checks the decorator that presents two stores of the same value as one. Reading returns the more
 * advanced of the two values, while writing and deleting go to both stores. Simple in-memory
 * stores stand behind it, so the tests can look at each side on its own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Exceptions.h"
#include "progression/saves/AutomaticConflictResolvingValueObjectDecorator.h"

using namespace Zephon::Logic::SaveSystem;
using Thornquill::StageCore::SaveSystem::IPersistentObject;

namespace {

// Delete only sets a flag and keeps the value, so a test can see that the call arrived.
template <class T>
class MemoryValue : public IPersistentObject<T> {
public:
    explicit MemoryValue(T value) : value(std::move(value)) {}
    T Value() override { return value; }
    void SetValue(T v) override { value = std::move(v); }
    void Delete() override { deleted = true; }
    T value;
    bool deleted = false;
};

template <class T>
T Resolve(T first, T second) {
    return AutomaticConflictResolvingValueObjectDecorator<T>(std::make_shared<MemoryValue<T>>(first),
                                                             std::make_shared<MemoryValue<T>>(second))
        .Value();
}

// Can be compared for equality but has no order, so neither value can be ranked above the other.
struct Point {
    int x;
    bool operator==(const Point&) const = default;
};

TEST(ConflictResolvingValueTest, DisagreeingStoresSettleOnTheMoreAdvancedValue) {
    // The larger number wins on either side, also below zero: -1 beats -5.
    struct IntCase {
        int first, second, expected;
    } ints[] = {{4, 4, 4}, {2, 7, 7}, {7, 2, 7}, {-1, -5, -1}, {-1, 0, 0}};
    for (auto& c : ints) EXPECT_EQ(Resolve(c.first, c.second), c.expected) << c.first << " " << c.second;

    EXPECT_FLOAT_EQ(Resolve(0.5f, 0.25f), 0.5f);
    EXPECT_FLOAT_EQ(Resolve(0.25f, 0.5f), 0.5f);
    EXPECT_DOUBLE_EQ(Resolve(-2.0, -3.0), -2.0);

    struct TextCase {
        // The longer text wins: "abcd" beats "xy" although "xy" sorts later. For "ab" and "cd",
        // equally long, "cd" is expected.
        std::string first, second, expected;
    } texts[] = {
        {"same", "same", "same"}, {"ab", "abc", "abc"}, {"abcd", "xy", "abcd"}, {"ab", "cd", "cd"}, {"", "x", "x"}};
    for (auto& c : texts) EXPECT_EQ(Resolve(c.first, c.second), c.expected) << c.first << " " << c.second;

    // True wins on either side, as with a logical or.
    struct BoolCase {
        bool first, second, expected;
    } bools[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (auto& c : bools) EXPECT_EQ(Resolve(c.first, c.second), c.expected) << c.first << " " << c.second;

    // Without an order the first store's value is returned.
    EXPECT_EQ(Resolve(Point{1}, Point{9}), Point{1});
}

TEST(ConflictResolvingValueTest, WritesAndDeletionsReachBothStores) {
    auto first = std::make_shared<MemoryValue<int>>(1);
    auto second = std::make_shared<MemoryValue<int>>(8);
    AutomaticConflictResolvingValueObjectDecorator<int> value(first, second);
    // 3 is below the 8 already stored: a write replaces both values and is not itself resolved
    // against them.
    value.SetValue(3);
    EXPECT_EQ(first->value, 3);
    EXPECT_EQ(second->value, 3);
    EXPECT_EQ(value.Value(), 3);
    value.Delete();
    EXPECT_TRUE(first->deleted);
    EXPECT_TRUE(second->deleted);

    using Decorator = AutomaticConflictResolvingValueObjectDecorator<int>;
    // A missing store is refused on construction, in either position.
    EXPECT_THROW(Decorator(nullptr, second), Platform::ArgumentNullException);
    EXPECT_THROW(Decorator(first, nullptr), Platform::ArgumentNullException);
}

}  // namespace
