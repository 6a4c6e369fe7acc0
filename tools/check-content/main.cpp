// Checks every stored spline record in a content pack: it must read, hold at least two control
// points with unique valid ids and unit rotations, a mapping step above 0, and end on a compiled
// node of exactly one point. The compiled form must be one unbroken chain of evenly spaced points:
// each node's points start at its control point and end on the next one, every node but the last
// holds at least two, and their spacing is what the mapping step makes (evaluation counts every
// span as one mapping step long). Each fault is printed with its file and object path; any fault
// makes the exit status non-zero. Every level description under levels/ must compose to exactly
// its scene file, so that a scene edited by hand or a description changed without composing
// shows as a fault; and the made textures and meshes must be what make-art makes.
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/math/Math.h"
#include "platform/scene/JsonValues.h"
#include "spline/model/CompileNodeDataSerialized.h"
#include "tools/compose-level/Composer.h"
#include "tools/make-art/Art.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Orvane::Core::Data::Miscellaneous::Guid;
using Orvane::Core::Data::Storage::Data::CompileNodeDataSerialized;

const char* const c_splineType = "Orvane.Core.Spline.SplineBehaviour";
constexpr float c_unitTolerance = 1e-3f;
// Compiled points are copies of the control points' positions; a join may be off by a hundredth
// of a mapping step at most.
constexpr float c_joinTolerance = 0.01f;
// The compiler places points a straight-line adjusted step apart: within about 2 % on rails that
// bend gently, up to about 15 % where a span turns sharply within a step. The last span of a node
// lies between half and one and a half adjusted steps, and adjusted steps between 0.75 and 1.5
// mapping steps (the rounded number of whole steps that fit the measured length); those bounds
// get a little slack for float rounding.
constexpr float c_spanTolerance = 0.25f;
constexpr float c_boundSlack = 0.05f;
constexpr float c_leastAdjustedStep = 0.75f, c_mostAdjustedStep = 1.5f;
constexpr float c_leastLastSpan = 0.5f, c_mostLastSpan = 1.5f;

class Checker {
public:
    int Records() const { return _records; }
    int Faults() const { return _faults; }

    void CheckFile(const fs::path& file) {
        _file = file.generic_string();
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        Json root;
        std::string parseError;
        if (!in || !Platform::ParseJsonText(text.str(), root, parseError)) {
            Fault("", "not valid JSON");
            return;
        }
        if (!root.is_object()) return;
        // Scenes hold a list of objects; templates are one object.
        if (auto it = root.find("objects"); it != root.end() && it->is_array()) {
            for (const Json& object : *it) Object(object, "");
        } else if (root.contains("components") || root.contains("children") || root.contains("template")) {
            Object(root, "");
        }
    }

private:
    void Object(const Json& d, const std::string& parent) {
        if (!d.is_object()) return;
        std::string name = "Object";
        if (auto it = d.find("name"); it != d.end() && it->is_string()) name = it->get<std::string>();
        else if (auto t = d.find("template"); t != d.end() && t->is_string()) name = t->get<std::string>();
        const std::string path = parent.empty() ? name : parent + "/" + name;

        if (auto it = d.find("components"); it != d.end() && it->is_array())
            for (const Json& c : *it)
                if (c.is_object() && c.value("type", std::string()) == c_splineType && c.contains("fields"))
                    Fields(c["fields"], path);
        // Template instances may set the record through their field overrides.
        if (auto it = d.find("fields"); it != d.end() && it->is_object() && it->contains(c_splineType))
            Fields((*it)[c_splineType], path);
        if (auto it = d.find("overrides"); it != d.end() && it->is_array())
            for (const Json& ov : *it) {
                if (!ov.is_object() || !ov.contains("fields") || !ov["fields"].is_object() ||
                    !ov["fields"].contains(c_splineType))
                    continue;
                const std::string sub = ov.value("path", std::string());
                Fields(ov["fields"][c_splineType], sub.empty() ? path : path + "/" + sub);
            }
        if (auto it = d.find("children"); it != d.end() && it->is_array())
            for (const Json& child : *it) Object(child, path);
    }

    void Fields(const Json& fields, const std::string& path) {
        if (!fields.is_object()) return;
        auto it = fields.find("_json");
        if (it == fields.end()) return;  // no record: the component holds its default spline
        if (!it->is_string()) {
            Fault(path, "the stored spline record is not text");
            return;
        }
        const std::string json = it->get<std::string>();
        if (json.empty()) return;
        ++_records;
        Record(json, path);
    }

    void Record(const std::string& json, const std::string& path) {
        Platform::Debug::ClearCaptured();
        const auto record = CompileNodeDataSerialized::FromJson(json);
        if (!record) {
            for (const auto& entry : Platform::Debug::Captured()) Fault(path, entry.message);
            if (Platform::Debug::Captured().empty()) Fault(path, "the stored spline record cannot be read");
            return;
        }
        const auto& nodes = record->CompiledNodes;
        if (nodes.size() < 2) Fault(path, "the rail has " + std::to_string(nodes.size()) + " control points, at least 2 are needed");
        std::set<std::string> ids;
        for (size_t i = 0; i < nodes.size(); ++i) {
            const auto& node = *nodes[i]->Node();
            const std::string which = "control point " + std::to_string(i);
            Guid guid;
            if (!Guid::TryParse(node.Id().Value, guid)) Fault(path, which + " has no valid id");
            else if (!ids.insert(guid.ToString()).second) Fault(path, which + " repeats the id " + node.Id().Value);
            if (!Unit(node.Rotation())) Fault(path, which + " has a rotation that is not of unit length");
            const auto& points = nodes[i]->CompiledPoints();
            const auto bad = std::find_if(points.begin(), points.end(), [](const auto& p) { return !Unit(p->Rotation()); });
            if (bad != points.end())
                Fault(path, "compiled point " + std::to_string(bad - points.begin()) + " of " + which +
                                " has a rotation that is not of unit length");
        }
        if (!(record->MappingStep > 0.0f)) Fault(path, "the mapping step is not above 0");
        if (!nodes.empty() && nodes.back()->CompiledPoints().size() != 1)
            Fault(path, "the last compiled node holds " + std::to_string(nodes.back()->CompiledPoints().size()) +
                            " points, it must hold exactly 1");
        Chain(*record, path);
    }

