#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "spline/compile/AccurateSplineCompiler.h"
#include "spline/compile/CompileDelta.h"
#include "spline/compile/NodeCluster.h"
#include "spline/model/CompiledSplineCalculator.h"
#include "spline/model/NotifyPropertyChangedList.h"
#include "spline/model/SplineAlgorithm.h"

namespace Orvane::Core::Spline {

class Spline;

// Compiled tells each subscriber on its own: an exception in one is logged, and the subscribers
// after it (mesh containers, followers) still hear of the change.
class CompiledEvent : public Platform::Event<const ::Orvane::Core::Data::Delta::CompileDelta&, Spline&> {
public:
    Platform::Subscription Add(Handler handler) { return Event::Add(Guarded(std::move(handler))); }
    [[nodiscard]] Platform::ScopedSubscription AddScoped(Handler handler) {
        return Event::AddScoped(Guarded(std::move(handler)));
    }

private:
    static Handler Guarded(Handler handler) {
        return [handler = std::move(handler)](const ::Orvane::Core::Data::Delta::CompileDelta& delta, Spline& spline) {
            Platform::Guard([&] { handler(delta, spline); });
        };
    }
};

// Control points, their compiled form and the settings that produced it. Editing the points marks
// the spline uncompiled; Compile rebuilds only the clusters around what changed and reports the
// change through Compiled. Evaluation reads the compiled form.
class Spline {
public:
    using NodeType = ::Orvane::Core::Data::Node::Node;
    using NodeList = ::Orvane::Core::Data::Node::NotifyPropertyChangedList<NodeType>;
    using CompiledNodeList = ::Orvane::Core::Data::Node::CompiledNodeList;
    using CompileDelta = ::Orvane::Core::Data::Delta::CompileDelta;
    using SplineAlgorithmType = ::Orvane::Core::Algorithm::Data::SplineAlgorithmType;
    using SplinePoint = ::Orvane::Core::Spline::Data::SplinePoint;
    using CompiledDelegate = std::function<void(const CompileDelta& delta, Spline& spline)>;

    // Starts compiled, with copies of the compiled nodes' node objects as its control points: an
    // edit of a control point must differ from the node its compiled form was made from.
    Spline(std::shared_ptr<::Orvane::Core::SplineCompilers::ISplineCompiler> splineCompiler,
           std::shared_ptr<::Orvane::Core::SplineCalculators::ICompiledSplineCalculator> compiledSplineCalculator,
           std::shared_ptr<::Orvane::Core::SplineCalculators::INonUniformFixedStepSplineCalculator>
               nonUniformFixedStepSplineCalculator,
           SplineAlgorithmType algorithmType, float mappingStep, CompiledNodeList compiledNodes,
           std::shared_ptr<::Orvane::Core::SplineCompilers::NodeClustersCalculator> nodeClustersCalculator);
    // The node list's callbacks are bound to this spline.
    Spline(const Spline&) = delete;
    Spline& operator=(const Spline&) = delete;

    NodeList& Nodes() { return _nodes; }
    const NodeList& Nodes() const { return _nodes; }
    const CompiledNodeList& CompiledNodes() const { return _compiledNodes; }
    bool IsCompiled() const { return _isCompiled; }

    SplineAlgorithmType AlgorithmType() const { return _algorithmType; }
    // A new value replaces the compiler; on a compiled spline the next compile rebuilds everything.
    void SetAlgorithmType(SplineAlgorithmType value);
    float MappingStep() const { return _mappingStep; }
    void SetMappingStep(float value);

    void Recompile();
    // Does nothing while compiled. A compile error leaves the spline uncompiled with its previous
    // compiled nodes; after a failed full rebuild the next compile is a full rebuild again.
    void Compile();

    // Local space. Uncompiled splines cannot be evaluated (NotImplementedException).
    SplinePoint Calculate(float time) const;
    SplinePoint CalculateWithLength(float length) const;
    float GetTotalLength() const;

    CompiledEvent Compiled;

private:
    void OnNodeListChanged() { _isCompiled = false; }
    void MarkInvalidated();
    void StoreCompiledNodes(CompiledNodeList compiledNodes);
    CompiledNodeList CompileClusters(
        std::vector<::Orvane::Core::Data::Cluster::NodeClusterWithAdditionalNodes>& clusters, bool all) const;

    CompiledNodeList _compiledNodes;
    SplineAlgorithmType _algorithmType;
    float _mappingStep;
    std::shared_ptr<::Orvane::Core::SplineCalculators::ICompiledSplineCalculator> _compiledSplineCalculator;
    std::shared_ptr<::Orvane::Core::SplineCalculators::INonUniformFixedStepSplineCalculator>
        _nonUniformFixedStepSplineCalculator;
    std::shared_ptr<::Orvane::Core::SplineCompilers::ISplineCompiler> _splineCompiler;
    bool _isInvalidated = false;
    std::shared_ptr<::Orvane::Core::SplineCompilers::NodeClustersCalculator> _nodeClustersCalculator;
    NodeList _nodes;
    float _compiledNodesTotalLength = 0.0f;
    ::Orvane::Core::SplineCalculators::CompiledSpans _compiledSpans;
    bool _isCompiled = true;
};

// Wires a spline with its compiler and calculators.
class SplineFactory {
public:
    SplineFactory() = delete;
    // Raises ArgumentOutOfRangeException for an unknown algorithm. No compiled nodes: an empty spline.
    static std::shared_ptr<Spline> Create(::Orvane::Core::Algorithm::Data::SplineAlgorithmType splineAlgorithmType,
                                          float mappingStep,
                                          std::optional<::Orvane::Core::Data::Node::CompiledNodeList> compiledNodes);
    // An empty spline with the same settings.
    static std::shared_ptr<Spline> CreateNew(const Spline& baseSpline);
};

}  // namespace Orvane::Core::Spline
