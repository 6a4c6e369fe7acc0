// Bakes control points into the stored spline record that a spline component keeps in a scene.
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/math/Math.h"
#include "platform/math/Random.h"
#include "platform/scene/FieldVisitor.h"
#include "spline/model/CompileNodeDataSerialized.h"
#include "spline/model/Spline.h"

namespace {

using Orvane::Core::Algorithm::Data::SplineAlgorithmType;
using Orvane::Core::Data::Miscellaneous::Guid;
using Orvane::Core::Data::Miscellaneous::SerializableGuid;
using Orvane::Core::Data::Node::Node;
using Platform::Quaternion;
using Platform::Vector3;

const char* const c_usage =
    "usage: bake-rail (--points JSON | --points-file FILE | --line LENGTH) [--algorithm hermite|bezier]\n"
    "                 [--step STEP] [--seed N]\n"
    "Compiles control points and prints the stored spline record.\n"
    "  --points JSON       a JSON array of control points, each [x, y, z] or\n"
    "                      {\"position\": [x, y, z], \"rotation\": [x, y, z, w] or Euler degrees [x, y, z],\n"
    "                       \"id\": \"<guid>\"}; a point without rotation faces from its neighbour\n"
    "                      before to its neighbour after, with up kept upward\n"
    "  --points-file FILE  the same array read from FILE (\"-\" for standard input)\n"
    "  --line LENGTH       a straight line of LENGTH units from the origin along +z\n"
    "  --algorithm A       hermite (0, the default) or bezier (1)\n"
    "  --step STEP         the spacing of compiled points, above 0 (default 1)\n"
    "  --seed N            seeds the ids of points that bring none (default 1), so bakes repeat\n";

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct InputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ControlPoint {
    Vector3 position{0.0f};
    std::optional<Quaternion> rotation;
    std::optional<std::string> id;
};

struct Options {
    std::optional<std::string> pointsJson;
    std::optional<std::string> pointsFile;
    std::optional<float> line;
    SplineAlgorithmType algorithm = SplineAlgorithmType::Hermite;
    float step = 1.0f;
    uint32_t seed = 1;
};

float ParsePositive(std::string_view option, std::string_view text) {
    float value = 0.0f;
    if (!Platform::ParseFloat(text, value) || !std::isfinite(value) || !(value > 0.0f))
        throw UsageError(std::string(option) + " needs a number above 0, not '" + std::string(text) + "'");
    return value;
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    int sources = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << c_usage;
            std::exit(0);
        }
        if (i + 1 >= argc) throw UsageError("missing value after " + std::string(arg));
        const std::string_view value = argv[++i];
        if (arg == "--points") {
            o.pointsJson = std::string(value);
            ++sources;
        } else if (arg == "--points-file") {
            o.pointsFile = std::string(value);
            ++sources;
        } else if (arg == "--line") {
            o.line = ParsePositive(arg, value);
            ++sources;
        } else if (arg == "--algorithm") {
            if (value == "hermite" || value == "0") o.algorithm = SplineAlgorithmType::Hermite;
            else if (value == "bezier" || value == "1") o.algorithm = SplineAlgorithmType::Bezier;
            else throw UsageError("unknown algorithm '" + std::string(value) + "'");
        } else if (arg == "--step") {
            o.step = ParsePositive(arg, value);
        } else if (arg == "--seed") {
            const auto result = std::from_chars(value.data(), value.data() + value.size(), o.seed);
            if (result.ec != std::errc() || result.ptr != value.data() + value.size())
                throw UsageError("--seed needs a whole number, not '" + std::string(value) + "'");
        } else {
            throw UsageError("unknown option " + std::string(arg));
        }
    }
    if (sources != 1) throw UsageError("give exactly one of --points, --points-file and --line");
    return o;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::vector<ControlPoint> ReadPoints(const std::string& text) {
    Platform::Json json;
    std::string parseError;
    if (!Platform::ParseJsonText(text, json, parseError)) throw InputError("the control points are not valid JSON");
    if (!json.is_array()) throw InputError("the control points must be a JSON array");
    std::vector<ControlPoint> points;
    for (size_t i = 0; i < json.size(); ++i) {
        const auto& entry = json[i];
        const std::string where = "control point " + std::to_string(i);
        ControlPoint p;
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
                p.id = guid.ToString();
            }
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

std::string ReadFile(const std::string& path) {
    if (path == "-") return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    // A folder opens like a file here and then reads as nothing.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw InputError("cannot read " + path + ": it is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw InputError("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) throw InputError("cannot read " + path);
    return s.str();
}

// Version 4 layout, drawn from the seeded generator.
std::string NextId() {
    Guid guid;
    for (auto& b : guid.Bytes) b = static_cast<uint8_t>(Platform::Random::Range(0, 256));
    guid.Bytes[6] = static_cast<uint8_t>((guid.Bytes[6] & 0x0F) | 0x40);
    guid.Bytes[8] = static_cast<uint8_t>((guid.Bytes[8] & 0x3F) | 0x80);
    return guid.ToString();
}

// The compile matches control points by id, so a repeated id would only surface as its lookup error.
void RefuseRepeatedIds(const std::vector<ControlPoint>& points) {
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
    if (!(steps <= c_maximumMappingSteps))
        throw InputError("the rail spans more than 1000000 mapping steps; use a larger --step or a shorter rail");
}

Quaternion FacingRotation(const std::vector<ControlPoint>& points, size_t i) {
    const Vector3& before = points[i == 0 ? 0 : i - 1].position;
    const Vector3& after = points[i + 1 < points.size() ? i + 1 : i].position;
    return Platform::LookRotation(after - before, Platform::Vec::Up);
}

std::string Bake(const Options& o) {
    std::vector<ControlPoint> points;
    if (o.line) {
        points.resize(2);
        points[1].position = Vector3(0.0f, 0.0f, *o.line);
    } else {
        points = ReadPoints(o.pointsJson ? *o.pointsJson : ReadFile(*o.pointsFile));
    }
    if (points.size() < 2) throw InputError("a rail needs at least two control points");
    RefuseRepeatedIds(points);
    RefuseOversizedRail(points, o.step);

    Platform::Random::InitState(o.seed);
    auto spline = Orvane::Core::Spline::SplineFactory::Create(o.algorithm, o.step, std::nullopt);
    for (size_t i = 0; i < points.size(); ++i) {
        const auto rotation = points[i].rotation ? *points[i].rotation : FacingRotation(points, i);
        const std::string id = points[i].id ? *points[i].id : NextId();
        spline->Nodes().Add(std::make_shared<Node>(points[i].position, rotation, SerializableGuid(id)));
    }
    spline->Compile();
    return Orvane::Core::Data::Storage::Data::CompileNodeDataSerialized{spline->AlgorithmType(), spline->MappingStep(),
                                                                        spline->CompiledNodes()}
        .ToJson();
}

}  // namespace

int main(int argc, char** argv) {
    Platform::Debug::SetConsoleEnabled(false);
    try {
        std::cout << Bake(ParseOptions(argc, argv)) << "\n";
        return 0;
    } catch (const UsageError& e) {
        std::cerr << "bake-rail: " << e.what() << "\n" << c_usage;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "bake-rail: " << e.what() << "\n";
        return 1;
    }
}
