#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace Thornquill::StageCore {

// File helpers for authoring tools that write into the content pack's resources folder. Paths
// are relative to that folder; absolute paths and ".." parts are refused with an error.
class ResourcesExtensions {
public:
    ResourcesExtensions() = delete;

    // The full file path, or an empty text when the path is refused. With create, the file's
    // parent folder is made when missing.
    static std::string GetFullPath(std::string_view path, bool create);
    // Write the whole file, replacing a read-only one; false (with an error logged) on failure.
    static bool SaveText(std::string_view path, std::string_view contents);
    static bool SaveBytes(std::string_view path, std::span<const std::byte> contents);
    // Removes the file; false when it was refused or could not be removed.
    static bool Delete(std::string_view resourcePath);
    // The path inside the project: the content folder's name, "Resources" and the path.
    static std::string GetAssetPath(std::string_view resourcePath);

private:
    static bool Write(std::string_view path, const char* data, std::size_t size);
};

}  // namespace Thornquill::StageCore
