/*
 * Checks the whole life of a spline: nodes are added, Compile turns them into evenly stepped
 * points, the Compiled event reports what changed, and the result is evaluated or written as a
 * JSON record and read back. Node edits lead to an incremental compile that reuses untouched
 * compiled nodes, while Recompile and changed settings rebuild everything. Compile must follow an
 * edit before the spline can be evaluated again. Several tests keep a copy of the compiled list
 * first, since pointer equality shows later which nodes were reused. Log capture is shared between
 * tests, so each test that starts it also stops it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Exceptions.h"
#include "platform/math/Random.h"
#include "spline/model/CompileNodeDataSerialized.h"
#include "spline/model/NotImplementedException.h"
#include "spline/model/Spline.h"
#include "tests/spline/TwoPointRecord.h"

using Orvane::Core::Algorithm::Data::SplineAlgorithmType;
using Orvane::Core::Data::Delta::CompileDelta;
using Orvane::Core::Data::Miscellaneous::SerializableGuid;
using Orvane::Core::Data::Node::CompiledNode;
using Orvane::Core::Data::Node::CompiledNodeList;
using Orvane::Core::Data::Node::Node;
using Orvane::Core::Data::Storage::Data::CompileNodeDataSerialized;
using Orvane::Core::Spline::CompiledEvent;
using Orvane::Core::Spline::Spline;
using Orvane::Core::Spline::SplineFactory;
using Orvane::Core::Spline::Data::SplinePoint;
using Platform::QuatIdentity;
using Platform::Vector3;

namespace {

// Goes through the same two steps as loading: FromJson yields an empty optional for an unusable
// record, and only a good one reaches the factory. Callers have to check for null before they use
// the spline.
std::shared_ptr<Spline> FromRecord(const std::string& json) {
    auto record = CompileNodeDataSerialized::FromJson(json);
    if (!record) return nullptr;
    return SplineFactory::Create(record->SplineAlgorithm, record->MappingStep, record->CompiledNodes);
}

// Takes the algorithm, the step and the compiled nodes from the spline. The editable nodes are not
// passed on, so edits that were not compiled do not appear in the record.
std::string ToRecord(const Spline& spline) {
    return CompileNodeDataSerialized{spline.AlgorithmType(), spline.MappingStep(), spline.CompiledNodes()}.ToJson();
}

// Compares node ids and points, not the adjusted mapping steps or the handles, so tests that care
// about those check them separately.
bool SamePoints(const CompiledNodeList& a, const CompiledNodeList& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto& pa = a[i]->CompiledPoints();
        const auto& pb = b[i]->CompiledPoints();
        // The point counts are compared first, which keeps the index j below valid for both lists.
        if (pa.size() != pb.size() || !(a[i]->Node()->Id() == b[i]->Node()->Id())) return false;
        for (size_t j = 0; j < pa.size(); ++j)
            if (!pa[j]->Equals(pb[j].get())) return false;
    }
    return true;
}

// A compiled spline through control points 10 units apart that wander sideways.
std::shared_ptr<Spline> Compiled(int count, SplineAlgorithmType type = SplineAlgorithmType::Hermite, float step = 1.0f) {
    // The nodes are 10 units apart in z while x cycles through 0, 2, 4. Node 2 lies at (4, 0, 20),
    // a position one of the tests below writes out in full.
    auto spline = SplineFactory::Create(type, step, std::nullopt);
    for (int i = 0; i < count; ++i)
        spline->Nodes().Add(std::make_shared<Node>(Vector3(2.0f * (i % 3), 0, 10.0f * i), Platform::Euler(0, 5.0f * i, 0)));
    spline->Compile();
    return spline;
}

// Counts the Compiled events and keeps the latest delta. One log can be attached to several
// splines, and raised then counts for all of them together.
struct DeltaLog {
    int raised = 0;
    CompileDelta last;
    void Attach(Spline& spline) {
        // The handler holds a pointer to this log, so the log must stay where it is and live
        // through every later compile of the spline.
        spline.Compiled.Add([this](const CompileDelta& d, Spline&) {
            ++raised;
            last = d;
        });
    }
};

}  // namespace

TEST(StoredSplineRecordTest, TwoPointRailCompilesToItsStoredPoints) {
    // Built from its two control points alone, the rail compiles and writes exactly the record.
    auto built = SplineFactory::Create(SplineAlgorithmType::Hermite, 1.0f, std::nullopt);
    // The ids are fixed because they are part of the record, and a generated id would make the
    // text differ on each run.
    built->Nodes().Add(std::make_shared<Node>(Vector3(0, 0, 0), QuatIdentity(),
                                              SerializableGuid("0f8fad5b-d9cb-469f-a165-70867728950e")));
    built->Nodes().Add(std::make_shared<Node>(Vector3(0, 0, 2), QuatIdentity(),
                                              SerializableGuid("7c9e6679-7425-40de-944b-e07fc1f90ae7")));
    built->Compile();
    // Compares the full text, so a change in field order or number format fails here too, not just
    // a change in the points.
    EXPECT_EQ(ToRecord(*built), c_twoPointRecord);

    auto spline = FromRecord(c_twoPointRecord);
    ASSERT_NE(spline, nullptr);
    EXPECT_TRUE(spline->IsCompiled());
    // The length is the number of steps between points times the mapping step, here 2 steps of 1.
    EXPECT_EQ(spline->GetTotalLength(), 2.0f);
    // Read nodes are equal copies of the compiled nodes' node objects, so an edit shows.
    ASSERT_EQ(spline->Nodes().Count(), 2);
    // The pointers must differ. If the nodes were shared, an edit would alter the compiled node as
    // well and the next compile would find no difference.
    EXPECT_NE(spline->Nodes()[0], spline->CompiledNodes()[0]->Node());
    EXPECT_TRUE(spline->Nodes()[0]->Equals(spline->CompiledNodes()[0]->Node().get()));
    EXPECT_FALSE(spline->Nodes()[0]->TangentBeforeNode().has_value());
    EXPECT_EQ(ToRecord(*spline), c_twoPointRecord);

    // A copy of the list, since Recompile replaces the one held by the spline.
    const CompiledNodeList stored = spline->CompiledNodes();
    DeltaLog log;
    log.Attach(*spline);
    spline->Recompile();
    // Recompile raises the event even though the new points equal the old ones.
    EXPECT_EQ(log.raised, 1);
    EXPECT_TRUE(SamePoints(spline->CompiledNodes(), stored));
    EXPECT_EQ(spline->CompiledNodes()[0]->AdjustedMappingStep(), 1.0f);
    EXPECT_EQ(ToRecord(*spline), c_twoPointRecord);
}

TEST(StoredSplineRecordTest, EvaluatesByTimeAndDistance) {
    auto spline = FromRecord(c_twoPointRecord);
    ASSERT_NE(spline, nullptr);
    struct Case {
        float time, length, z;
    };
    // On a rail of length 2, time t and distance 2t name the same point: 0.25 and 0.5 both give z
    // = 0.5. These fractions are exact in binary, so exact comparison works.
    for (const auto& c : {Case{0, 0, 0}, Case{1, 2, 2}, Case{0.25f, 0.5f, 0.5f}, Case{0.75f, 1.5f, 1.5f}, Case{0.5f, 1, 1}}) {
        EXPECT_EQ(spline->Calculate(c.time).Position(), Vector3(0, 0, c.z)) << c.time;
        EXPECT_EQ(spline->CalculateWithLength(c.length).Position(), Vector3(0, 0, c.z)) << c.length;
        EXPECT_TRUE(spline->Calculate(c.time).Rotation() == QuatIdentity()) << c.time;
    }
    // A distance beyond the end is held at the end, unlike a time above 1, which is refused.
    EXPECT_EQ(spline->CalculateWithLength(50).Position(), Vector3(0, 0, 2));
}

TEST(StoredSplineRecordTest, WrittenSplinesReadBackEqual) {
    // A fixed seed gives the same nodes on every run, so a failure can be repeated.
    Platform::Random::InitState(3);
    auto spline = SplineFactory::Create(SplineAlgorithmType::Bezier, 0.1f, std::nullopt);
    for (int i = 0; i < 4; ++i) {
        // The 7 units in z keep neighbouring nodes far more than one step of 0.1 apart, whatever x
        // and y turn out to be.
        Vector3 p(Platform::Random::Range(-5.0f, 5.0f), Platform::Random::Range(-5.0f, 5.0f), 7.0f * i);
        spline->Nodes().Add(std::make_shared<Node>(p, Platform::Random::RotationUniform(), p - Vector3(0, 0, 1), p + Vector3(1, 1, 1)));
    }
    spline->Compile();
    auto back = FromRecord(ToRecord(*spline));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->AlgorithmType(), SplineAlgorithmType::Bezier);
    EXPECT_EQ(back->MappingStep(), 0.1f);
    EXPECT_TRUE(back->IsCompiled());
    EXPECT_TRUE(SamePoints(back->CompiledNodes(), spline->CompiledNodes()));
    for (size_t i = 0; i < back->CompiledNodes().size(); ++i) {
        EXPECT_EQ(back->CompiledNodes()[i]->AdjustedMappingStep(), spline->CompiledNodes()[i]->AdjustedMappingStep());
        // Handles are not part of the record. The curve survives in its stored points, but the
        // nodes read back have no handles.
        EXPECT_FALSE(back->Nodes()[static_cast<int>(i)]->TangentAfterNode().has_value());
    }
    EXPECT_EQ(back->GetTotalLength(), spline->GetTotalLength());
    EXPECT_EQ(ToRecord(*back), ToRecord(*spline));
}

TEST(StoredSplineRecordTest, EveryWrittenSplineReadsBackEqual) {
    for (auto type : {SplineAlgorithmType::Hermite, SplineAlgorithmType::Bezier}) {
        // Covers no nodes, a single node without a span, one span, and a longer chain with inner
        // nodes.
        for (int count : {0, 1, 2, 7}) {
            SCOPED_TRACE(testing::Message() << "algorithm " << static_cast<int>(type) << ", " << count << " points");
            auto spline = Compiled(count, type, 0.5f);
            // Capture starts before the record is read, so that a complaint from the reader about
            // a record the writer made is noticed.
            Platform::Debug::StartCapture();
            auto back = FromRecord(ToRecord(*spline));
            EXPECT_TRUE(Platform::Debug::Captured().empty());
            Platform::Debug::StopCapture();
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->AlgorithmType(), type);
            EXPECT_EQ(back->MappingStep(), 0.5f);
            EXPECT_TRUE(back->IsCompiled());
            // The editable nodes are rebuilt from the compiled ones, so even a single node without
            // a span comes back.
            EXPECT_EQ(back->Nodes().Count(), count);
            EXPECT_TRUE(SamePoints(back->CompiledNodes(), spline->CompiledNodes()));
            EXPECT_EQ(back->GetTotalLength(), spline->GetTotalLength());
            EXPECT_EQ(ToRecord(*back), ToRecord(*spline));
            // A clone made from the read spline's settings compiles its points back the same way.
            auto again = SplineFactory::CreateNew(*back);
            // CreateNew takes over only the settings, so the nodes are added here. Copying a node
            // keeps its id, without which the two records could not match.
            for (const auto& n : back->Nodes()) again->Nodes().Add(std::make_shared<Node>(*n));
            again->Compile();
            EXPECT_EQ(ToRecord(*again), ToRecord(*spline));
        }
    }
}

TEST(StoredSplineRecordTest, UnusableRecordsAreLoggedAndGiveNothing) {
    const std::string id0 = "0f8fad5b-d9cb-469f-a165-70867728950e", id1 = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
    // Writes one compiled node whose points start at z and lie 1 apart. With 0 points the array is
    // left empty, which one of the cases below needs.
    auto node = [](const std::string& id, float z, int points) {
        std::string pts;
        for (int i = 0; i < points; ++i)
            pts += std::string(i ? "," : "") + R"({"_position":{"x":0,"y":0,"z":)" + std::to_string(z + i) +
                   R"(},"_rotation":{"x":0,"y":0,"z":0,"w":1}})";
        return R"({"_node":{"_position":{"x":0,"y":0,"z":)" + std::to_string(z) +
               R"(},"_rotation":{"x":0,"y":0,"z":0,"w":1},"_id":{"Value":")" + id + R"("}},"_compiledPoints":[)" + pts +
               R"(],"_adjustedMappingStep":1})";
    };
    // The arguments are pasted in as raw JSON, so a case can pass a quoted string or a huge number
    // where a plain one belongs.
    auto record = [](const std::string& algorithm, const std::string& step, const std::string& nodes) {
        return R"({"SplineAlgorithm":)" + algorithm + R"(,"MappingStep":)" + step + R"(,"CompiledNodes":[)" + nodes + "]}";
    };
    // The first node has points at z = 0 and 1, and the second has its single point at z = 1,
    // where the first one ends.
    const std::string good = node(id0, 0, 2) + "," + node(id1, 1, 1);
    struct Case {
        std::string json, log;
    };
    // The cases pair a record with the exact message expected. 1e300 is a valid JSON number but
    // lies far beyond the float range. Two nodes with one point each are refused like a single
    // node, since there is no span to evaluate.
    const Case cases[] = {
        {"{not json", "Stored spline record is malformed: not valid JSON"},
        {"[]", "Stored spline record is malformed: an object was expected"},
        {R"({"MappingStep":1,"CompiledNodes":[]})", "Stored spline record is malformed: missing SplineAlgorithm"},
        {record("2", "1", good), "Stored spline record holds an unknown algorithm: 2"},
        {record("\"0\"", "1", good), "Stored spline record is malformed: SplineAlgorithm is not an integer"},
        {record("0", "0", good), "Stored spline record is malformed: MappingStep is not a positive number"},
        {record("0", "-1", good), "Stored spline record is malformed: MappingStep is not a positive number"},
        {record("0", "1e300", good), "Stored spline record is malformed: MappingStep is out of range"},
        {record("0", "1", node("not-a-guid", 0, 2) + "," + node(id1, 1, 1)), "Stored spline record holds a bad node id: not-a-guid"},
        {record("0", "1", node(id0, 0, 3)), "Stored spline record holds fewer than two control points"},
        {record("0", "1", node(id0, 0, 1) + "," + node(id1, 1, 1)), "Stored spline record holds fewer than two control points"},
        {record("0", "1", node(id0, 0, 0) + "," + node(id1, 1, 1)), "Stored spline record holds a compiled node without points"},
        {record("1", "1", R"({"_node":{}})"), "Stored spline record is malformed: missing _position"},
    };
    Platform::Debug::StartCapture();
    for (const auto& c : cases) {
        // Several cases expect the same message, so the log is emptied each time. Otherwise a line
        // from an earlier case could satisfy a later one.
        Platform::Debug::ClearCaptured();
        EXPECT_FALSE(CompileNodeDataSerialized::FromJson(c.json).has_value()) << c.json;
        EXPECT_TRUE(Platform::Debug::HasLog(c.log)) << c.log;
    }
    // Emptied once more so that the check at the end covers just the two good records.
    Platform::Debug::ClearCaptured();
    auto fine = CompileNodeDataSerialized::FromJson(record("1", "2", good));
    ASSERT_TRUE(fine.has_value());
    EXPECT_EQ(fine->CompiledNodes.size(), 2u);
    // The writer's record of an empty spline is the empty spline.
    auto empty = CompileNodeDataSerialized::FromJson(record("1", "0.1", ""));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->CompiledNodes.empty());
    EXPECT_TRUE(Platform::Debug::Captured().empty());
    Platform::Debug::StopCapture();
}

TEST(StoredSplineRecordTest, NumbersReadBackExactly) {
    Platform::Random::InitState(11);
    CompiledNode::PointList points;
    for (int i = 0; i < 200; ++i) {
        // Spreads the values over many powers of ten, so that both very small and very large
        // numbers go through the text form.
        float big = Platform::Random::Range(-1.0f, 1.0f) * std::pow(10.0f, static_cast<float>(Platform::Random::Range(-8, 9)));
        points.push_back(std::make_shared<SplinePoint>(Vector3(big, 0.1f * i, -1e-7f * i), Platform::Random::RotationUniform()));
    }
    // The extremes of the float range, whose shortest texts lie just beyond them.
    const float most = std::numeric_limits<float>::max(), least = std::numeric_limits<float>::denorm_min();
    points.push_back(std::make_shared<SplinePoint>(Vector3(most, -most, least), QuatIdentity()));
    auto a = std::make_shared<CompiledNode>(std::make_shared<Node>(Vector3(0), QuatIdentity()), 0.3f, points);
    // Built without an adjusted step and with a single point, as the last node of a chain is.
    auto b = std::make_shared<CompiledNode>(std::make_shared<Node>(Vector3(1), QuatIdentity()), CompiledNode::PointList{points[0]});
    CompileNodeDataSerialized record{SplineAlgorithmType::Hermite, 0.7f, {a, b}};
    auto back = CompileNodeDataSerialized::FromJson(record.ToJson());
    ASSERT_TRUE(back.has_value());
    // The points are compared without any tolerance added here, so the text must hold enough
    // digits to restore each float.
    EXPECT_TRUE(SamePoints(back->CompiledNodes, record.CompiledNodes));
    EXPECT_EQ(back->MappingStep, 0.7f);
    EXPECT_EQ(back->CompiledNodes[0]->AdjustedMappingStep(), 0.3f);
    // The nearest float to 0.7 is about 0.69999999. The writer must give the shortest text that
    // reads back to it, not the longer decimal form.
    EXPECT_NE(record.ToJson().find("\"MappingStep\":0.7,"), std::string::npos);
}

TEST(SplineTest, NewAndUnchangedSplinesCompileWithoutEvents) {
    auto spline = SplineFactory::Create(SplineAlgorithmType::Bezier, 0.1f, std::nullopt);
    DeltaLog log;
    log.Attach(*spline);
    // With no nodes there is nothing to compile, so a new spline counts as compiled from the
    // start.
    EXPECT_TRUE(spline->IsCompiled());
    EXPECT_EQ(spline->GetTotalLength(), 0.0f);
    spline->Compile();
    // Unlike the node setters, the spline's own setters ignore a value that is already set, and
    // the spline stays compiled.
    spline->SetMappingStep(0.1f);
    spline->SetAlgorithmType(SplineAlgorithmType::Bezier);
    EXPECT_TRUE(spline->IsCompiled());
    EXPECT_EQ(log.raised, 0);

    auto built = Compiled(4);
    log.Attach(*built);
    built->Nodes()[2]->SetPosition(built->Nodes()[2]->Position());  // notifies, but nothing differs
    // The notification alone marks the spline as changed. Only Compile compares the nodes and
    // finds that no event is due.
    EXPECT_FALSE(built->IsCompiled());
    built->Compile();
    EXPECT_TRUE(built->IsCompiled());
    EXPECT_EQ(log.raised, 0);
}

TEST(SplineTest, MovingOneNodeRecompilesOnlyItsNeighbourhood) {
    auto spline = Compiled(10);
    // Keeps the old compiled nodes alive, so that the pointer checks below cannot be misled by a
    // reused address.
    const CompiledNodeList before = spline->CompiledNodes();
    DeltaLog log;
    log.Attach(*spline);
    // Only y changes, by 3, so the distance to both neighbours stays well above the mapping step.
    spline->Nodes()[5]->SetPosition(spline->Nodes()[5]->Position() + Vector3(0, 3, 0));
    spline->Compile();
    ASSERT_EQ(log.raised, 1);
    const auto& delta = log.last;
    const auto& after = spline->CompiledNodes();
    ASSERT_EQ(after.size(), 10u);
    // A span is shaped by its two end nodes and one more on either side, so a move reaches beyond
    // the spans that touch the node. The compile renews two nodes on each side: 3 to 7 change, and
    // 0, 1, 2, 8 and 9 are reused.
    ASSERT_EQ(delta.UpToDateNodes().size(), 5u);
    ASSERT_EQ(delta.ChangedNodes().size(), 5u);
    EXPECT_TRUE(delta.AddedNodes().empty());
    EXPECT_TRUE(delta.RemovedNodes().empty());
    for (int i : {0, 1, 2, 8, 9}) EXPECT_EQ(after[i], before[i]) << "reused " << i;
    for (int i = 3; i <= 7; ++i) {
        EXPECT_NE(after[i], before[i]) << "recompiled " << i;
        // ChangedNodes keeps spline order, so the entry for node i stands at i - 3.
        EXPECT_EQ(delta.ChangedNodes()[i - 3], after[i]);
    }
    // The reused nodes are 0, 1, 2, 8, 9 in that order, which puts node 8 at index 3.
    EXPECT_EQ(delta.UpToDateNodes()[3], after[8]);
    EXPECT_EQ(after[5]->CompiledPoints().front()->Position(), spline->Nodes()[5]->Position());
    // The moved spans match a compile from scratch.
    auto fresh = SplineFactory::Create(SplineAlgorithmType::Hermite, 1.0f, std::nullopt);
    // The copies keep the new spline's list from subscribing to nodes that the first spline still
    // owns.
    for (const auto& n : spline->Nodes()) fresh->Nodes().Add(std::make_shared<Node>(*n));
    fresh->Compile();
    for (int i = 3; i <= 7; ++i) {
        const auto& a = after[i]->CompiledPoints();
        const auto& b = fresh->CompiledNodes()[i]->CompiledPoints();
        ASSERT_EQ(a.size(), b.size()) << i;
        // Stops before the last point of each span. Written as j + 1 < size, the condition also
        // holds for an empty list, where size - 1 would wrap around.
        for (size_t j = 0; j + 1 < a.size(); ++j) EXPECT_TRUE(a[j]->Equals(b[j].get())) << i << ":" << j;
    }
}

TEST(SplineTest, AddingAndRemovingNodesReportsThem) {
    auto spline = Compiled(5);
    DeltaLog log;
    log.Attach(*spline);
    spline->Nodes().Add(std::make_shared<Node>(Vector3(0, 0, 50), QuatIdentity()));
    spline->Compile();
    ASSERT_EQ(log.raised, 1);
    EXPECT_EQ(log.last.AddedNodes().size(), 1u);
    // Nodes 3 and 4 are rebuilt: 4 used to be the end and now starts a span, and the span from 3
    // gains a real node beyond its end.
    EXPECT_EQ(log.last.ChangedNodes().size(), 2u);  // the two before it
    EXPECT_EQ(log.last.UpToDateNodes().size(), 3u);
    EXPECT_EQ(spline->CompiledNodes().size(), 6u);

    const CompiledNodeList before = spline->CompiledNodes();
    spline->Nodes().Clear();
    // Adding and removing a node leaves the list empty again, but both calls raise Changed, and
    // that tells the spline to compile.
    spline->Nodes().Add(std::make_shared<Node>(Vector3(0), QuatIdentity()));  // Clear alone raises nothing
    spline->Nodes().RemoveAt(0);
    spline->Compile();
    EXPECT_EQ(log.raised, 2);
    EXPECT_TRUE(spline->CompiledNodes().empty());
    // Compares pointers in order, so the delta must hand out the very objects that were compiled
    // before.
    EXPECT_EQ(log.last.RemovedNodes(), before);
    EXPECT_EQ(spline->GetTotalLength(), 0.0f);
}

TEST(SplineTest, RecompileAndSettingChangesRebuildEverything) {
    auto spline = Compiled(4);
    DeltaLog log;
    log.Attach(*spline);
    const CompiledNodeList old = spline->CompiledNodes();
    spline->Recompile();
    ASSERT_EQ(log.raised, 1);
    // A full rebuild does not match old nodes with new ones. All four old nodes are reported as
    // removed and all four new ones as added, though their ids are the same.
    EXPECT_EQ(log.last.RemovedNodes(), old);
    EXPECT_EQ(log.last.AddedNodes(), spline->CompiledNodes());
    EXPECT_TRUE(log.last.ChangedNodes().empty());
    EXPECT_TRUE(log.last.UpToDateNodes().empty());

    spline->SetAlgorithmType(SplineAlgorithmType::Bezier);
    // Changing a setting does not compile by itself. The old form stays in place until Compile is
    // called.
    EXPECT_FALSE(spline->IsCompiled());
    spline->Compile();
    EXPECT_EQ(log.raised, 2);
    EXPECT_EQ(log.last.AddedNodes().size(), 4u);

    spline->SetMappingStep(2.0f);
    spline->Compile();
    EXPECT_EQ(log.raised, 3);
    EXPECT_EQ(spline->CompiledNodes()[0]->CompiledPoints().size(), 6u);  // about 10 units in steps of 2

    // A node change first makes the next compile incremental even if settings change after.
    spline->Nodes()[0]->SetPosition(spline->Nodes()[0]->Position() + Vector3(0, 1, 0));
    // The position change is still waiting to be compiled, and this setting change does not turn
    // it into a full rebuild. The reused nodes in the delta show that.
    spline->SetMappingStep(1.0f);
    spline->Compile();
    EXPECT_EQ(log.raised, 4);
    EXPECT_FALSE(log.last.UpToDateNodes().empty());

    // The value is refused before anything is stored, so the type stays as it was and the spline
    // still counts as compiled.
    EXPECT_THROW(spline->SetAlgorithmType(static_cast<SplineAlgorithmType>(5)), Platform::ArgumentOutOfRangeException);
    EXPECT_EQ(spline->AlgorithmType(), SplineAlgorithmType::Bezier);
    EXPECT_TRUE(spline->IsCompiled());
}

TEST(SplineTest, CompileErrorKeepsThePreviousCompiledForm) {
    auto spline = Compiled(4);
    DeltaLog log;
    log.Attach(*spline);
    const CompiledNodeList before = spline->CompiledNodes();
    // Puts node 2 only 0.5 from node 1, less than the mapping step of 1, so the compile is
    // refused.
    spline->Nodes()[2]->SetPosition(spline->Nodes()[1]->Position() + Vector3(0, 0, 0.5f));
    try {
        spline->Recompile();
        ADD_FAILURE() << "expected the compile to be refused";
    } catch (const Platform::ArgumentException& e) {
        EXPECT_STREQ(e.what(), "The distance between 2 control points was < mapping step. This is not allowed!");
    }
    EXPECT_FALSE(spline->IsCompiled());
    // The list holds the same objects as before, so the failed build was not written over it piece
    // by piece.
    EXPECT_EQ(spline->CompiledNodes(), before);
    EXPECT_EQ(log.raised, 0);
    // The old points still exist, but they no longer match the nodes, so evaluation is refused
    // instead of answering from them.
    EXPECT_THROW(spline->Calculate(0.5f), Orvane::Core::NotImplementedException);
    EXPECT_THROW(spline->CalculateWithLength(1.0f), Orvane::Core::NotImplementedException);
    EXPECT_THROW(spline->GetTotalLength(), Orvane::Core::NotImplementedException);

    spline->Nodes()[2]->SetPosition(Vector3(4, 0, 20));  // back where it was
    // A full rebuild would have raised the event even with equal points, as Recompile does. The
    // silence here shows that the failed Recompile did not leave a full rebuild waiting.
    spline->Compile();
    EXPECT_TRUE(spline->IsCompiled());
    EXPECT_EQ(log.raised, 0);  // incremental, and nothing differs from before
}

TEST(SplineTest, AFailedFullRebuildIsRetriedInFull) {
    // Compiled with step 0.5; the new step 1 is refused by the short span between points 1 and 2.
    auto spline = SplineFactory::Create(SplineAlgorithmType::Hermite, 0.5f, std::nullopt);
    // The gap of 0.7 between the second and third points is wide enough for a step of 0.5 but too
    // short for a step of 1.
    for (float z : {0.0f, 10.0f, 10.7f, 20.0f, 30.0f, 40.0f})
        spline->Nodes().Add(std::make_shared<Node>(Vector3(0, 0, z), QuatIdentity()));
    spline->Compile();
    // Each span is cut into a whole number of steps, so the counted length can differ a little
    // from the real 40.
    ASSERT_NEAR(spline->GetTotalLength(), 40.0f, 0.5f);
    DeltaLog log;
    log.Attach(*spline);
    const CompiledNodeList old = spline->CompiledNodes();
    spline->SetMappingStep(1.0f);
    EXPECT_THROW(spline->Compile(), Platform::ArgumentException);
    // The second call must fail in the same way. Had the first failure cleared the request, this
    // compile could pass with points made at the old step.
    EXPECT_THROW(spline->Compile(), Platform::ArgumentException);  // still a full rebuild, still refused

    // Moves the third point midway between its neighbours, 5 from each. This node edit comes after
    // the setting change and must not turn the waiting full rebuild into an incremental one.
    spline->Nodes()[2]->SetPosition(Vector3(0, 0, 15));
    spline->Compile();
    ASSERT_EQ(log.raised, 1);
    // Everything is replaced. A span left at the old step would be measured wrongly: 10 units hold
    // 20 steps of 0.5, which count as 20 units once the step is 1.
    EXPECT_EQ(log.last.RemovedNodes(), old);
    EXPECT_EQ(log.last.AddedNodes(), spline->CompiledNodes());
    // Every span made with the new step: the rail measures what it is long.
    EXPECT_NEAR(spline->GetTotalLength(), 40.0f, 0.5f);
    auto fresh = SplineFactory::Create(SplineAlgorithmType::Hermite, 1.0f, std::nullopt);
    for (const auto& n : spline->Nodes()) fresh->Nodes().Add(std::make_shared<Node>(*n));
    fresh->Compile();
    EXPECT_TRUE(SamePoints(spline->CompiledNodes(), fresh->CompiledNodes()));
}

TEST(SplineTest, MovingANodeOfAReadSplineRecompilesIt) {
    auto spline = FromRecord(c_twoPointRecord);
    ASSERT_NE(spline, nullptr);
    // Holds the compiled nodes that came from the record, so the last check can see whether the
    // edit touched them.
    const CompiledNodeList stored = spline->CompiledNodes();
    DeltaLog log;
    log.Attach(*spline);
    spline->Nodes()[1]->SetPosition(Vector3(0, 0, 4));
    spline->Compile();
    ASSERT_EQ(log.raised, 1);
    EXPECT_TRUE(log.last.HasChanged());
    // The last point of the first compiled node is the joint with the second node, so it has to
    // follow the move.
    EXPECT_EQ(spline->CompiledNodes()[0]->CompiledPoints().back()->Position(), Vector3(0, 0, 4));
    EXPECT_EQ(spline->GetTotalLength(), 4.0f);
    EXPECT_EQ(spline->CalculateWithLength(4.0f).Position(), Vector3(0, 0, 4));
    // The compiled nodes that were read are left as they were.
    EXPECT_EQ(stored[1]->Node()->Position(), Vector3(0, 0, 2));
}

TEST(SplineTest, AFailingCompiledSubscriberIsLoggedAndTheOthersStillHear) {
    // Runs once with plain subscriptions and once with scoped ones, since both ways of subscribing
    // have to contain a failing handler.
    for (bool scoped : {false, true}) {
        SCOPED_TRACE(scoped ? "scoped" : "plain");
        auto spline = Compiled(4);
        int before = 0, after = 0;
        // A scoped subscription lasts only as long as its handle, so the handles are kept here
        // until the checks are done. Declared after the spline, they are also released before it.
        std::vector<Platform::ScopedSubscription> held;
        auto subscribe = [&](CompiledEvent::Handler handler) {
            if (scoped) held.push_back(spline->Compiled.AddScoped(std::move(handler)));
            else spline->Compiled.Add(std::move(handler));
        };
        subscribe([&](const CompileDelta&, Spline&) { ++before; });
        // The failing handler stands between the two counters, so the checks show that delivery
        // goes on after the error as well as before it.
        subscribe([](const CompileDelta&, Spline&) { throw std::runtime_error("mesh rebuild failed"); });
        subscribe([&](const CompileDelta&, Spline&) { ++after; });
        Platform::Debug::StartCapture();
        Platform::Debug::ClearCaptured();
        // The exception ends up in the log and not with the caller. The compile had already
        // succeeded, so the spline counts as compiled.
        EXPECT_NO_THROW(spline->Recompile());
        EXPECT_TRUE(Platform::Debug::HasLogContaining("mesh rebuild failed"));
        Platform::Debug::StopCapture();
        EXPECT_EQ(before, 1);
        EXPECT_EQ(after, 1);
        EXPECT_TRUE(spline->IsCompiled());
    }
}

TEST(SplineTest, SplinesTooShortToEvaluateRaiseIndexOutOfRange) {
    auto empty = SplineFactory::Create(SplineAlgorithmType::Bezier, 0.1f, std::nullopt);
    auto single = Compiled(1);
    // No nodes, or one node with a single point, gives no span to evaluate. Even time 0 is
    // refused, yet the length is simply 0.
    for (const auto& spline : {empty, single}) {
        EXPECT_THROW(spline->CalculateWithLength(0.0f), Platform::IndexOutOfRangeException);
        EXPECT_THROW(spline->Calculate(0.0f), Platform::IndexOutOfRangeException);
        EXPECT_EQ(spline->GetTotalLength(), 0.0f);
    }
}

TEST(SplineTest, TotalLengthUsesTheSplineStep) {
    auto points = [](int n) {
        CompiledNode::PointList pts;
        // The points lie 1.7 apart, unlike the spline's step of 2, so the result shows which of
        // the two the length is based on.
        for (int i = 0; i < n; ++i) pts.push_back(std::make_shared<SplinePoint>(Vector3(0, 0, 1.7f * i), QuatIdentity()));
        return pts;
    };
    CompiledNodeList nodes;
    for (int n : {11, 6, 1})
        nodes.push_back(std::make_shared<CompiledNode>(std::make_shared<Node>(Vector3(0), QuatIdentity()), 1.7f, points(n)));
    auto spline = SplineFactory::Create(SplineAlgorithmType::Hermite, 2.0f, nodes);
    // Of the 11 + 6 + 1 points, two are joints counted twice, which leaves 16 points and 15 steps.
    // At 2 per step that is 30, where the adjusted step would give 25.5.
    EXPECT_EQ(spline->GetTotalLength(), 30.0f);
    // 15 of 30 is time 0.5, which falls at step 7.5 of 15. That lies inside the first node, whose
    // points are 1.7 apart.
    EXPECT_NEAR(spline->CalculateWithLength(15.0f).Position().z, 1.7f * 7.5f, 1e-4f);

    // Only the settings carry over. The new spline starts without nodes, whatever the source
    // holds.
    auto empty = SplineFactory::CreateNew(*spline);
    EXPECT_EQ(empty->MappingStep(), 2.0f);
    EXPECT_EQ(empty->Nodes().Count(), 0);
    EXPECT_THROW(SplineFactory::Create(static_cast<SplineAlgorithmType>(2), 1.0f, std::nullopt),
                 Platform::ArgumentOutOfRangeException);
}
