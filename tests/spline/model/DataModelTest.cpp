/*
 * Checks the data types beneath the spline: points and nodes that announce their changes, ids kept
 * as text, a list that listens to its items, and a queue with a size limit. A node setter raises
 * PropertyChanged, the list passes it on as ItemChanged, and changes to the list itself raise
 * Changed. Many tests count those calls, so the expected numbers build up from one step to the
 * next and depend on the order of the statements.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "spline/model/CompiledNode.h"
#include "spline/model/LimitedQueue.h"
#include "spline/model/Node.h"
#include "spline/model/NotifyPropertyChangedList.h"
#include "spline/model/SerializableGuid.h"

using Orvane::Core::Data::LimitedQueue;
using Orvane::Core::Data::Miscellaneous::Guid;
using Orvane::Core::Data::Miscellaneous::SerializableGuid;
using Orvane::Core::Data::Node::Node;
using Orvane::Core::Data::Node::NotifyPropertyChangedList;
using Orvane::Core::Spline::Data::SplinePoint;
using Platform::Quat;
using Platform::QuatIdentity;
using Platform::Vector3;

namespace {

// Each call gives the node an id of its own, so two nodes made at the same position are still
// unequal.
std::shared_ptr<Node> MakeNode(Vector3 p = Vector3(0.0f)) { return std::make_shared<Node>(p, QuatIdentity()); }

}  // namespace

TEST(SplinePointTest, DefaultPointHasZeroQuaternionAndAxesFollowRotation) {
    SplinePoint p;
    EXPECT_EQ(p.Position(), Vector3(0.0f));
    // The default rotation is all zeros and not the identity, whose w is 1.
    EXPECT_EQ(p.Rotation().w, 0.0f);
    EXPECT_EQ(p.Rotation().x, 0.0f);

    SplinePoint turned(Vector3(1, 2, 3), Platform::Euler(0, 90, 0));
    // A yaw of 90 degrees carries forward from +z to +x and right from +x to -z, while up stays
    // put.
    EXPECT_NEAR(turned.Forward().x, 1.0f, 1e-6f);
    EXPECT_NEAR(turned.Right().z, -1.0f, 1e-6f);
    EXPECT_NEAR(turned.Up().y, 1.0f, 1e-6f);
}

TEST(SplinePointTest, EverySetterNotifiesEvenWithUnchangedValue) {
    Node node(Vector3(1, 2, 3), QuatIdentity(), Vector3(0, 0, 1), std::nullopt);
    std::vector<std::string> names;
    SplinePoint* sender = nullptr;
    // The handler receives the node as its SplinePoint base, so the sender check further down
    // compares addresses across the two types.
    node.PropertyChanged.Add([&](SplinePoint& s, const std::string& name) {
        sender = &s;
        names.push_back(name);
    });
    // Every setter is handed the value it already holds. The setters do not compare, so code that
    // listens must work out for itself whether anything differs.
    node.SetPosition(node.Position());
    node.SetRotation(node.Rotation());
    node.SetTangentBeforeNode(node.TangentBeforeNode());
    node.SetTangentAfterNode(std::nullopt);
    node.SetId(SerializableGuid(Guid::NewGuid()));  // plain field: no notification
    EXPECT_EQ(names, (std::vector<std::string>{"Position", "Rotation", "TangentBeforeNode", "TangentAfterNode"}));
    EXPECT_EQ(sender, &node);
}

TEST(NodeTest, EqualityByValuesIdAndToleratedHandles) {
    const Vector3 pos(1, 2, 3);
    // 0.6 squared plus 0.8 squared is 1, so this is a unit quaternion.
    const auto rot = Quat(0, 0.6f, 0, 0.8f);
    const SerializableGuid id(Guid::NewGuid());
    const Node base(pos, rot, id, Vector3(5, 5, 5), std::nullopt);
    struct Case {
        const char* name;
        Node other;
        bool equal;
    };
    std::vector<Case> cases;
    cases.push_back({"copy", Node(base), true});
    // This constructor takes no id, so the node gets a new one and differs from base in that
    // alone.
    cases.push_back({"other id", Node(pos, rot, Vector3(5, 5, 5), std::nullopt), false});
    // Handles are compared with a tolerance that lies between 1e-6 and 1e-4 here, while the
    // position case below already fails at 1e-6.
    cases.push_back({"handle off by 1e-6", Node(pos, rot, id, Vector3(5.000001f, 5, 5), std::nullopt), true});
    cases.push_back({"handle off by 1e-4", Node(pos, rot, id, Vector3(5.0001f, 5, 5), std::nullopt), false});
    cases.push_back({"position off by 1e-6", Node(Vector3(1.000001f, 2, 3), rot, id, Vector3(5, 5, 5), std::nullopt), false});
    cases.push_back({"rotation differs", Node(pos, QuatIdentity(), id, Vector3(5, 5, 5), std::nullopt), false});
    cases.push_back({"handle missing", Node(pos, rot, id), false});
    cases.push_back({"extra after handle", Node(pos, rot, id, Vector3(5, 5, 5), Vector3(1, 1, 1)), false});
    for (const auto& c : cases) {
        EXPECT_EQ(base.Equals(&c.other), c.equal) << c.name;
        // Asked the other way round as well, because equality has to be symmetric.
        EXPECT_EQ(c.other.Equals(&base), c.equal) << c.name;
    }
    EXPECT_FALSE(base.Equals(static_cast<const Node*>(nullptr)));
    // Object equality: a plain point with the node's values is of another type.
    SplinePoint plain(pos, rot);
    EXPECT_FALSE(base.Equals(&plain));
    // The pointer is typed as a plain point but the object is a Node, so the comparison goes by
    // the real type.
    EXPECT_TRUE(base.Equals(static_cast<const SplinePoint*>(&cases[0].other)));
    // Equal nodes must share a hash, or hashed containers would fail to find them.
    EXPECT_EQ(base.GetHashCode(), cases[0].other.GetHashCode());
}

TEST(NodeTest, CopyKeepsIdAndHandlesButNotSubscribers) {
    Node source(Vector3(1, 2.5f, -3), QuatIdentity(), Vector3(0, 0, -1), Vector3(0, 0, 1));
    int raised = 0;
    source.PropertyChanged.Add([&](SplinePoint&, const std::string&) { ++raised; });
    Node copy(source);
    // Changing the copy must not reach the subscriber of the source, so the counter stays at 0.
    copy.SetPosition(Vector3(9, 9, 9));
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(copy.Id(), source.Id());
    EXPECT_EQ(copy.TangentBeforeNode(), source.TangentBeforeNode());
    EXPECT_EQ(copy.TangentAfterNode(), source.TangentAfterNode());
    EXPECT_EQ(source.ToString(), "1.00, 2.50, -3.00");
}

TEST(SerializableGuidTest, TextEqualityAndParsedComparison) {
    const std::string lower = "0f8fad5b-d9cb-469f-a165-70867728950e";
    const std::string upper = "0F8FAD5B-D9CB-469F-A165-70867728950E";
    SerializableGuid a(lower), b(upper);
    Guid g = Guid::Parse(lower);
    // Two SerializableGuids compare by their text, so letter case matters. Against a Guid the text
    // is parsed first, and both spellings match.
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a.Equals(b));
    EXPECT_TRUE(a == g);
    EXPECT_TRUE(b == g);
    // ToString goes through the parsed value, which is written in lower case whatever the stored
    // text looks like.
    EXPECT_EQ(b.ToString(), lower);
    // Unequal texts give 1 in both directions, so the result tells equal from different but gives
    // no sort order.
    EXPECT_EQ(a.CompareTo(b), 1);
    EXPECT_EQ(b.CompareTo(a), 1);
    EXPECT_EQ(a.CompareTo(SerializableGuid(lower)), 0);
    EXPECT_EQ(a.CompareTo(nullptr), 1);
    EXPECT_TRUE(SerializableGuid() == SerializableGuid());
    EXPECT_EQ(SerializableGuid().GetHashCode(), 0);
    EXPECT_EQ(SerializableGuid().ToString(), "");
}

TEST(SerializableGuidTest, NonGuidTextsRaiseFormatErrors) {
    // Among these texts are one that is a digit short, one with a hyphen moved one place while the
    // length stays 36, one with a letter beyond f, and one in braces.
    for (const char* text : {"", "not a guid", "0f8fad5b-d9cb-469f-a165-70867728950", "0f8fad5bd-9cb-469f-a165-70867728950e",
                             "0f8fad5b-d9cb-469f-a165-70867728950g", "{0f8fad5b-d9cb-469f-a165-70867728950}"}) {
        // The constructor accepts any text. The error comes only when an operation has to parse
        // it.
        SerializableGuid id(text);
        EXPECT_THROW(id.ToGuid(), Platform::FormatException) << text;
        EXPECT_THROW((void)(id == Guid()), Platform::FormatException) << text;
        if (*text) {
            EXPECT_THROW(id.ToString(), Platform::FormatException) << text;
        }
        // The hash is taken without parsing, so a malformed id can still be hashed.
        EXPECT_NO_THROW(id.GetHashCode());
    }
}

TEST(SerializableGuidTest, NewGuidsAreVersion4TextsAndDistinct) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string text = Guid::NewGuid().ToString();
        // Must stop the test on failure, since the lines below index into the text.
        ASSERT_EQ(text.size(), 36u);
        // Index 14 follows 8 + 1 + 4 + 1 characters and holds the version digit. Index 19 holds
        // the variant, which is 8, 9, a or b.
        EXPECT_EQ(text[14], '4');
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos);
        EXPECT_EQ(Guid::Parse(text).ToString(), text);
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(NotifyPropertyChangedListTest, MutatorsRaiseChangedAndClearRaisesNothing) {
    NotifyPropertyChangedList<Node> list;
    int changed = 0, itemChanged = 0;
    list.Changed.Add([&] { ++changed; });
    list.ItemChanged.Add([&] { ++itemChanged; });
    auto a = MakeNode(), b = MakeNode(), c = MakeNode();

    list.Add(a);
    list.Insert(0, b);
    // The list is now b, a. Set raises Changed even though the item is the same, which makes three
    // calls with Add and Insert.
    list.Set(1, a);  // same item put back
    EXPECT_EQ(changed, 3);
    EXPECT_EQ(list[0], b);
    // Nothing equal to c is in the list, so Remove returns false and raises nothing.
    EXPECT_FALSE(list.Remove(c));
    EXPECT_EQ(changed, 3);
    EXPECT_TRUE(list.Remove(b));
    EXPECT_EQ(changed, 4);

    a->SetPosition(a->Position());
    EXPECT_EQ(itemChanged, 1);
    b->SetPosition(Vector3(1, 1, 1));  // removed: no longer heard
    EXPECT_EQ(itemChanged, 1);

    // Clear drops the subscriptions but stays silent, so a listener learns of the emptied list
    // only at the next change.
    list.Clear();
    EXPECT_EQ(changed, 4);
    a->SetPosition(Vector3(2, 2, 2));
    EXPECT_EQ(itemChanged, 1);
    list.Add(c);
    EXPECT_EQ(changed, 5);
}

TEST(NotifyPropertyChangedListTest, DuplicateItemsHoldOneSubscriptionPerOccurrence) {
    NotifyPropertyChangedList<Node> list;
    int itemChanged = 0;
    list.ItemChanged.Add([&] { ++itemChanged; });
    auto a = MakeNode();
    list.Add(a);
    list.Add(a);
    a->SetRotation(a->Rotation());
    EXPECT_EQ(itemChanged, 2);
    // Removing one occurrence ends one of the two subscriptions, so the next change adds 1 to the
    // count: 2 + 1 = 3.
    list.RemoveAt(1);
    a->SetRotation(a->Rotation());
    EXPECT_EQ(itemChanged, 3);
    // Replacing the last occurrence ends the remaining subscription, and the count stays at 3.
    list.Set(0, MakeNode());
    a->SetRotation(a->Rotation());
    EXPECT_EQ(itemChanged, 3);
}

TEST(NotifyPropertyChangedListTest, BadIndexFailsBeforeAnySubscriptionChanges) {
    NotifyPropertyChangedList<Node> list;
    int itemChanged = 0;
    list.ItemChanged.Add([&] { ++itemChanged; });
    auto a = MakeNode(), stray = MakeNode();
    list.Add(a);
    // With one item, Insert accepts the indexes 0 and 1, while Set, RemoveAt and operator[] accept
    // only 0.
    EXPECT_THROW(list.Insert(2, stray), Platform::ArgumentOutOfRangeException);
    EXPECT_THROW(list.Set(1, stray), Platform::ArgumentOutOfRangeException);
    EXPECT_THROW(list.RemoveAt(-1), Platform::ArgumentOutOfRangeException);
    EXPECT_THROW((void)list[1], Platform::ArgumentOutOfRangeException);
    EXPECT_THROW(list.Add(nullptr), Platform::ArgumentNullException);
    EXPECT_THROW(list.Set(0, nullptr), Platform::ArgumentNullException);
    // A refused call must not leave the list subscribed to an item it does not hold.
    EXPECT_EQ(stray->PropertyChanged.Count(), 0u);
    // The item already in the list kept exactly one subscription through all the refused calls.
    a->SetPosition(a->Position());
    EXPECT_EQ(itemChanged, 1);
    EXPECT_EQ(list.Count(), 1);
}

TEST(NotifyPropertyChangedListTest, DestroyedListLeavesNoCallbackOnItsItems) {
    auto a = MakeNode();
    {
        NotifyPropertyChangedList<Node> list;
        list.Add(a);
        list.Add(a);
        EXPECT_EQ(a->PropertyChanged.Count(), 2u);
    }
    // The callbacks refer to the list, so its destructor has to remove both. The node outlives the
    // list and would otherwise call into a dead object.
    EXPECT_EQ(a->PropertyChanged.Count(), 0u);
    a->SetPosition(Vector3(1, 0, 0));  // must not reach the destroyed list
}

TEST(NotifyPropertyChangedListTest, ReadAccessAndCopy) {
    NotifyPropertyChangedList<Node> list;
    auto a = MakeNode(Vector3(1, 0, 0)), b = MakeNode(Vector3(2, 0, 0));
    list.Add(a);
    list.Add(b);
    EXPECT_EQ(list.IndexOf(b), 1);
    // Lookup goes by node equality, not by pointer. The copy keeps the id and is found, while a
    // new node at the same position is not.
    EXPECT_TRUE(list.Contains(std::make_shared<Node>(*a)));  // equal copy (same id)
    EXPECT_FALSE(list.Contains(MakeNode(Vector3(1, 0, 0))));
    std::vector<std::shared_ptr<Node>> target(3);
    list.CopyTo(target, 1);
    EXPECT_EQ(target[1], a);
    EXPECT_EQ(target[2], b);
    // Two items do not fit into the single slot left from index 2.
    EXPECT_THROW(list.CopyTo(target, 2), Platform::ArgumentException);
    int n = 0;
    for (const auto& item : list) n += item ? 1 : 0;
    EXPECT_EQ(n, 2);
    EXPECT_FALSE(list.IsReadOnly());
}

TEST(LimitedQueueTest, KeepsTheNewestItemsUpToItsLimit) {
    LimitedQueue<int> q(2);
    // The contents go 1, then 1 2, then 2 3, then 3 4: at the limit the oldest item leaves for the
    // new one.
    for (int i = 1; i <= 4; ++i) q.Enqueue(i);
    EXPECT_EQ(q.Count(), 2);
    EXPECT_EQ(q.Dequeue(), 3);
    EXPECT_EQ(q.Peek(), 4);

    LimitedQueue<int> zero(0);
    // With no room for even one item, Enqueue throws instead of dropping it silently.
    EXPECT_THROW(zero.Enqueue(1), Platform::InvalidOperationException);
}
