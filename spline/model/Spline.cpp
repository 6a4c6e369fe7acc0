/*
 * Keeps an editable list of control nodes beside the chain of compiled points made from it, and
 * maps times or distances onto that chain. Compile groups the nodes into clusters, compiles those
 * that need it, stores the joined result with its length and spans, and then announces the
 * difference. Evaluation reads the stored result while the compiled flag is set and otherwise goes
 * to the uncompiled calculator, so after a change of step or algorithm Compile has to run before
 * the spline is evaluated again.
 */
#include "spline/model/Spline.h"

#include "spline/compile/DeltaCalculator.h"

namespace Orvane::Core::Spline {

using ::Orvane::Core::Data::Cluster::NodeClusterWithAdditionalNodes;

Spline::Spline(std::shared_ptr<::Orvane::Core::SplineCompilers::ISplineCompiler> splineCompiler,
               std::shared_ptr<::Orvane::Core::SplineCalculators::ICompiledSplineCalculator> compiledSplineCalculator,
               std::shared_ptr<::Orvane::Core::SplineCalculators::INonUniformFixedStepSplineCalculator>
                   nonUniformFixedStepSplineCalculator,
               SplineAlgorithmType algorithmType, float mappingStep, CompiledNodeList compiledNodes,
               std::shared_ptr<::Orvane::Core::SplineCompilers::NodeClustersCalculator> nodeClustersCalculator)
    : _algorithmType(algorithmType), _mappingStep(mappingStep),
      _compiledSplineCalculator(std::move(compiledSplineCalculator)),
      _nonUniformFixedStepSplineCalculator(std::move(nonUniformFixedStepSplineCalculator)),
      _splineCompiler(std::move(splineCompiler)), _nodeClustersCalculator(std::move(nodeClustersCalculator)) {
    // Stored first because the loop below reads the member; the parameter has been moved from.
    // Each control node is a copy with the same id, so editing it leaves the node inside the
    // compiled data as it was. The handlers are attached last so that filling the list does not
    // count as an edit.
    StoreCompiledNodes(std::move(compiledNodes));
    for (const auto& compiled : _compiledNodes) _nodes.Add(std::make_shared<NodeType>(*compiled->Node()));
    _nodes.Changed.Add([this] { OnNodeListChanged(); });
    _nodes.ItemChanged.Add([this] { OnNodeListChanged(); });
}

void Spline::SetAlgorithmType(SplineAlgorithmType value) {
    if (value == _algorithmType) return;
    // Build the new compiler first: an unknown value must leave the spline as it was.
    auto compiler = _splineCompiler->WithAlgorithm(::Orvane::Core::Algorithm::SplineAlgorithmFactory::Create(value));
    _algorithmType = value;
    _splineCompiler = std::move(compiler);
    MarkInvalidated();
}

void Spline::SetMappingStep(float value) {
    // An unchanged step returns early and keeps the compiled points usable.
    if (value == _mappingStep) return;
    _mappingStep = value;
    MarkInvalidated();
}

void Spline::MarkInvalidated() {
    if (!_isCompiled) return;
    _isInvalidated = true;
    _isCompiled = false;
}

void Spline::Recompile() {
    // On a compiled spline this has to come first, because Compile returns at once while the
    // compiled flag is set.
    MarkInvalidated();
    Compile();
}

// Works on the clusters alone and leaves the spline's stored nodes untouched, so an exception here
// loses nothing. Without all, a cluster that already carries compiled nodes keeps them: of three
// clusters with only the middle one empty, one is compiled, while with all set three are.
Spline::CompiledNodeList Spline::CompileClusters(std::vector<NodeClusterWithAdditionalNodes>& clusters,
                                                 bool all) const {
    for (auto& cluster : clusters) {
        if (all || !cluster.CompiledNodes()) cluster.SetCompiledNodes(_splineCompiler->CompileCluster(cluster, _mappingStep));
    }
    CompiledNodeList compiled;
    for (const auto& cluster : clusters) {
        // The first loop has given every cluster its compiled nodes, which makes this dereference
        // valid. Joining in cluster order keeps the chain in order.
        const auto& nodes = *cluster.CompiledNodes();
        compiled.insert(compiled.end(), nodes.begin(), nodes.end());
    }
    return compiled;
}

void Spline::Compile() {
    if (_isCompiled) return;
    // A copy, because storing the new result overwrites the member while the delta still needs
    // both the old and the new list.
    const CompiledNodeList old = _compiledNodes;
    auto clusters = _nodeClustersCalculator->Calculate(_nodes.Items(), old);
    if (_isInvalidated) {
        // Cleared only once the rebuild has succeeded: points made with an old step or algorithm
        // must never be reused.
        StoreCompiledNodes(CompileClusters(clusters, true));
        _isInvalidated = false;
        _isCompiled = true;
        CompileDelta delta;
        // After a full rebuild nothing is carried over, so the delta lists all old nodes as
        // removed and all new ones as added, and the event is raised without comparing them.
        delta.RemovedNodes() = old;
        delta.AddedNodes() = _compiledNodes;
        Compiled.Invoke(delta, *this);
        return;
    }
    StoreCompiledNodes(CompileClusters(clusters, false));
    const auto delta = ::Orvane::Core::Delta::DeltaCalculator().Calculate(old, _compiledNodes);
    // Set before the event so that a handler can already evaluate the new chain. If compiling
    // throws, the flag stays false and the next Compile tries again.
    _isCompiled = true;
    if (delta.HasChanged()) Compiled.Invoke(delta, *this);
}

void Spline::StoreCompiledNodes(CompiledNodeList compiledNodes) {
    _compiledNodes = std::move(compiledNodes);
    // The spline's own step, not each node's adjusted one: evaluation maps distances the same way.
    float total = 0.0f;
    // A node adds one step per interval, not per point: with step 1, nodes of 5 and 3 points give
    // 4 + 2 = 6. The joint between two nodes adds no length.
    for (const auto& node : _compiledNodes)
        total += _mappingStep * static_cast<float>(static_cast<int>(node->CompiledPoints().size()) - 1);
    _compiledNodesTotalLength = total;
    // Rebuilt together with the list and the total, so that evaluation finds all three describing
    // the same points.
    _compiledSpans = ::Orvane::Core::SplineCalculators::CompiledSpans(_compiledNodes);
}

Spline::SplinePoint Spline::Calculate(float time) const {
    // Time follows the point index: on a chain of 5 points, 0.5 falls on the third, however far
    // apart the points lie.
    if (_isCompiled) return _compiledSplineCalculator->Calculate(_compiledNodes, _compiledSpans, time);
    return _nonUniformFixedStepSplineCalculator->Calculate(_nodes.Items(), time);
}

Spline::SplinePoint Spline::CalculateWithLength(float length) const {
    if (_isCompiled) return _compiledSplineCalculator->CalculateWithLength(_compiledNodes, _compiledSpans, _compiledNodesTotalLength, length);
    return _nonUniformFixedStepSplineCalculator->CalculateWithLength(_nodes.Items(), length);
}

float Spline::GetTotalLength() const {
    // This counts mapping steps and does not measure the distances between points.
    if (_isCompiled) return _compiledNodesTotalLength;
    return _nonUniformFixedStepSplineCalculator->GetTotalLength(_nodes.Items());
}

std::shared_ptr<Spline> SplineFactory::Create(::Orvane::Core::Algorithm::Data::SplineAlgorithmType splineAlgorithmType,
                                              float mappingStep,
                                              std::optional<::Orvane::Core::Data::Node::CompiledNodeList> compiledNodes) {
    using namespace ::Orvane::Core::SplineCompilers;
    // The analyzer and the compiler share this one object, so segments are judged by the same
    // algorithm that compiles them.
    auto algorithm = ::Orvane::Core::Algorithm::SplineAlgorithmFactory::Create(splineAlgorithmType);
    auto segmenter = std::make_shared<::Orvane::Core::Segement::SplineDataSegmenter>();
    auto rotationCalculator = std::make_shared<::Orvane::Core::Algorithm::RotationCalculator>();
    auto distanceCalculator = std::make_shared<SplineSegment::StandardDistanceCalculator>();
    auto analyzer = std::make_shared<SplineSegment::SplineSegmentAnalyerWithSplineAlgorithm>(algorithm, distanceCalculator, 5.0f);
    auto compiler = std::make_shared<AccurateSplineCompiler>(algorithm, segmenter, rotationCalculator, analyzer);
    auto compiledCalculator = std::make_shared<::Orvane::Core::SplineCalculators::CompiledSplineCalculator>();
    auto nonUniformCalculator = std::make_shared<::Orvane::Core::SplineCalculators::NonUniformFixedStepSplineCalculator>();
    // Without compiled nodes the spline starts with an empty control list, since the constructor
    // derives its control nodes from them.
    return std::make_shared<Spline>(compiler, compiledCalculator, nonUniformCalculator, splineAlgorithmType, mappingStep,
                                    compiledNodes ? std::move(*compiledNodes) : ::Orvane::Core::Data::Node::CompiledNodeList{},
                                    std::make_shared<NodeClustersCalculator>(2));
}

// Takes over only the algorithm and the step, not the nodes. The new spline gets its own compiler
// and calculators, so later changes to one do not reach the other.
std::shared_ptr<Spline> SplineFactory::CreateNew(const Spline& baseSpline) {
    return Create(baseSpline.AlgorithmType(), baseSpline.MappingStep(), std::nullopt);
}

}  // namespace Orvane::Core::Spline
