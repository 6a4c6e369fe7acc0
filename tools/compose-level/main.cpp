// Composes level descriptions into scene files: content/levels/<name>.level.json ->
// content/scenes/<name>.json.
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Debug.h"
#include "tools/compose-level/Composer.h"

namespace fs = std::filesystem;

namespace {

const char* const c_usage =
    "usage: compose-level [--content DIR] [--check] [NAME...]\n"
    "Writes content/scenes/NAME.json from content/levels/NAME.level.json, for every named level\n"
    "or, without names, for every description.\n"
    "  --content DIR   content pack folder (default: content)\n"
    "  --check         write nothing; fail when a scene is not what its description composes to\n";

// Writes to a sibling file ending in .tmp and then renames it over the target, so an old scene
// stays whole until the new text has been written and flushed. Returns false when the flush or the
// rename fails.
bool Write(const fs::path& file, const std::string& text) {
    const fs::path temporary = file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) return false;
    }
    // The inner scope has closed the stream by now; some platforms refuse to rename an open file.
    // The error_code overload turns a failure into a false result instead of an exception.
    std::error_code ec;
    fs::rename(temporary, file, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    Platform::Debug::SetConsoleEnabled(false);
    fs::path content = "content";
    bool check = false;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << c_usage;
            return 0;
        } else if (a == "--content") {
            if (i + 1 >= argc) {
                std::cerr << "compose-level: --content needs a folder\n" << c_usage;
                return 2;
            }
            content = argv[++i];
        } else if (a == "--check") {
            check = true;
        } else if (a.starts_with("-")) {
            std::cerr << "compose-level: unknown option " << a << "\n" << c_usage;
            return 2;
        } else if (a.find('/') != std::string_view::npos || a.find("..") != std::string_view::npos || a.empty()) {
            // The name is joined into a path below content/levels, so slashes and parent steps are
            // turned down here. An empty argument also ends up here, since it does not start with
            // a dash.
            std::cerr << "compose-level: a level name is a plain name, not '" << a << "'\n";
            return 2;
        } else {
            names.emplace_back(a);
        }
    }
    if (check) {
        const auto faults = Composer::Drift(content);
        for (const auto& f : faults) std::cerr << f << "\n";
        return faults.empty() ? 0 : 1;
    }
    std::vector<fs::path> descriptions;
    if (names.empty()) descriptions = Composer::Descriptions(content);
    for (const auto& n : names) descriptions.push_back(content / "levels" / (n + ".level.json"));
    int failed = 0;
    for (const auto& description : descriptions) {
        std::ifstream in(description, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The iterators read the stream's buffer directly and leave its state flags alone. An
        // empty file therefore passes as empty text, while a file that did not open has its fail
        // flag set without the end flag.
        if (!in && !in.eof()) {
            std::cerr << "compose-level: cannot read " << description.generic_string() << "\n";
            ++failed;
            continue;
        }
        try {
            // Compose runs before Write is entered, so a description that throws leaves its
            // present scene file untouched. The loop goes on to the next one, and a single failure
            // makes the exit code 1; a bad command line gives 2.
            const fs::path scene = Composer::SceneOf(content, description);
            if (!Write(scene, Composer::Compose(text, Composer::Looks(content)))) {
                std::cerr << "compose-level: cannot write " << scene.generic_string() << "\n";
                ++failed;
                continue;
            }
            std::cout << "compose-level: " << scene.generic_string() << "\n";
        } catch (const Composer::DescriptionError& e) {
            std::cerr << "compose-level: " << description.generic_string() << ": " << e.what() << "\n";
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
