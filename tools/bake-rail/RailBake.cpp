/*
 * Turns control points into a compiled spline and the JSON record stored for it. ReadPoints checks
 * the shape of the input and leaves missing rotations and ids empty; Bake then refuses unusable
 * sets, fills those gaps, compiles and serializes. Generated ids come from the shared random
 * generator, reseeded on each bake and drawn in point order, so equal points and settings get
 * equal ids. Refused input is thrown as InputError, and messages count points from 0.
 */
#include "tools/bake-rail/RailBake.h"

#include "platform/math/Random.h"
#include "platform/scene/JsonValues.h"
#include "spline/model/CompileNodeDataSerialized.h"

namespace RailBake {

using Orvane::Core::Data::Miscellaneous::Guid;
using Orvane::Core::Data::Miscellaneous::SerializableGuid;
using Orvane::Core::Data::Node::Node;
using Platform::Quaternion;
using Platform::Vector3;

namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Version 4 layout, drawn from the seeded generator.
std::string NextId() {
    Guid guid;
    for (auto& b : guid.Bytes) b = static_cast<uint8_t>(Platform::Random::Range(0, 256));
    // Keeps the low four bits and sets the high four to 4, so 0xAB becomes 0x4B; the next line
    // forces the top two bits to 10, so 0xFF becomes 0xBF.
    guid.Bytes[6] = static_cast<uint8_t>((guid.Bytes[6] & 0x0F) | 0x40);
    guid.Bytes[8] = static_cast<uint8_t>((guid.Bytes[8] & 0x3F) | 0x80);
    return guid.ToString();
}

// The compile matches control points by id, so a repeated id would only surface as its lookup error.
void RefuseRepeatedIds(const std::vector<ControlPoint>& points) {
    // Points without an id are skipped. If points 0 and 2 share one, the message names 2 as
    // repeating 0.
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (points[i].id && points[j].id && *points[i].id == *points[j].id)
                throw InputError("control point " + std::to_string(i) + " repeats the id of control point " +
                                 std::to_string(j));
}

// The compile samples every span about five times per mapping step of its chord and keeps a point
// per step, so an outsized rail would run for hours and print gigabytes before it failed.
constexpr double c_maximumMappingSteps = 1000000.0;

void RefuseOversizedRail(const std::vector<ControlPoint>& points, float step) {
    double steps = 0.0;
    for (size_t i = 1; i < points.size(); ++i)
        steps += static_cast<double>(Platform::Distance(points[i - 1].position, points[i].position)) / step;
    // Negated so that NaN is refused as well; a plain greater-than test would let it through.
    if (!(steps <= c_maximumMappingSteps))
        throw InputError("the rail spans more than 1000000 mapping steps; use a larger --step or a shorter rail");
}

// An end point stands in for its missing neighbour: of three points, 0 faces from 0 to 1, 1 from 0
// to 2, and 2 from 1 to 2.
Quaternion FacingRotation(const std::vector<ControlPoint>& points, size_t i) {
    const Vector3& before = points[i == 0 ? 0 : i - 1].position;
    const Vector3& after = points[i + 1 < points.size() ? i + 1 : i].position;
    return Platform::LookRotation(after - before, Platform::Vec::Up);
}

}  // namespace

std::vector<ControlPoint> ReadPoints(const std::string& text) {
    Platform::Json json;
    std::string parseError;
    if (!Platform::ParseJsonText(text, json, parseError)) throw InputError("the control points are not valid JSON");
    return ReadPoints(json);
}

std::vector<ControlPoint> ReadPoints(const nlohmann::json& json) {
    if (!json.is_array()) throw InputError("the control points must be a JSON array");
    std::vector<ControlPoint> points;
    for (size_t i = 0; i < json.size(); ++i) {
        const auto& entry = json[i];
        const std::string where = "control point " + std::to_string(i);
        ControlPoint p;
        // A bare array is its own position, so both forms go through the one check below.
        const Platform::Json* position = &entry;
        if (entry.is_object()) {
            if (!entry.contains("position")) throw InputError(where + " has no position");
            position = &entry["position"];
            if (entry.contains("rotation")) {
                Quaternion q;
                if (!Platform::ReadQuaternion(entry["rotation"], q) || !std::isfinite(q.w))
                    throw InputError(where + ": the rotation must be [x, y, z, w] or Euler degrees [x, y, z]");
                p.rotation = q;
            }
            if (entry.contains("id")) {
                Guid guid;
                if (!entry["id"].is_string() || !Guid::TryParse(entry["id"].get<std::string>(), guid))
                    throw InputError(where + ": the id must be a GUID text");
                // Stored as Guid writes it, not as typed, because RefuseRepeatedIds compares the
                // texts.
                p.id = guid.ToString();
            }
            // A misspelt key such as "rotaton" is refused here; otherwise the point would quietly
            // get a default facing.
            for (auto it = entry.begin(); it != entry.end(); ++it)
                if (it.key() != "position" && it.key() != "rotation" && it.key() != "id")
                    throw InputError(where + " has an unknown key '" + it.key() + "'");
        }
        if (!Platform::ReadVector(*position, &p.position[0], 3) || !Finite(p.position))
            throw InputError(where + ": the position must be three numbers");
        points.push_back(std::move(p));
    }
    return points;
}

Baked Bake(const std::vector<ControlPoint>& points, const Settings& settings) {
    if (points.size() < 2) throw InputError("a rail needs at least two control points");
    RefuseRepeatedIds(points);
    RefuseOversizedRail(points, settings.step);

    // Must run before the first NextId. It resets the generator for the whole process, so a
    // caller's own random sequence restarts too.
    Platform::Random::InitState(settings.seed);
    auto spline = Orvane::Core::Spline::SplineFactory::Create(settings.algorithm, settings.step, std::nullopt);
    for (size_t i = 0; i < points.size(); ++i) {
        const auto rotation = points[i].rotation ? *points[i].rotation : FacingRotation(points, i);
        // A point with its own id draws nothing: if the second of three points brings one, the
        // third gets the id the second would have drawn.
        const std::string id = points[i].id ? *points[i].id : NextId();
        spline->Nodes().Add(std::make_shared<Node>(points[i].position, rotation, SerializableGuid(id)));
    }
    spline->Compile();
    // Reads the compiled nodes, so it has to follow Compile and come before the spline is moved
    // out.
    std::string record = Orvane::Core::Data::Storage::Data::CompileNodeDataSerialized{
        spline->AlgorithmType(), spline->MappingStep(), spline->CompiledNodes()}
                             .ToJson();
    return {std::move(spline), std::move(record)};
}

}  // namespace RailBake
