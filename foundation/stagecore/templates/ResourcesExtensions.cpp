/*
 * Turns resource-relative paths into files under the resources root, and writes or deletes them
 * there. Saving and deleting first go through GetFullPath, whose empty result means the path was
 * refused and stops the operation before the disk is touched. Both save methods end in Write,
 * which replaces the whole file.
 */
#include "foundation/stagecore/templates/ResourcesExtensions.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/core/Debug.h"
#include "platform/runtime/Application.h"
#include "platform/scene/Resources.h"

namespace fs = std::filesystem;

namespace Thornquill::StageCore {

namespace {
// True means the path was rejected and already logged, so callers just return their empty or false
// result.
bool Refuse(std::string_view path) {
    if (Platform::Resources::IsValidPath(path)) return false;
    Platform::Debug::LogError("ResourcesExtensions: refused the path '" + std::string(path) + "'");
    return true;
}

// Authoring files may have been checked out read-only; writing or deleting must not fail on it.
void MakeWritable(const fs::path& file) {
    // Errors are dropped here because the open or remove that follows reports its own failure. A
    // missing file is skipped, as a first save has nothing to unlock.
    std::error_code ec;
    if (fs::is_regular_file(file, ec))
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
}
}  // namespace

std::string ResourcesExtensions::GetFullPath(std::string_view path, bool create) {
    if (Refuse(path)) return {};
    std::string full = fmt::format("{0}/{1}", Platform::Resources::Root(), path);
    if (create) {
        fs::path folder = fs::path(full).parent_path();
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            fs::create_directories(folder, ec);
            // The path is still returned after this error; in Write the open then fails and gives
            // false.
            if (ec) Platform::Debug::LogError("ResourcesExtensions: could not create " + folder.string() + ": " + ec.message());
        }
    }
    return full;
}

bool ResourcesExtensions::Write(std::string_view path, const char* data, std::size_t size) {
    std::string full = GetFullPath(path, true);
    if (full.empty()) return false;
    MakeWritable(full);
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    if (out) out.write(data, static_cast<std::streamsize>(size));
    // Closing flushes the last buffered bytes, so the final test must come afterwards: a full disk
    // may not show up any earlier.
    if (out) out.close();
    if (!out) {
        Platform::Debug::LogError("ResourcesExtensions: could not write " + full);
        return false;
    }
    return true;
}

bool ResourcesExtensions::SaveText(std::string_view path, std::string_view contents) {
    return Write(path, contents.data(), contents.size());
}

bool ResourcesExtensions::SaveBytes(std::string_view path, std::span<const std::byte> contents) {
    return Write(path, reinterpret_cast<const char*>(contents.data()), contents.size());
}

bool ResourcesExtensions::Delete(std::string_view resourcePath) {
    std::string full = GetFullPath(resourcePath, false);
    if (full.empty()) return false;
    std::error_code ec;
    // A missing file or a folder gives false without a log entry.
    if (!fs::is_regular_file(full, ec)) return false;
    MakeWritable(full);
    if (!fs::remove(full, ec)) {
        Platform::Debug::LogError("ResourcesExtensions: could not delete " + full + ": " + ec.message());
        return false;
    }
    return true;
}

std::string ResourcesExtensions::GetAssetPath(std::string_view resourcePath) {
    if (Refuse(resourcePath)) return {};
    fs::path content = fs::path(Platform::Application::ContentPath()).lexically_normal();
    // A trailing slash leaves no file name, so "/work/Pack/" is cut to "/work/Pack"; "ui/a.txt"
    // then becomes "Pack/Resources/ui/a.txt".
    if (!content.has_filename()) content = content.parent_path();
    return (content.filename() / "Resources" / fs::path(resourcePath)).generic_string();
}

}  // namespace Thornquill::StageCore
