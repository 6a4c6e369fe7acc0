#pragma once
#include <filesystem>
#include <set>
#include <string>

#include "tests/support/TempFolder.h"

namespace TestSupport {

// The source tree's content pack, linked file by file into a temporary folder, without the named
// scenes: a pack that lacks a level's scene, as a damaged download would.
class ContentWithout {
public:
    explicit ContentWithout(std::set<std::string> scenes) : _folder("velkoria-content") {
        namespace fs = std::filesystem;
        const fs::path source = fs::path(VELKORIA_SOURCE_DIR) / "content";
        for (const auto& entry : fs::directory_iterator(source))
            if (entry.path().filename() == "scenes") fs::create_directory(_folder.path / "scenes");
            else if (entry.is_directory()) fs::create_directory_symlink(entry.path(), _folder.path / entry.path().filename());
            else fs::create_symlink(entry.path(), _folder.path / entry.path().filename());
        for (const auto& entry : fs::directory_iterator(source / "scenes"))
            if (!scenes.count(entry.path().stem().string()))
                fs::create_symlink(entry.path(), _folder.path / "scenes" / entry.path().filename());
    }
    std::string Path() const { return _folder.path.string(); }

private:
    TempFolder _folder;
};

}  // namespace TestSupport
