/*
 * Turns a compiled spline into JSON text and back. ToJson assembles the record from small writers
 * for vectors, rotations and points, while FromJson parses the text and goes through matching
 * readers that check that a field is present and has the right type. A reader that meets bad data
 * throws RecordError, which FromJson catches, logs and answers with an empty optional, so no
 * half-read record gets out. Writers and readers repeat the key names as plain strings, so a key
 * renamed on one side has to be renamed on the other.
 */
#include "spline/model/CompileNodeDataSerialized.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/core/Debug.h"
#include "platform/math/Math.h"
#include "platform/scene/JsonValues.h"
#include "spline/model/CompiledSplineCalculator.h"

namespace Orvane::Core::Data::Storage::Data {

namespace {

using Json = nlohmann::ordered_json;
using ::Orvane::Core::Algorithm::Data::SplineAlgorithmType;
using ::Orvane::Core::Data::Miscellaneous::Guid;
using ::Orvane::Core::Data::Miscellaneous::SerializableGuid;
using ::Orvane::Core::Data::Node::CompiledNode;
using ::Orvane::Core::Data::Node::Node;
using ::Orvane::Core::Spline::Data::SplinePoint;

// Refusals carry the text to log.
struct RecordError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Written through the float's shortest text, so 0.1f reads "0.1" and still comes back exact.
double ToNumber(float value) {
    // Values that are not finite skip the text route. The JSON library writes them as null, which
    // Number refuses when the record is read.
    return std::isfinite(value) ? Platform::FloatToNumber(value) : static_cast<double>(value);
}

// The JSON library makes an object from a list whose entries are all pairs led by a string, hence
// the doubled braces here and in the writers below.
Json Vector(const Platform::Vector3& v) {
    return Json{{"x", ToNumber(v.x)}, {"y", ToNumber(v.y)}, {"z", ToNumber(v.z)}};
}

Json Rotation(const Platform::Quaternion& q) {
    return Json{{"x", ToNumber(q.x)}, {"y", ToNumber(q.y)}, {"z", ToNumber(q.z)}, {"w", ToNumber(q.w)}};
}

Json Point(const SplinePoint& p) { return Json{{"_position", Vector(p.Position())}, {"_rotation", Rotation(p.Rotation())}}; }

// The result refers into the parsed document and is valid only as long as that lives. Testing for
// an object first keeps a wrong container apart from a missing key in the log.
const Json& Field(const Json& object, const char* key) {
    if (!object.is_object()) throw RecordError("Stored spline record is malformed: an object was expected");
    auto it = object.find(key);
    if (it == object.end()) throw RecordError(std::string("Stored spline record is malformed: missing ") + key);
    return *it;
}

float Number(const Json& object, const char* key) {
    const Json& v = Field(object, key);
    if (!v.is_number()) throw RecordError(std::string("Stored spline record is malformed: ") + key + " is not a number");
    float f = 0.0f;
    if (!Platform::NumberToFloat(v.get<double>(), f))
        throw RecordError(std::string("Stored spline record is malformed: ") + key + " is out of range");
    return f;
}

Platform::Vector3 ReadVector(const Json& object, const char* key) {
    const Json& v = Field(object, key);
    // Declarators are initialised from left to right, so the first bad component is the one
    // reported. As constructor arguments the three calls would have no fixed order.
    const float x = Number(v, "x"), y = Number(v, "y"), z = Number(v, "z");
    return Platform::Vector3(x, y, z);
}

Platform::Quaternion ReadRotation(const Json& object, const char* key) {
    const Json& v = Field(object, key);
    const float x = Number(v, "x"), y = Number(v, "y"), z = Number(v, "z"), w = Number(v, "w");
    return Platform::Quat(x, y, z, w);
}

SerializableGuid ReadId(const Json& node) {
    const Json& value = Field(Field(node, "_id"), "Value");
    // Null and empty text both pass as an id. Other text must parse as a Guid, but the parsed
    // value serves only as a check: the text itself is handed on, so its spelling is kept.
    if (value.is_null()) return SerializableGuid();
    if (!value.is_string()) throw RecordError("Stored spline record holds a bad node id");
    std::string text = value.get<std::string>();
    Guid parsed;
    if (!text.empty() && !Guid::TryParse(text, parsed)) throw RecordError("Stored spline record holds a bad node id: " + text);
    return SerializableGuid(std::move(text));
}

std::shared_ptr<CompiledNode> ReadCompiledNode(const Json& entry) {
    const Json& nodeJson = Field(entry, "_node");
    // One field after the other, so a refusal names the first bad field.
    const auto position = ReadVector(nodeJson, "_position");
    const auto rotation = ReadRotation(nodeJson, "_rotation");
    auto node = std::make_shared<Node>(position, rotation, ReadId(nodeJson));
    const Json& pointsJson = Field(entry, "_compiledPoints");
    if (!pointsJson.is_array()) throw RecordError("Stored spline record is malformed: _compiledPoints is not a list");
    CompiledNode::PointList points;
    points.reserve(pointsJson.size());
    for (const Json& p : pointsJson)
    {
        const auto pointPosition = ReadVector(p, "_position");
        points.push_back(std::make_shared<SplinePoint>(pointPosition, ReadRotation(p, "_rotation")));
    }
    // One point is the shortest list accepted, since that is the form of the last control point.
    if (points.empty()) throw RecordError("Stored spline record holds a compiled node without points");
    return std::make_shared<CompiledNode>(std::move(node), Number(entry, "_adjustedMappingStep"), std::move(points));
}

}  // namespace

// Entries of CompiledNodes, their nodes and their points must not be null, as they are
// dereferenced directly.
std::string CompileNodeDataSerialized::ToJson() const {
    Json nodes = Json::array();
    for (const auto& compiled : CompiledNodes) {
        const Node& node = *compiled->Node();
        Json points = Json::array();
        for (const auto& p : compiled->CompiledPoints()) points.push_back(Point(*p));
        nodes.push_back(Json{{"_node",
                              Json{{"_position", Vector(node.Position())},
                                   {"_rotation", Rotation(node.Rotation())},
                                   {"_id", Json{{"Value", node.Id().Value}}}}},
                             {"_compiledPoints", std::move(points)},
                             {"_adjustedMappingStep", ToNumber(compiled->AdjustedMappingStep())}});
    }
    // The ordered JSON type keeps insertion order, so the order of these entries is the order of
    // the keys in the text.
    Json record{{"SplineAlgorithm", static_cast<int>(SplineAlgorithm)},
                {"MappingStep", ToNumber(MappingStep)},
                {"CompiledNodes", std::move(nodes)}};
    return record.dump();
}

std::optional<CompileNodeDataSerialized> CompileNodeDataSerialized::FromJson(std::string_view json) {
    return FromJson(json, {});
}

std::optional<CompileNodeDataSerialized> CompileNodeDataSerialized::FromJson(std::string_view json,
                                                                             std::string_view where) {
    const auto refuse = [where](std::string reason) {
        if (!where.empty()) reason.append(" on ").append(where);
        Platform::Debug::LogError(reason);
    };
    Json root;
    std::string parseError;
    // The outcome is kept and raised inside the try below, so a parse failure takes the same path
    // to the log and the empty result as the other refusals.
    const bool parsed = Platform::ParseJsonText(json, root, parseError);
    try {
        if (!parsed) throw RecordError("Stored spline record is malformed: not valid JSON");
        CompileNodeDataSerialized record;
        const Json& algorithm = Field(root, "SplineAlgorithm");
        if (!algorithm.is_number_integer())
            throw RecordError("Stored spline record is malformed: SplineAlgorithm is not an integer");
        // Read at 64 bits and compared before the cast, so 4294967297 is reported as unknown
        // instead of shrinking to 1 in a 32-bit int.
        const auto value = algorithm.get<long long>();
        if (value != static_cast<int>(SplineAlgorithmType::Hermite) && value != static_cast<int>(SplineAlgorithmType::Bezier))
            throw RecordError("Stored spline record holds an unknown algorithm: " + std::to_string(value));
        record.SplineAlgorithm = static_cast<SplineAlgorithmType>(value);
        record.MappingStep = Number(root, "MappingStep");
        // The first test rejects zero, negative values and NaN, the second infinity.
        if (!(record.MappingStep > 0.0f) || !std::isfinite(record.MappingStep))
            throw RecordError("Stored spline record is malformed: MappingStep is not a positive number");
        const Json& nodes = Field(root, "CompiledNodes");
        if (!nodes.is_array()) throw RecordError("Stored spline record is malformed: CompiledNodes is not a list");
        for (const Json& entry : nodes) record.CompiledNodes.push_back(ReadCompiledNode(entry));
        // Evaluation needs two control points and two points to map time onto. The compiled form
        // of an empty spline and of a single control point (one node holding just itself) are
        // what the writer makes of such splines, and read back as they were.
        const auto& compiled = record.CompiledNodes;
        // Counts traced through the test: one node with 1 point passes as a single control point,
        // while one node with 5 points is refused for lack of a second node. Two nodes with 5 and
        // 1 points give 4 + 0 + 1 = 5 and pass; two nodes with 1 point each give 0 + 0 + 1 = 1 and
        // are refused.
        const bool singleControlPoint = compiled.size() == 1 && compiled[0]->CompiledPoints().size() == 1;
        if (!compiled.empty() && !singleControlPoint &&
            (compiled.size() < 2 ||
             ::Orvane::Core::SplineCalculators::CompiledSplineCalculator::GetNumberOfControlPoints(compiled) < 2))
            throw RecordError("Stored spline record holds fewer than two control points");
        return record;
    } catch (const RecordError& e) {
        refuse(e.what());
    } catch (const nlohmann::json::exception& e) {
        // Errors thrown by the JSON library itself also end as a logged refusal. Its ordered and
        // plain types share one exception class, so this handler covers both.
        refuse(std::string("Stored spline record is malformed: ") + e.what());
    }
    return std::nullopt;
}

}  // namespace Orvane::Core::Data::Storage::Data
