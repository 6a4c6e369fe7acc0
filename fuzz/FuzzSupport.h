#pragma once
// Shared by the fuzz targets: quiet logging and a scratch folder of this process, removed at exit.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Debug.h"
#include "platform/testing/World.h"

namespace Fuzz {

// Thousands of inputs a second would otherwise print and keep every refusal they cause.
inline void QuietLogs() {
    Platform::Debug::SetConsoleEnabled(false);
    Platform::Debug::StopCapture();
    Platform::Debug::ClearCaptured();
}

inline std::string_view Text(const uint8_t* data, size_t size) {
    return size == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(data), size);
}

// Fuzzers run side by side, so each has a folder of its own.
inline const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        std::string name = (std::filesystem::temp_directory_path() / "velkoria-fuzz-XXXXXX").string();
        if (!::mkdtemp(name.data())) std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ScratchFolder(), ec);
        });
        return std::filesystem::path(name);
    }();
    return folder;
}

inline void WriteFile(const std::filesystem::path& file, std::string_view text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) std::abort();
}

// A copy of the content pack in the scratch folder, so that an input can be placed in it as a
// scene or template beside the real ones.
inline const std::filesystem::path& ContentCopy() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path to = ScratchFolder() / "content";
        std::filesystem::copy(std::filesystem::path(VELKORIA_SOURCE_DIR) / "content", to,
                              std::filesystem::copy_options::recursive);
        return to;
    }();
    return folder;
}

// A fresh world for one input, on the given content and data folders (empty: the defaults), with
// its logs quiet.
inline std::unique_ptr<Platform::Testing::World> NewWorld(const std::filesystem::path& content,
                                                          const std::filesystem::path& data = {}) {
    Platform::Testing::World::Options options;
    options.contentPath = content.string();
    options.dataPath = data.string();
    auto world = std::make_unique<Platform::Testing::World>(options);
    QuietLogs();
    return world;
}

}  // namespace Fuzz
