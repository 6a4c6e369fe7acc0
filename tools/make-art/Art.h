#pragma once
// The game's procedural art: tileable surface textures with their normal detail, and the meshes
// of the asteroids, the ship, the enemies, the bosses, the shards and the mines. Everything comes
// from fixed formulas and seeds, so a rerun makes the same files.
#include <filesystem>
#include <string>
#include <vector>

namespace Art {

struct File {
    std::string path;  // relative to content/Resources
    std::string bytes;
};

std::vector<File> MakeAll();

// How the files under the resources folder differ from what MakeAll makes: one line per missing
// or changed file. Images may differ by a step of rounding, mesh numbers by their last digit.
std::vector<std::string> Drift(const std::filesystem::path& resources);

}  // namespace Art
