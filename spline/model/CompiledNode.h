#pragma once
#include <memory>
#include <vector>

#include "spline/model/Node.h"

namespace Orvane::Core::Data::Node {

// The compiled form of one control point: evenly spaced oriented points from it to the next
// control point (the last control point holds just itself) and the spacing actually used.
// Points are shared with whoever reads them, never copied.
using NodePtr = std::shared_ptr<Node>;

class CompiledNode {
public:
    using SplinePoint = ::Orvane::Core::Spline::Data::SplinePoint;
    using PointList = std::vector<std::shared_ptr<SplinePoint>>;

    CompiledNode(NodePtr node, PointList compiledPoints)
        : _node(std::move(node)), _compiledPoints(std::move(compiledPoints)) {}
    CompiledNode(NodePtr node, float adjustedMappingStep, PointList compiledPoints)
        : _node(std::move(node)), _compiledPoints(std::move(compiledPoints)),
          _adjustedMappingStep(adjustedMappingStep) {}

    const NodePtr& Node() const { return _node; }
    PointList& CompiledPoints() { return _compiledPoints; }
    const PointList& CompiledPoints() const { return _compiledPoints; }
    float AdjustedMappingStep() const { return _adjustedMappingStep; }
    void SetAdjustedMappingStep(float value) { _adjustedMappingStep = value; }

private:
    NodePtr _node;
    PointList _compiledPoints;
    float _adjustedMappingStep = 0.0f;
};

using CompiledNodeList = std::vector<std::shared_ptr<CompiledNode>>;

}  // namespace Orvane::Core::Data::Node
