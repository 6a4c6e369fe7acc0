#pragma once
// Control points to a compiled rail: shared by the rail baker and the level composer, so that a
// composed level's rail is exactly what the baker prints for the same points.
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "spline/model/Spline.h"

namespace RailBake {

struct InputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ControlPoint {
    Platform::Vector3 position{0.0f};
    std::optional<Platform::Quaternion> rotation;
    std::optional<std::string> id;
};

struct Settings {
    Orvane::Core::Algorithm::Data::SplineAlgorithmType algorithm = Orvane::Core::Algorithm::Data::SplineAlgorithmType::Hermite;
    float step = 1.0f;
    uint32_t seed = 1;
};

struct Baked {
    std::shared_ptr<Orvane::Core::Spline::Spline> spline;
    std::string record;  // the stored spline record a spline component keeps
};

// Reads a JSON array of control points ([x, y, z] or {"position", "rotation", "id"}).
std::vector<ControlPoint> ReadPoints(const std::string& text);
std::vector<ControlPoint> ReadPoints(const nlohmann::json& json);
// Throws InputError for fewer than two points, repeated ids or an outsized rail.
Baked Bake(const std::vector<ControlPoint>& points, const Settings& settings);

}  // namespace RailBake
