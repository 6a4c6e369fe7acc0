/*
 * Moves a file by renaming it, and falls back to copy and delete when the destination lies on
 * another file system. A failed move is raised as an ArgumentException that carries the system's
 * message.
 */
#include "foundation/core/FileExtensions.h"

#include <filesystem>
#include <system_error>

#include "platform/core/Exceptions.h"

namespace Thornquill::Core {

namespace fs = std::filesystem;

void FileExtensions::MoveSafe(const std::string& sourceFileName, const std::string& destFileName) {
    std::error_code ec;
    const fs::path source(sourceFileName);
    // A directory, or a path that cannot be examined, ends here too.
    if (!fs::is_regular_file(source, ec)) return;

    const fs::path dest(destFileName);
    if (dest.empty() || dest == dest.root_path()) return;
    const fs::path folder = dest.parent_path();
    // Also catches a trailing slash: "saves/" has no file name.
    if (folder.empty() || !dest.has_filename())
        throw Platform::ArgumentException("Destination must name a file inside a folder: " + destFileName);
    // Never overwrite: a rename would silently replace what is there.
    if (fs::exists(fs::symlink_status(dest, ec)))
        throw Platform::ArgumentException("Destination already exists: " + destFileName);

    fs::create_directories(folder, ec);
    if (ec) throw Platform::ArgumentException("Could not create folder " + folder.string() + ": " + ec.message());

    fs::rename(source, dest, ec);
    if (ec == std::errc::cross_device_link) {
        // Another file system: copy, then drop the source only once the copy is complete.
        ec.clear();
        fs::copy_file(source, dest, fs::copy_options::none, ec);
        if (!ec) {
            // If this fails, the error is raised with both files in place.
            fs::remove(source, ec);
        } else {
            // Kept apart so that the clean-up does not overwrite the copy error raised below.
            std::error_code ignored;
            fs::remove(dest, ignored);
        }
    }
    if (ec) throw Platform::ArgumentException("Could not move " + sourceFileName + ": " + ec.message());
}

}  // namespace Thornquill::Core
