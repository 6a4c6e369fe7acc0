/*
 * Compares an old and a new list of compiled nodes and checks which ones come out as added,
 * removed, changed or up to date. The merger pairs the lists by node id into one sequence of links
 * with a status, the converter widens each change to the links around it, and the delta calculator
 * sorts the nodes into its four lists. Nodes are written as short names, so that a whole case fits
 * on one line.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "spline/compile/DeltaCalculator.h"

using namespace Orvane::Core::Delta;
using Orvane::Core::Data::Node::CompiledNode;
using Orvane::Core::Data::Node::CompiledNodeList;
using Orvane::Core::Data::Node::Node;
using Orvane::Core::Data::Miscellaneous::SerializableGuid;
using Orvane::Core::Spline::Data::SplinePoint;
using Platform::QuatIdentity;
using Platform::Vector3;

namespace {

// Compiled nodes named by text: "B" and "B'" share an id; the prime moves the node up.
class Names {
public:
    // The id is made once per base name and then reused, so B in the old list and B' in the new
    // one match by id and differ only in height. x comes from the character code of the first
    // letter, which keeps a node in place between the lists.
    std::shared_ptr<CompiledNode> Make(const std::string& name) {
        std::string base = name.substr(0, name.find('\''));
        auto& id = _ids[base];
        if (id.Value.empty()) id = SerializableGuid(Orvane::Core::Data::Miscellaneous::Guid::NewGuid());
        _names[id.Value] = base;
        float up = name.size() > base.size() ? 1.0f : 0.0f;
        auto node = std::make_shared<Node>(Vector3(static_cast<float>(base[0]), up, 0), QuatIdentity(), id);
        return std::make_shared<CompiledNode>(node, CompiledNode::PointList{std::make_shared<SplinePoint>(node->Position(), QuatIdentity())});
    }
    CompiledNodeList List(const std::vector<std::string>& names) {
        CompiledNodeList list;
        for (const auto& n : names) list.push_back(Make(n));
        return list;
    }
    std::string NameOf(const std::shared_ptr<CompiledNode>& c) const {
        // The prime is read back from the node's height, so the name tells which list's version of
        // the node came out.
        return _names.at(c->Node()->Id().Value) + (c->Node()->Position().y != 0.0f ? "'" : "");
    }
    std::string NamesOf(const CompiledNodeList& list) const {
        std::string s;
        for (const auto& c : list) s += (s.empty() ? "" : " ") + NameOf(c);
        return s;
    }

private:
    std::map<std::string, SerializableGuid> _ids;
    std::map<std::string, std::string> _names;
};

const char* StatusName(MergedNodeLinkStatus s) {
    switch (s) {
        case MergedNodeLinkStatus::Unchanged: return "=";
        case MergedNodeLinkStatus::Changed: return "~";
        case MergedNodeLinkStatus::Added: return "+";
        case MergedNodeLinkStatus::Removed: return "-";
    }
    return "?";
}

const Node& Select(const std::shared_ptr<CompiledNode>& c) { return *c->Node(); }

}  // namespace

TEST(DeltaTest, MergesAndWidensByNodeId) {
    struct Case {
        std::vector<std::string> oldNodes, newNodes;
        std::string merged;  // status and name of every merged link
        std::string added, upToDate, removed, changed;
    };
    // In the first case X and B' pull their neighbours A and C into the changed list, while the
    // removed X is listed apart. Added links come before removed ones in the same gap, as in +P +Q
    // -X -Y. A pure reorder such as C A B counts as no change, since nodes are matched by id and
    // not by place.
    const Case cases[] = {
        {{"A", "X", "B", "C"}, {"A", "B'", "C"}, "=A -X ~B' =C", "", "", "X", "A B' C"},
        {{"A", "X", "Y", "B"}, {"A", "P", "Q", "B"}, "=A +P +Q -X -Y =B", "P Q", "", "X Y", "A B"},
        {{"A", "B"}, {"A", "N", "B"}, "=A +N =B", "N", "", "", "A B"},
        {{"A", "B", "C"}, {"A", "B", "C"}, "=A =B =C", "", "A B C", "", ""},
        {{}, {"A", "B"}, "+A +B", "A B", "", "", ""},
        {{"A", "B"}, {}, "-A -B", "", "", "A B", ""},
        {{"A", "B", "C"}, {"C", "A", "B"}, "=C =A =B", "", "C A B", "", ""},
        {{}, {}, "", "", "", "", ""},
        {{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, {"0", "1", "2", "3", "4", "5'", "6", "7", "8", "9"},
         "=0 =1 =2 =3 =4 ~5' =6 =7 =8 =9", "", "0 1 2 8 9", "", "3 4 5' 6 7"},
    };
    for (const auto& c : cases) {
        Names names;
        auto oldList = names.List(c.oldNodes);
        auto newList = names.List(c.newNodes);
        using Ptr = std::shared_ptr<CompiledNode>;
        NodeStatusListMerger<Ptr, Ptr> merger({Select, Select}, {Select, Select});
        std::string merged;
        // The new list goes first, so source is the new side and target the old; DeltaCalculator
        // below takes them the other way round.
        for (const auto& m : merger.Merge(newList, oldList)) {
            // A removed link is named from the old side; the others take the new node, which is
            // why a change reads ~B' and not ~B.
            const auto& named = m.Status() == MergedNodeLinkStatus::Removed ? m.TargetNode() : m.SourceNode();
            merged += (merged.empty() ? "" : " ") + std::string(StatusName(m.Status())) + names.NameOf(named);
        }
        EXPECT_EQ(merged, c.merged);
        auto delta = DeltaCalculator().Calculate(oldList, newList);
        EXPECT_EQ(names.NamesOf(delta.AddedNodes()), c.added) << c.merged;
        EXPECT_EQ(names.NamesOf(delta.UpToDateNodes()), c.upToDate) << c.merged;
        EXPECT_EQ(names.NamesOf(delta.RemovedNodes()), c.removed) << c.merged;
        EXPECT_EQ(names.NamesOf(delta.ChangedNodes()), c.changed) << c.merged;
        EXPECT_EQ(delta.HasChanged(), !(c.added + c.removed + c.changed).empty()) << c.merged;
    }
}

TEST(DeltaTest, DeltaHoldsNewNodesAndOnlyRemovedOldOnes) {
    Names names;
    auto oldList = names.List({"A", "X", "B"});
    auto newList = names.List({"A", "B"});
    auto delta = DeltaCalculator().Calculate(oldList, newList);
    // Neither A nor B moved; both count as changed because the removed X lay next to them.
    ASSERT_EQ(delta.ChangedNodes().size(), 2u);
    EXPECT_EQ(delta.ChangedNodes()[0], newList[0]);
    EXPECT_EQ(delta.ChangedNodes()[1], newList[1]);
    ASSERT_EQ(delta.RemovedNodes().size(), 1u);
    EXPECT_EQ(delta.RemovedNodes()[0], oldList[1]);
}

TEST(DeltaTest, WideningReachesTwoLinksEachSide) {
    using Ptr = std::shared_ptr<CompiledNode>;
    // The node pointers stay null, since the conversion needs only the statuses.
    std::vector<MergedNodeLinkWithStatus<Ptr, Ptr>> merged;
    for (int i = 0; i < 9; ++i)
        merged.emplace_back(i == 4 ? MergedNodeLinkStatus::Added : MergedNodeLinkStatus::Unchanged, nullptr, nullptr);
    std::string statuses;
    for (const auto& link : MergedNodeLinkWithStatusToClusterNodeLinkWithStatusConverter<Ptr, Ptr>(2).Convert(merged))
        statuses += link.Status() == ClusterLinkStatus::Changed ? 'C' : 'u';
    // The added link 4 with a width of 2 marks links 2 to 6; the width of 0 below marks only the
    // link itself.
    EXPECT_EQ(statuses, "uuCCCCCuu");
    statuses.clear();
    for (const auto& link : MergedNodeLinkWithStatusToClusterNodeLinkWithStatusConverter<Ptr, Ptr>(0).Convert(merged))
        statuses += link.Status() == ClusterLinkStatus::Changed ? 'C' : 'u';
    EXPECT_EQ(statuses, "uuuuCuuuu");
}

TEST(DeltaTest, SameNodeToleratesTinyDifferencesOnly) {
    const Node base(Vector3(1, 2, 3), QuatIdentity(), Vector3(0, 0, 1), std::nullopt);
    struct Case {
        const char* name;
        Node other;
        bool same;
    };
    // Against the base, the quaternion dot products are about 1 for 0.01 degrees, 0.99996 for 1
    // degree and -1 for the negated one. The last is the same rotation in space, yet it counts as
    // a difference, and so does a tangent present on just one side.
    const Case cases[] = {
        {"position 1e-6", Node(Vector3(1.000001f, 2, 3), QuatIdentity(), Vector3(0, 0, 1), std::nullopt), true},
        {"position 1e-4", Node(Vector3(1.0001f, 2, 3), QuatIdentity(), Vector3(0, 0, 1), std::nullopt), false},
        {"rotation tiny", Node(Vector3(1, 2, 3), Platform::Euler(0, 0.01f, 0), Vector3(0, 0, 1), std::nullopt), true},
        {"rotation 1 degree", Node(Vector3(1, 2, 3), Platform::Euler(0, 1, 0), Vector3(0, 0, 1), std::nullopt), false},
        {"negated quaternion", Node(Vector3(1, 2, 3), -QuatIdentity(), Vector3(0, 0, 1), std::nullopt), false},
        {"tangent moved 1e-6", Node(Vector3(1, 2, 3), QuatIdentity(), Vector3(0, 0, 1.000001f), std::nullopt), true},
        {"tangent lost", Node(Vector3(1, 2, 3), QuatIdentity()), false},
        {"tangent gained", Node(Vector3(1, 2, 3), QuatIdentity(), Vector3(0, 0, 1), Vector3(0, 0, 2)), false},
    };
    for (const auto& c : cases) {
        // The inner parentheses keep the comma between the template arguments from splitting the
        // macro's arguments.
        EXPECT_EQ((NodeStatusListsComparer<int, int>::IsSame(base, c.other)), c.same) << c.name;
    }
}

TEST(DeltaTest, DuplicateIdsInEitherListAreRefused) {
    Names names;
    auto dup = names.List({"A", "B"});
    // Copying the node copies its id, which gives the list two entries for A.
    dup.push_back(std::make_shared<CompiledNode>(std::make_shared<Node>(*dup[0]->Node()), CompiledNode::PointList{}));
    auto plain = names.List({"A"});
    // Nodes are paired by id, so a repeated one would make the pairing ambiguous; the old and the
    // new side are both tried.
    EXPECT_THROW(DeltaCalculator().Calculate(dup, plain), Platform::ArgumentException);
    EXPECT_THROW(DeltaCalculator().Calculate(plain, dup), Platform::ArgumentException);
}
