/*
 * Checks how a list of control points is cut into clusters, given the result of an earlier
 * compile. A fixture builds control points and a matching compiled list, a test then moves or
 * drops control points, and the calculator must return runs that either carry their old compiled
 * nodes or ask for a new compile. Further tests look at the decorators inside the clusters, whose
 * links cross cluster borders without owning the neighbour, and at the builder that makes a single
 * cluster.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spline/compile/NodeCluster.h"

using namespace Orvane::Core::Data::Cluster;
using Orvane::Core::Data::Node::CompiledNode;
using Orvane::Core::Data::Node::CompiledNodeList;
using Orvane::Core::SplineCompilers::NodeClustersCalculator;
using Orvane::Core::Spline::Data::SplinePoint;
using Platform::QuatIdentity;
using Platform::Vector3;

namespace {

struct Fixture {
    std::vector<NodePtr> nodes;
    CompiledNodeList compiled;  // one per node, as a previous compile left them

    explicit Fixture(int count) {
        for (int i = 0; i < count; ++i) {
            auto node = std::make_shared<NodeType>(Vector3(0, 0, 10.0f * i), QuatIdentity());
            nodes.push_back(node);
            // The compiled side gets its own copy of the node with the same id, so moving a
            // control point later leaves the compiled position behind and the difference can be
            // found.
            compiled.push_back(std::make_shared<CompiledNode>(
                std::make_shared<NodeType>(*node), CompiledNode::PointList{std::make_shared<SplinePoint>(node->Position(), QuatIdentity())}));
        }
    }
    // Clusters hold copies of the control points, so the lookup goes by id; comparing addresses
    // would find nothing.
    int IndexOf(const NodeType& n) const {
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i]->Id() == n.Id()) return static_cast<int>(i);
        return -1;
    }
    // "0 1 2" for reused clusters, "[3 4 5]" for clusters to compile.
    std::string Describe(const std::vector<NodeClusterWithAdditionalNodes>& clusters) const {
        std::string s;
        for (const auto& c : clusters) {
            std::string inner;
            for (const auto& d : c.NodeWithAdditionalNodesDecorators())
                inner += (inner.empty() ? "" : " ") + std::to_string(IndexOf(*d));
            s += (s.empty() ? "" : " | ") + (c.CompiledNodes() ? inner : "[" + inner + "]");
        }
        return s;
    }
};

}  // namespace

TEST(NodeClustersCalculatorTest, CutsControlPointsIntoReusedAndChangedRuns) {
    struct Case {
        const char* name;
        int count;
        std::vector<int> moved;
        int keep;          // control points left (the rest deleted from the end)
        bool noPrevious;   // a new spline: nothing compiled yet
        std::string expected;
    };
    // A change spreads two control points to each side: moving 5 of 10 recompiles 3 to 7. Deleting
    // 5 and 6 of 7 moves none of the remaining points, yet 3 and 4 lie within two places of the
    // gap and are recompiled.
    const Case cases[] = {
        {"empty", 0, {}, 0, false, ""},
        {"new spline", 4, {}, 4, true, "[0 1 2 3]"},
        {"one moved", 10, {5}, 10, false, "0 1 2 | [3 4 5 6 7] | 8 9"},
        {"first moved", 6, {0}, 6, false, "[0 1 2] | 3 4 5"},
        {"nothing moved", 3, {}, 3, false, "0 1 2"},
        {"all deleted", 4, {}, 0, false, ""},
        {"last two deleted", 7, {}, 5, false, "0 1 2 | [3 4]"},
    };
    for (const auto& c : cases) {
        Fixture f(c.count);
        for (int m : c.moved) f.nodes[m]->SetPosition(f.nodes[m]->Position() + Vector3(0, 1, 0));
        // The compiled list keeps its full length, so the deleted control points still have an
        // entry there to be missed.
        f.nodes.resize(c.keep);
        auto clusters = NodeClustersCalculator(7).Calculate(f.nodes, c.noPrevious ? CompiledNodeList{} : f.compiled);
        EXPECT_EQ(f.Describe(clusters), c.expected) << c.name;
    }
}

TEST(NodeClustersCalculatorTest, ReusesTheVeryCompiledNodesAndLinksAcrossClusters) {
    Fixture f(10);
    f.nodes[5]->SetPosition(Vector3(3, 3, 50));
    auto clusters = NodeClustersCalculator().Calculate(f.nodes, f.compiled);
    ASSERT_EQ(clusters.size(), 3u);
    const auto& first = *clusters[0].CompiledNodes();
    ASSERT_EQ(first.size(), 3u);
    // Pointer equality: a reused cluster hands back the earlier objects, not equal copies.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(first[i], f.compiled[i]);
    const auto& last = *clusters[2].CompiledNodes();
    EXPECT_EQ(last[0], f.compiled[8]);
    EXPECT_EQ(last[1], f.compiled[9]);

    const auto& middle = clusters[1].NodeWithAdditionalNodesDecorators();
    ASSERT_EQ(middle.size(), 5u);
    // Decorators are copies of the control points, linked over the whole spline.
    EXPECT_NE(static_cast<const NodeType*>(middle[0].get()), f.nodes[3].get());
    EXPECT_TRUE(middle[0]->Equals(f.nodes[3].get()));
    EXPECT_EQ(middle[2]->Position(), Vector3(3, 3, 50));
    // The border nodes link to 2 and 8 in the clusters next door, so a span at the edge can still
    // see its neighbours.
    EXPECT_EQ(middle[0]->PreviousNode(), clusters[0].NodeWithAdditionalNodesDecorators()[2]);
    EXPECT_EQ(middle[4]->NextNode(), clusters[2].NodeWithAdditionalNodesDecorators()[0]);
    EXPECT_EQ(clusters[0].NodeWithAdditionalNodesDecorators()[0]->PreviousNode(), nullptr);
    EXPECT_EQ(clusters[2].NodeWithAdditionalNodesDecorators()[1]->NextNode(), nullptr);
    for (size_t i = 0; i + 1 < middle.size(); ++i) EXPECT_EQ(middle[i]->NextNode(), middle[i + 1]);
}

TEST(NodeClustersCalculatorTest, LinksDoNotKeepNeighboursAlive) {
    std::shared_ptr<NodeWithAdditionalNodesDecorator> kept;
    std::weak_ptr<NodeWithAdditionalNodesDecorator> neighbour;
    {
        Fixture f(3);
        auto clusters = NodeClustersCalculator().Calculate(f.nodes, {});
        kept = clusters[0].NodeWithAdditionalNodesDecorators()[1];
        neighbour = kept->NextNode();
        // Shows that the link was live, so the null after the block comes from the owners going
        // away.
        ASSERT_NE(kept->PreviousNode(), nullptr);
    }
    EXPECT_TRUE(neighbour.expired());
    EXPECT_EQ(kept->PreviousNode(), nullptr);
    EXPECT_EQ(kept->NextNode(), nullptr);
}

TEST(NodeClusterBuilderTest, BuildsOneClusterWithAnEmptyCompiledList) {
    Fixture f(3);
    auto cluster = NodeClusterBuilder().Build(f.nodes);
    // Present but empty, unlike the missing list that marks a changed cluster of the calculator.
    ASSERT_TRUE(cluster.CompiledNodes().has_value());
    EXPECT_TRUE(cluster.CompiledNodes()->empty());
    ASSERT_EQ(cluster.NodeWithAdditionalNodesDecorators().size(), 3u);
    EXPECT_EQ(cluster.NodeWithAdditionalNodesDecorators()[1]->NextNode(), cluster.NodeWithAdditionalNodesDecorators()[2]);
}
