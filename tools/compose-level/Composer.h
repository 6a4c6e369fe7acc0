#pragma once
// Turns a level description (content/levels/<name>.level.json) into the scene file the game
// loads (content/scenes/<name>.json). The same description always composes to the same text, so
// a checker can tell when a scene and its description have drifted apart.
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Composer {

struct DescriptionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The scene text of a description; throws DescriptionError (with where and why) on bad input.
// A world's look may be kept once for all its levels in <content>/levels/<name>.look.json and
// named by its levels ("look": "frozenzone"); lookText reads such a file, or returns nothing.
using LookReader = std::function<std::optional<std::string>(const std::string& name)>;
std::string Compose(const std::string& descriptionText, const LookReader& lookText = {});

// Reads the looks kept under <content>/levels.
LookReader Looks(const std::filesystem::path& content);

// The descriptions under <content>/levels, sorted, and the scene each composes to.
std::vector<std::filesystem::path> Descriptions(const std::filesystem::path& content);
std::filesystem::path SceneOf(const std::filesystem::path& content, const std::filesystem::path& description);

// One message for each description that does not compose, or whose scene is missing or differs
// from what it composes to.
std::vector<std::string> Drift(const std::filesystem::path& content);

}  // namespace Composer
