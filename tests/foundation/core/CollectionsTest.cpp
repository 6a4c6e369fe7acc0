/*
 * Exercises the small containers and helpers of the core library, each test building its own
 * objects. The SparseList tests are about two numberings: the slot, which an item stores as its
 * index, and the dense position, which counts occupied slots only. Much of what they expect
 * depends on the order in which slots are freed and handed out again. The remaining tests cover a
 * read-only list, a list that reports changes, a value holder and an action that works through a
 * list in slices. Where the message of an error matters as well, ExpectThrowWithMessage compares
 * its exact text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/core/Handle.h"
#include "foundation/core/ImmutableList.h"
#include "foundation/core/NotifyingList.h"
#include "foundation/core/PercentageSliceExecutionAction.h"
#include "foundation/core/SparseList.h"

using namespace Thornquill::Core;

namespace {

struct Item : ISparseItem {
    explicit Item(std::string n) : name(std::move(n)) {}
    int Index() const override { return index; }
    void SetIndex(int value) override { index = value; }
    std::string name;
    // Stays -1 until a list assigns a slot, so a test can tell an item that was never added from
    // one in slot 0.
    int index = -1;
};

using ItemPtr = std::shared_ptr<Item>;
ItemPtr MakeItem(const char* name) { return std::make_shared<Item>(name); }

// Lists the names in iteration order, which is ascending slot order and not the order of adding.
std::vector<std::string> Names(const SparseList<ItemPtr>& list) {
    std::vector<std::string> names;
    for (const auto& item : list) names.push_back(item->name);
    return names;
}

template <class F>
void ExpectThrowWithMessage(F f, const std::string& message) {
    // The text must match exactly, not just contain the message. Something thrown that does not
    // derive from std::exception is not caught here and leaves the helper.
    try {
        f();
        ADD_FAILURE() << "no exception, expected: " << message;
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}

}  // namespace

TEST(SparseList, HandsOutTheMostRecentlyFreedSlot) {
    SparseList<ItemPtr> list(3);
    auto a = MakeItem("a"), b = MakeItem("b"), c = MakeItem("c");
    list.Add(a);
    list.Add(b);
    list.Add(c);
    // A new list hands out its highest slot first, so three adds into three slots get 2, 1 and 0.
    EXPECT_EQ(a->index, 2);
    EXPECT_EQ(b->index, 1);
    EXPECT_EQ(c->index, 0);
    EXPECT_TRUE(list.Remove(b));
    EXPECT_EQ(b->index, 1);  // Remove leaves the Index as it was
    auto d = MakeItem("d");
    list.Add(d);
    EXPECT_EQ(d->index, 1);
    EXPECT_EQ(list.Count(), 3);

    // Full: the add fails and nothing changes.
    auto e = MakeItem("e");
    EXPECT_THROW(list.Add(e), Platform::InvalidOperationException);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(e->index, -1);
    // Read from slot 0 upwards: c is in 0, d took over slot 1 from b, and a is in 2.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"c", "d", "a"}));
}

TEST(SparseList, DensePositionsSkipEmptySlots) {
    SparseList<ItemPtr> list(3);
    auto s2 = MakeItem("slot2"), s1 = MakeItem("slot1"), s0 = MakeItem("slot0");
    list.Add(s2);
    list.Add(s1);
    list.Add(s0);
    ASSERT_TRUE(list.Remove(s1));  // slots 0 and 2 occupied

    EXPECT_EQ(Names(list), (std::vector<std::string>{"slot0", "slot2"}));
    EXPECT_EQ(list.Count(), 2);
    std::vector<ItemPtr> copy(static_cast<size_t>(list.Count()));
    list.CopyTo(copy, 0);
    EXPECT_EQ(copy[0], s0);
    EXPECT_EQ(copy[1], s2);
    // The same item has dense position 1 and slot 2, because the empty slot 1 is not counted.
    EXPECT_EQ(list.IndexOf(s2), 1);
    EXPECT_EQ(list[1], s2);
    EXPECT_EQ(list.SparseToDenseIndex(2), 1);
    EXPECT_EQ(list.DenseToSparseIndex(1), 2);

    // Slot 2 exists and is occupied, but RemoveAt and the subscript take dense positions, and with
    // two items only 0 and 1 are valid.
    ExpectThrowWithMessage([&] { list.RemoveAt(2); }, "The index was out of range");
    ExpectThrowWithMessage([&] { (void)list[2]; }, "The index was out of range");
    ExpectThrowWithMessage([&] { list.Insert(0, s1); }, "You cannot insert an item in a sparse array");
    // Dense position 1 is s2 in slot 2. Slot 1 was freed earlier, so slot 2 is now the most
    // recently freed one.
    list.RemoveAt(1);
    EXPECT_FALSE(list.Contains(s2));
    EXPECT_EQ(list.Count(), 1);
    // The freed slot 2 is taken next.
    list.Add(s1);
    EXPECT_EQ(s1->index, 2);
}

TEST(SparseList, RemoveChecksIdentityAndSetWritesOnlyTheSlot) {
    SparseList<ItemPtr> list(2);
    auto a = MakeItem("a"), impostor = MakeItem("impostor");
    list.Add(a);
    // The impostor claims the slot that a occupies. Looking only at whether the slot is taken
    // would accept it, so the stored item itself has to be compared.
    impostor->index = a->index;
    EXPECT_FALSE(list.Contains(impostor));
    EXPECT_FALSE(list.Remove(impostor));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_TRUE(list.Contains(a));

    // The list has two slots, so 5 is no slot at all. That raises an error instead of answering
    // false.
    impostor->index = 5;
    EXPECT_THROW(list.Contains(impostor), Platform::ArgumentOutOfRangeException);

    auto b = MakeItem("b");
    // Set replaces what is stored at dense position 0, which is slot 1 here, but does not tell the
    // new item its slot. The caller has to keep the index right if b is to be found or removed
    // later.
    list.Set(0, b);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(b->index, -1);
    EXPECT_EQ(list[0], b);
}

TEST(SparseList, ClearFreesEverySlotHighestFirst) {
    // Raw pointers are used here, so the items must stay at their addresses while they are in the
    // list. The vector below is complete before its elements are added.
    SparseList<Item*> list(4);
    Item a("a"), b("b");
    list.Add(&a);
    list.Add(&b);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    std::vector<Item> items = {Item("0"), Item("1"), Item("2"), Item("3")};
    std::vector<int> slots;
    for (Item& it : items) {
        list.Add(&it);
        slots.push_back(it.index);
    }
    // This is the order of a fresh list, although slots 3 and 2 had been in use before Clear.
    EXPECT_EQ(slots, (std::vector<int>{3, 2, 1, 0}));
    // The four slots are full, so the add below succeeds only because of the appended slot, whose
    // number is 4.
    list.AddEmpty(1);
    Item extra("extra");
    list.Add(&extra);
    EXPECT_EQ(extra.index, 4);
}

TEST(ImmutableList, WrapsWithoutCopyingAndRefusesChanges) {
    std::vector<int> backing = {1, 2, 3};
    // Constructed from a pointer, the list is a view: it shows later changes to the vector, which
    // must outlive it. Constructed from the vector itself, as further down, it holds its own copy.
    ImmutableList<int> view(&backing);
    backing.push_back(4);
    EXPECT_EQ(view.Count(), 4);
    EXPECT_EQ(view[3], 4);
    EXPECT_TRUE(view.Contains(2));
    EXPECT_EQ(view.IndexOf(3), 2);
    EXPECT_TRUE(view.IsReadOnly());

    ImmutableList<int> copy(backing);
    backing.clear();
    EXPECT_EQ(copy.Count(), 4);

    // The view is empty by now, because its vector was cleared. The refusal still comes first, so
    // RemoveAt(0) reports immutability and not a bad index.
    ExpectThrowWithMessage([&] { view.Add(5); }, "This list is immutable");
    ExpectThrowWithMessage([&] { view.Clear(); }, "This list is immutable");
    ExpectThrowWithMessage([&] { view.Remove(1); }, "This list is immutable");
    ExpectThrowWithMessage([&] { view.Insert(0, 1); }, "This list is immutable");
    ExpectThrowWithMessage([&] { view.RemoveAt(0); }, "This list is immutable");
    ExpectThrowWithMessage([&] { copy.Set(0, 9); }, "This list is immutable");
    EXPECT_EQ(copy[0], 1);
    EXPECT_EQ(ImmutableList<int>().Count(), 0);
}

TEST(NotifyingList, RaisesChangedOncePerChangeEvenWhenNothingWasRemoved) {
    NotifyingList<int> list(std::vector<int>{1, 2});
    int changes = 0;
    auto sub = list.Changed.Add([&] { ++changes; });
    list.Add(3);
    list.Insert(0, 0);
    EXPECT_TRUE(list.Remove(2));
    EXPECT_FALSE(list.Remove(42));
    list.Set(0, 10);
    list.RemoveAt(0);
    // Six calls make six notifications, including Remove(42), which found nothing. The contents go
    // from 1, 2 to 1, 2, 3, then 0, 1, 2, 3, then 0, 1, 3, then 10, 1, 3 and end as 1, 3.
    EXPECT_EQ(changes, 6);
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{1, 3}));

    // A failing operation raises its error and no change.
    EXPECT_THROW(list.RemoveAt(5), Platform::ArgumentOutOfRangeException);
    EXPECT_THROW(list.Insert(-1, 0), Platform::ArgumentOutOfRangeException);
    EXPECT_EQ(changes, 6);
    list.Clear();
    EXPECT_EQ(changes, 7);
    list.Changed.Remove(sub);
    list.Add(1);
    EXPECT_EQ(changes, 7);
}

TEST(Handle, HoldsAMutableValue) {
    Handle<int> h(3);
    h.SetValue(5);
    EXPECT_EQ(h.Value(), 5);
}

TEST(PercentageSliceExecutionAction, HandlesOneMoreThanTheFractionAndWrapsAround) {
    std::vector<int> items = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    PercentageSliceExecutionAction<int> quarter(items, 0.25f);
    std::vector<std::vector<int>> calls;
    for (int i = 0; i < 4; ++i) {
        calls.emplace_back();
        quarter.ExecuteNextSlice([&](int& v) { calls.back().push_back(v); });
    }
    // A quarter of ten is 2.5, and the expected slice is four: 2.5 rounded up, plus one. The third
    // slice stops at the end of the list with two items, and only the next call starts again at
    // the front.
    EXPECT_EQ(calls, (std::vector<std::vector<int>>{{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9}, {0, 1, 2, 3}}));

    PercentageSliceExecutionAction<int> none(items, 0.0f);
    int seen = -1;
    none.ExecuteNextSlice([&](int& v) { seen = v; });
    none.ExecuteNextSlice([&](int& v) { seen = v; });
    // A fraction of 0 still handles one item per call, so the second call reaches item 1.
    EXPECT_EQ(seen, 1);

    std::vector<int> empty;
    PercentageSliceExecutionAction<int> onEmpty(empty, 0.5f);
    int calledOnEmpty = 0;
    onEmpty.ExecuteNextSlice([&](int&) { ++calledOnEmpty; });
    EXPECT_EQ(calledOnEmpty, 0);
    // The list is kept by reference: items added later are worked through.
    empty.push_back(7);
    onEmpty.ExecuteNextSlice([&](int&) { ++calledOnEmpty; });
    EXPECT_EQ(calledOnEmpty, 1);

    // An action that shrinks the list stops the slice at its new end.
    PercentageSliceExecutionAction<int> shrink(items, 1.0f);
    int visited = 0;
    shrink.ExecuteNextSlice([&](int&) {
        ++visited;
        items.pop_back();
    });
    EXPECT_EQ(visited, 5);
}

TEST(PercentageSliceExecutionAction, RejectsBadArguments) {
    std::vector<int> items = {1};
    ExpectThrowWithMessage([&] { PercentageSliceExecutionAction<int>(items, 1.5f); }, "SliceSize must be between 0 and 1");
    ExpectThrowWithMessage([&] { PercentageSliceExecutionAction<int>(items, -0.1f); }, "SliceSize must be between 0 and 1");
    // The upper bound itself is allowed, as the 0.0 in the test above shows for the lower one.
    PercentageSliceExecutionAction<int> ok(items, 1.0f);
    ExpectThrowWithMessage([&] { ok.ExecuteNextSlice(nullptr); }, "executionAction");
}
