// The art tool's output is the same on every run, and the content check notices stored art that
// has drifted from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "tests/e2e/rail/ToolRunner.h"

using RailTests::ReadAll;
using RailTests::RunTool;

namespace {

namespace fs = std::filesystem;

TEST(MakeArtTest, TheStoredArtIsWhatTheToolMakesAndDriftIsReported) {
    const fs::path pack = fs::temp_directory_path() / ("velkoria-art-" + std::to_string(::getpid()));
    fs::create_directories(pack / "Resources");
    const auto made = RunTool("make-art", {(pack / "Resources").string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const fs::path ship = pack / "Resources/Models/Ship.mesh.json", rock = pack / "Resources/Surfaces/Rock.png";
    ASSERT_TRUE(fs::exists(ship));
    ASSERT_TRUE(fs::exists(rock));
    // Each mesh stays as cheap to draw as a pool's object should be.
    for (const char* mesh : {"Asteroid", "Ship", "Fighter", "Gunship", "Boss", "Shard", "Mine"}) {
        const auto json = nlohmann::json::parse(ReadAll(pack / "Resources/Models" / (std::string(mesh) + ".mesh.json")));
        size_t triangles = 0;
        for (const auto& part : json["submeshes"]) triangles += part.size() / 3;
        EXPECT_GT(triangles, 10u) << mesh;
        EXPECT_LE(triangles, 400u) << mesh;
    }
    // The committed art is checked against the tool's by the content check of the real pack.
    auto check = RunTool("check-content", {pack.string()});
    EXPECT_EQ(check.exitCode, 0) << check.err;

    // A mesh edited by hand and an image gone: each named, and the check fails.
    std::string text = ReadAll(ship);
    text.replace(text.find("\"vertices\": [") + 13, 1, "7");
    std::ofstream(ship, std::ios::trunc) << text;
    fs::remove(rock);
    check = RunTool("check-content", {pack.string()});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_NE(check.err.find("Ship.mesh.json: differs"), std::string::npos) << check.err;
    EXPECT_NE(check.err.find("Rock.png: missing"), std::string::npos) << check.err;
    fs::remove_all(pack);
}

}  // namespace