    void Chain(const CompileNodeDataSerialized& record, const std::string& path) {
        const auto& nodes = record.CompiledNodes;
        const float step = record.MappingStep;
        const float join = c_joinTolerance * step;
        for (size_t i = 0; i < nodes.size(); ++i) {
            const std::string which = "control point " + std::to_string(i);
            const auto& points = nodes[i]->CompiledPoints();
            const float start = Platform::Distance(points.front()->Position(), nodes[i]->Node()->Position());
            if (!(start <= join)) Fault(path, "the compiled points of " + which + " start " + Units(start) + " away from it");
            if (i + 1 == nodes.size()) break;
            if (points.size() < 2) {
                Fault(path, "the compiled node of " + which + " holds " + std::to_string(points.size()) +
                                " point, every one but the last needs at least 2");
                continue;
            }
            const float end = Platform::Distance(points.back()->Position(), nodes[i + 1]->Node()->Position());
            if (!(end <= join)) {
                Fault(path, "the compiled points of " + which + " end " + Units(end) + " away from control point " +
                                std::to_string(i + 1));
                continue;  // its last span is off for the same reason
            }
            Spacing(*nodes[i], step, which, path);
        }
    }

    void Spacing(const Orvane::Core::Data::Node::CompiledNode& node, float step, const std::string& which,
                 const std::string& path) {
        const float adjusted = node.AdjustedMappingStep();
        if (!(adjusted >= c_leastAdjustedStep * step * (1.0f - c_boundSlack) &&
              adjusted <= c_mostAdjustedStep * step * (1.0f + c_boundSlack))) {
            Fault(path, "the adjusted mapping step of " + which + " is " + Units(adjusted) + ", the mapping step " +
                            Units(step) + " cannot make it");
            return;
        }
        const auto& points = node.CompiledPoints();
        for (size_t j = 0; j + 1 < points.size(); ++j) {
            const float span = Platform::Distance(points[j]->Position(), points[j + 1]->Position());
            const bool last = j + 2 == points.size();
            const float least = last ? c_leastLastSpan * adjusted * (1.0f - c_boundSlack) : adjusted * (1.0f - c_spanTolerance);
            const float most = last ? c_mostLastSpan * adjusted * (1.0f + c_boundSlack) : adjusted * (1.0f + c_spanTolerance);
            if (!(span >= least && span <= most)) {
                Fault(path, "compiled points " + std::to_string(j) + " and " + std::to_string(j + 1) + " of " + which +
                                " lie " + Units(span) + " apart, the adjusted mapping step is " + Units(adjusted));
                return;  // one fault per node: a shifted point spoils both of its spans
            }
        }
    }

    static std::string Units(float value) { return fmt::format("{:.2f}", value); }

    static bool Unit(const Platform::Quaternion& q) {
        const float length = glm::length(q);
        return std::isfinite(length) && std::fabs(length - 1.0f) <= c_unitTolerance;
    }

    void Fault(const std::string& path, const std::string& message) {
        ++_faults;
        std::cerr << _file << ": " << (path.empty() ? std::string() : path + ": ") << message << "\n";
    }

    std::string _file;
    int _records = 0;
    int _faults = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))) {
        std::cerr << "usage: check-content [CONTENT_DIR]   (default: content)\n";
        return 2;
    }
    const fs::path root = argc == 2 ? fs::path(argv[1]) : fs::path("content");
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        std::cerr << "check-content: " << root.generic_string() << " is not a folder\n";
        return 2;
    }
    // The record reader logs why it refuses a record; the checker reports it with the path.
    Platform::Debug::SetConsoleEnabled(false);
    Platform::Debug::StartCapture();

    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        // The throwing form would end the whole check on one entry it cannot look at.
        std::error_code entryError;
        if (it->is_regular_file(entryError) && it->path().extension() == ".json") files.push_back(it->path());
    }
    if (ec) {
        std::cerr << "check-content: cannot read " << root.generic_string() << ": " << ec.message() << "\n";
        return 2;
    }
    std::sort(files.begin(), files.end());
    Checker checker;
    for (const auto& file : files) checker.CheckFile(file);
    auto drift = Composer::Drift(root);
    // Packs made for a test hold none of the made art; a pack holding any of it must hold all.
    const fs::path resources = root / "Resources";
    if (fs::is_directory(resources / "Surfaces", ec) || fs::is_directory(resources / "Models", ec))
        for (auto& fault : Art::Drift(resources)) drift.push_back(std::move(fault));
    for (const auto& fault : drift) std::cerr << fault << "\n";
    const size_t faults = static_cast<size_t>(checker.Faults()) + drift.size();
    std::cout << "check-content: " << files.size() << " files, " << checker.Records() << " spline records, "
              << faults << " faults\n";
    return faults == 0 ? 0 : 1;
}
