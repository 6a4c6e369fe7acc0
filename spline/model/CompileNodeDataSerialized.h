#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "spline/model/CompiledNode.h"
#include "spline/model/SplineAlgorithm.h"

namespace Orvane::Core::Data::Storage::Data {

// The stored spline record: the settings and compiled nodes of a spline, kept as JSON text with
// the level data. Keys follow the fields in declaration order; no tangent handles are stored.
struct CompileNodeDataSerialized {
    ::Orvane::Core::Algorithm::Data::SplineAlgorithmType SplineAlgorithm =
        ::Orvane::Core::Algorithm::Data::SplineAlgorithmType::Hermite;
    float MappingStep = 0.0f;
    ::Orvane::Core::Data::Node::CompiledNodeList CompiledNodes;

    // Compact JSON, numbers without the locale.
    std::string ToJson() const;
    // A record that cannot be used (malformed JSON, a missing or mistyped field, an unknown
    // algorithm, a mapping step that is not a positive number, a bad node id, or compiled nodes
    // that hold fewer than two points to evaluate) is logged as an error and gives nothing.
    // An empty node list is the empty spline, a single node of one point a single control point.
    static std::optional<CompileNodeDataSerialized> FromJson(std::string_view json);
    // As above; the logged refusal ends with " on " and where the record came from.
    static std::optional<CompileNodeDataSerialized> FromJson(std::string_view json, std::string_view where);
};

}  // namespace Orvane::Core::Data::Storage::Data
