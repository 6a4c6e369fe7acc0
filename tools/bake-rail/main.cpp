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
#include "tools/bake-rail/RailBake.h"

namespace {

using Orvane::Core::Algorithm::Data::SplineAlgorithmType;
using Platform::Vector3;

// Goes to standard output for --help and to standard error after a UsageError. The defaults named
// here repeat the initial values in Options, so change both together.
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

// Kept apart from InputError so main can tell a wrong command line (usage text, status 2) from bad
// control points or an unreadable file (message only, status 1).
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
using RailBake::InputError;

// After ParseOptions returns, exactly one of the first three fields is set, and Bake relies on
// that.
struct Options {
    std::optional<std::string> pointsJson;
    std::optional<std::string> pointsFile;
    std::optional<float> line;
    SplineAlgorithmType algorithm = SplineAlgorithmType::Hermite;
    float step = 1.0f;
    uint32_t seed = 1;
};

// Besides zero and negative numbers this turns away infinity and NaN, which would otherwise reach
// the spline as a length or step.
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
        // Looked for only where an option is expected: in "--points --help" the second word is
        // taken as the value of the first.
        if (arg == "--help" || arg == "-h") {
            std::cout << c_usage;
            std::exit(0);
        }
        // Runs before the option's name is looked at, so a lone unknown word at the end is
        // reported as missing its value.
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
            // The whole text must be used up: "12x" stops at the x, "-1" is no unsigned number,
            // and 4294967296 overflows the 32-bit seed; all three are refused.
            const auto result = std::from_chars(value.data(), value.data() + value.size(), o.seed);
            if (result.ec != std::errc() || result.ptr != value.data() + value.size())
                throw UsageError("--seed needs a whole number, not '" + std::string(value) + "'");
        } else {
            throw UsageError("unknown option " + std::string(arg));
        }
    }
    // Counts occurrences rather than kinds, so giving --points twice is refused too.
    if (sources != 1) throw UsageError("give exactly one of --points, --points-file and --line");
    return o;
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
    // Only a real read error counts here. An empty file comes back as empty text and is left for
    // ReadPoints to judge.
    if (in.bad()) throw InputError("cannot read " + path);
    return s.str();
}

std::string Bake(const Options& o) {
    std::vector<RailBake::ControlPoint> points;
    if (o.line) {
        points.resize(2);
        points[1].position = Vector3(0.0f, 0.0f, *o.line);
    } else {
        // Reading through pointsFile is valid because with neither line nor pointsJson set it must
        // hold a value.
        points = RailBake::ReadPoints(o.pointsJson ? *o.pointsJson : ReadFile(*o.pointsFile));
    }
    return RailBake::Bake(points, {o.algorithm, o.step, o.seed}).record;
}

}  // namespace

int main(int argc, char** argv) {
    Platform::Debug::SetConsoleEnabled(false);
    try {
        // The record is printed only after the bake has finished, so a failure leaves standard
        // output without a partial record.
        std::cout << Bake(ParseOptions(argc, argv)) << "\n";
        return 0;
    } catch (const UsageError& e) {
        // This handler has to stay ahead of the std::exception one, which would also match a
        // UsageError and return 1 without the usage text.
        std::cerr << "bake-rail: " << e.what() << "\n" << c_usage;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "bake-rail: " << e.what() << "\n";
        return 1;
    }
}
