/*
 * Checks the list helpers and the file move helper by running them on small inputs and comparing
 * the results with literal values. The list tests build their data in memory, mostly through Iota,
 * whose ascending values make a lost, repeated or reordered element show up in a plain comparison.
 * The move tests share a fixture that gives each test its own folder under the system temp
 * directory, fills it through Write and inspects it through Read. Error cases expect a platform
 * exception, and the move tests also check that a refused move left the files as they were.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <list>
#include <numeric>
#include <ranges>
#include <string>
#include <vector>

#include <unistd.h>

#include "foundation/core/ArrayExtensions.h"
#include "foundation/core/FileExtensions.h"
#include "platform/core/Exceptions.h"

using namespace Thornquill::Core;
namespace fs = std::filesystem;

namespace {

// Reduces groups to their lengths, so a table row can state the expected shape without spelling
// out the elements.
std::vector<size_t> Sizes(const std::vector<std::vector<int>>& groups) {
    std::vector<size_t> sizes;
    for (const auto& g : groups) sizes.push_back(g.size());
    return sizes;
}

// Returns 0 to n-1 in ascending order. n must not be negative, because the cast to size_t would
// turn it into a huge length.
std::vector<int> Iota(int n) {
    std::vector<int> v(static_cast<size_t>(n));
    std::iota(v.begin(), v.end(), 0);
    return v;
}

}  // namespace

TEST(ArrayExtensions, GroupAtAndSplitIntoSizes) {
    // per is the group size when split is false and the requested number of groups when split is
    // true.
    struct Case {
        int count, per;
        bool split;
        std::vector<size_t> sizes;
    };
    // The split rows fit a group size of count / per in whole numbers, but at least 1. Eight items
    // split into 3 give size 2 and therefore four groups, and 3 split into 5 give size 1 and three
    // groups. So per is not an upper limit on the number of groups: 7 split into 2 gives 3, 3 and
    // a remainder of 1.
    const Case cases[] = {
        {10, 4, false, {4, 4, 2}}, {0, 4, false, {}},         {8, 4, false, {4, 4}},
        {3, 5, true, {1, 1, 1}},   {8, 3, true, {2, 2, 2, 2}}, {7, 2, true, {3, 3, 1}},
        {0, 2, true, {}},          {5, 1, true, {5}},
    };
    for (const auto& c : cases) {
        auto items = Iota(c.count);
        auto groups = c.split ? ArrayExtensions::SplitInto(items, c.per) : ArrayExtensions::GroupAt(items, c.per);
        EXPECT_EQ(Sizes(groups), c.sizes) << c.count << (c.split ? " split " : " group ") << c.per;
        // Sizes alone would not notice swapped or duplicated elements. Joining the groups again
        // must give back the input in its order.
        std::vector<int> joined;
        for (const auto& g : groups) joined.insert(joined.end(), g.begin(), g.end());
        EXPECT_EQ(joined, items);
    }
    auto items = Iota(3);
    EXPECT_THROW(ArrayExtensions::GroupAt(items, 0), Platform::ArgumentOutOfRangeException);
    EXPECT_THROW(ArrayExtensions::SplitInto(items, 0), Platform::ArgumentOutOfRangeException);
}

TEST(ArrayExtensions, ShuffleIsAPermutation) {
    auto items = Iota(50);
    auto shuffled = ArrayExtensions::Shuffle(items);
    EXPECT_EQ(shuffled.size(), items.size());
    // Sorting a copy undoes any order the shuffle chose, so the check needs no fixed random seed.
    // It also compares against items, which shows that the input was not reordered.
    std::vector<int> sorted = shuffled;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, items);
    EXPECT_TRUE(ArrayExtensions::Shuffle(std::vector<int>{}).empty());
}

TEST(ArrayExtensions, ResizeKeepsTheFront) {
    std::vector<int> list = {1, 2, 3, 4, 5};
    ArrayExtensions::ResizeTo(list, 3, 0);
    // The extra parentheses keep the commas inside the braces from splitting the macro argument.
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3}));
    ArrayExtensions::ResizeTo(list, 5, 9);
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 9, 9}));
    // Five elements already satisfy both limits, at least 2 and at most 8, so neither call may pad
    // or cut the list.
    ArrayExtensions::EnsureAtLeast(list, 2, 7);
    ArrayExtensions::EnsureAtMost(list, 8);
    EXPECT_EQ(list.size(), 5u);
    EXPECT_THROW(ArrayExtensions::EnsureAtMost(list, -1), Platform::ArgumentOutOfRangeException);
}

TEST(ArrayExtensions, EnumerateNodesWalksTheLinkedList) {
    std::list<int> list = {3, 1, 4};
    std::vector<int> seen;
    for (auto node : ArrayExtensions::EnumerateNodes(list)) {
        seen.push_back(*node);
        *node *= 10;  // nodes, not copies of the values
    }
    EXPECT_EQ(seen, (std::vector<int>{3, 1, 4}));
    // The first node held 3, so 30 proves that the write went through to the list itself.
    EXPECT_EQ(list.front(), 30);
}

TEST(MobileExtensionMethods, MinAndMaxOfFloats) {
    // With no values the results are the largest and the lowest finite float. These are the
    // starting points of a running minimum and maximum, which any finite value replaces or equals.
    EXPECT_EQ(MobileExtensionMethods::MinFloat(std::vector<float>{}), 3.4028235e38f);
    EXPECT_EQ(MobileExtensionMethods::MaxFloat(std::vector<float>{}), -3.4028235e38f);
    std::vector<float> values = {2, -1, 5};
    EXPECT_EQ(MobileExtensionMethods::MinFloat(values), -1.0f);
    EXPECT_EQ(MobileExtensionMethods::MaxFloat(values), 5.0f);
    // Works on a lazy view too.
    EXPECT_EQ(MobileExtensionMethods::MaxFloat(values | std::views::transform([](float v) { return -v; })), 1.0f);
}

class MoveSafeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep test processes that run at the same time
        // out of each other's folders.
        _root = fs::temp_directory_path() / ("movesafe_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids get reused, so a folder left by an aborted run may still exist. Its files
        // would upset the existence checks.
        fs::remove_all(_root);
        fs::create_directories(_root);
    }
    void TearDown() override { fs::remove_all(_root); }
    std::string Write(const std::string& name, const std::string& text) {
        fs::path p = _root / name;
        // The stream is a temporary that is destroyed at the end of this statement. That flushes
        // and closes the file before the caller moves or reads it.
        std::ofstream(p) << text;
        return p.string();
    }
    // A file that cannot be opened reads as an empty string, so comparing with non-empty text also
    // proves that the file exists.
    static std::string Read(const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path _root;
};

TEST_F(MoveSafeTest, CreatesTheMissingFolderAndMoves) {
    std::string src = Write("a.txt", "hello");
    // Two folder levels are missing here, so creating just the direct parent would not be enough.
    fs::path dest = _root / "new" / "deeper" / "b.txt";
    FileExtensions::MoveSafe(src, dest.string());
    EXPECT_FALSE(fs::exists(src));
    EXPECT_EQ(Read(dest), "hello");
}

TEST_F(MoveSafeTest, MissingSourceAndRootDestinationDoNothing) {
    fs::path dest = _root / "out" / "b.txt";
    FileExtensions::MoveSafe((_root / "missing.txt").string(), dest.string());
    // The source has to be checked before the destination folder is created, otherwise a move that
    // does nothing would leave an empty "out" folder behind.
    EXPECT_FALSE(fs::exists(dest.parent_path()));
    std::string src = Write("a.txt", "x");
    FileExtensions::MoveSafe(src, "/");
    EXPECT_TRUE(fs::exists(src));
}

TEST_F(MoveSafeTest, RefusesAnExistingDestinationAndABareName) {
    std::string src = Write("a.txt", "new");
    std::string dest = Write("b.txt", "old");
    EXPECT_THROW(FileExtensions::MoveSafe(src, dest), Platform::ArgumentException);
    // Different texts in the two files show that the refused move neither overwrote the
    // destination nor touched the source.
    EXPECT_EQ(Read(dest), "old");
    EXPECT_EQ(Read(src), "new");
    EXPECT_THROW(FileExtensions::MoveSafe(src, "bare.txt"), Platform::ArgumentException);
    EXPECT_TRUE(fs::exists(src));
    // A relative name resolves against the working directory, not _root, so this is where a
    // wrongly accepted move would have put the file.
    EXPECT_FALSE(fs::exists("bare.txt"));
}
