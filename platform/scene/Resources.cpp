/*
 * Finds assets below the Resources folder by type and extensionless path, builds them with the
 * loader registered for the type, and caches them. A load checks the path, then the cache, then
 * tries the type's file endings on disk; loading a folder collects paths first and sends each
 * through that same route. Loaders and cache live in one process-wide state reached through S().
 * The file also holds the helpers that read files, check UTF-8 and parse JSON with errors logged.
 */
#include "platform/scene/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/Debug.h"
#include "platform/scene/JsonValues.h"
#include "platform/runtime/Application.h"
#include "platform/math/ProcessState.h"

namespace fs = std::filesystem;

namespace Platform {

namespace {
struct LoaderEntry {
    std::vector<std::string> endings;
    Resources::Loader loader;
};
struct ResourceState {
    std::map<std::type_index, LoaderEntry> loaders;
    // The type is part of the key, so one path can be cached once per kind of asset. The static
    // casts in Load depend on this.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Object>> cache;
    bool builtinsRegistered = false;
};
ResourceState& S() {
    static ResourceState s;
    // The text loader is put in place on the first use of the state, whichever call that is.
    // RegisterLoader also comes through here first, so a loader it sets for TextAsset replaces
    // this one and is not overwritten later.
    if (!s.builtinsRegistered) {
        s.builtinsRegistered = true;
        s.loaders[typeid(TextAsset)] = LoaderEntry{
            {".txt", ".json", ".xml", ".csv", ".bytes"},
            [](const std::string& resourcePath, const std::string& file) -> std::shared_ptr<Object> {
                std::string text;
                if (!ReadFile(file, text)) return nullptr;
                // Raw bytes are not text; JSON text is checked by its parser.
                if (!file.ends_with(".bytes") && !file.ends_with(".json"))
                    if (size_t line = FirstLineNotUtf8(text))
                        Debug::LogError(file + ": line " + std::to_string(line) +
                                        " holds bytes that are not UTF-8; they show as replacement marks");
                // The asset is named by the last part of its path: "UI/Menu/title" gives "title".
                auto slash = resourcePath.rfind('/');
                return std::make_shared<TextAsset>(
                    slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1), std::move(text));
            }};
    }
    return s;
}
}  // namespace

// Walks the text one character at a time, judging each by its lead byte, and stops at the first
// bad sequence. Line feeds alone advance the count, so "a\nb\xFF" returns 2.
size_t FirstLineNotUtf8(std::string_view text) {
    size_t line = 1;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            line += b == '\n';
            ++p;
            continue;
        }
        // Lead bytes C2..F4 only: no overlong forms, nothing beyond U+10FFFF.
        const int extra = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : -1;
        // The length test comes before the following bytes are read. E2 82 at the very end needs
        // two bytes after the lead but has one: end - p is 2, not above extra, so the line is
        // returned.
        if (extra < 0 || end - p <= extra) return line;
        // The second byte's range closes the overlong and surrogate gaps of the three- and
        // four-byte forms.
        const unsigned char low = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF;
        if (p[1] < low || p[1] > high) return line;
        // From the third byte on, any continuation byte (80..BF) will do.
        for (int k = 2; k <= extra; ++k)
            if ((p[k] & 0xC0) != 0x80) return line;
        p += extra + 1;
    }
    return 0;
}

bool ReadFile(const std::string& path, std::string& out) {
    // Binary mode keeps line endings and raw bytes exactly as stored.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    // An empty file copies nothing and still counts as read, with out empty.
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

bool ParseJson(const std::string& text, const std::string& file, nlohmann::json& out) {
    std::string error;
    if (ParseJsonText(text, out, error)) return true;
    Debug::LogError(file + ": " + error);
    return false;
}

bool ReadJsonFile(const std::string& file, nlohmann::json& out) {
    std::string text;
    return ReadFile(file, text) && ParseJson(text, file, out);
}

// Checks the text of the path alone, without touching the disk. Callers join the path to Root(),
// so a part that climbs out or names another place must be refused here.
bool Resources::IsValidPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    // A NUL would cut the name short in system calls, and a colon can name a drive on Windows.
    if (path.find('\0') != std::string_view::npos || path.find(':') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        // Two slashes in a row leave an empty part: in "a//b" the second round has start and end
        // both at 2.
        if (part.empty() && end != path.size()) return false;
        if (part == ".." || part == ".") return false;
        start = end + 1;
    }
    return true;
}

std::string Resources::Root() { return Application::ContentPath() + "/Resources"; }

// Drops only the cache's share of each asset: those held elsewhere live on, and the next load
// builds a new object. Loaders stay registered.
void Resources::ClearCache() { S().cache.clear(); }
VELKORIA_PROCESS_STATE("Platform.Resources", &Resources::ClearCache);

// Replaces an earlier loader for the type; assets already cached from it are still returned until
// ClearCache.
void Resources::RegisterLoader(std::type_index type, std::vector<std::string> endings, Loader loader) {
    S().loaders[type] = LoaderEntry{std::move(endings), std::move(loader)};
}

static bool CheckPath(std::string_view path) {
    if (Resources::IsValidPath(path)) return true;
    Debug::LogError("Resources: refused the path '" + std::string(path) + "'");
    return false;
}


// Failures are not cached, so a file that appears later is found by the next call.
std::shared_ptr<Object> Resources::LoadAny(std::type_index type, std::string_view pathView) {
    if (!CheckPath(pathView)) return nullptr;
    std::string path(pathView);
    auto& s = S();
    auto key = std::make_pair(type, path);
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    auto lit = s.loaders.find(type);
    if (lit == s.loaders.end()) return nullptr;
    for (auto& ending : lit->second.endings) {
        std::string file = Root() + "/" + path + ending;
        std::error_code ec;
        // With the error code, a file that cannot be examined counts as absent instead of
        // throwing.
        if (!fs::is_regular_file(file, ec)) continue;
        auto asset = lit->second.loader(path, file);
        if (asset) s.cache[key] = asset;
        // The first ending with a file decides, even when its loader returns null; later endings
        // are not tried.
        return asset;
    }
    return nullptr;
}

std::vector<std::shared_ptr<Object>> Resources::LoadAllAny(std::type_index type, std::string_view folderView) {
    std::vector<std::shared_ptr<Object>> out;
    std::string folder(folderView);
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    // An empty folder means the whole Resources tree. It skips the check, which refuses empty
    // paths.
    if (!folder.empty() && !CheckPath(folder)) return out;
    auto& s = S();
    auto lit = s.loaders.find(type);
    if (lit == s.loaders.end()) return out;
    std::string dir = folder.empty() ? Root() : Root() + "/" + folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    std::vector<std::string> paths;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // The error-code forms: an unreadable entry is skipped, never thrown out of the game.
        std::error_code entryError;
        if (!it->is_regular_file(entryError)) continue;
        // Made relative to Root, not to the folder, because LoadAny expects that form;
        // generic_string gives the forward slashes that IsValidPath demands.
        std::string rel = fs::relative(it->path(), Root(), entryError).generic_string();
        if (entryError || rel.empty()) continue;
        for (auto& ending : lit->second.endings) {
            // The strict comparison passes over a name that is nothing but an ending, which would
            // leave an empty path.
            if (rel.size() > ending.size() && rel.compare(rel.size() - ending.size(), ending.size(), ending) == 0) {
                paths.push_back(rel.substr(0, rel.size() - ending.size()));
                break;
            }
        }
    }
    std::sort(paths.begin(), paths.end());
    // "a.txt" and "a.json" both yield "a". Sorting puts equal paths side by side, as unique needs,
    // and LoadAny then picks one file by the order of endings.
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    for (auto& p : paths)
        if (auto a = LoadAny(type, p)) out.push_back(a);
    return out;
}

// Looks at the disk alone: nothing is loaded, the cache is not consulted and a refused path is not
// logged. A true result does not promise that the loader will succeed.
bool Resources::ExistsAny(std::type_index type, std::string_view pathView) {
    if (!IsValidPath(pathView)) return false;
    auto& s = S();
    auto lit = s.loaders.find(type);
    if (lit == s.loaders.end()) return false;
    std::error_code ec;
    for (auto& ending : lit->second.endings)
        if (fs::is_regular_file(Root() + "/" + std::string(pathView) + ending, ec)) return true;
    return false;
}

// Only endings of registered loaders count, so a file of another kind is reported as absent.
bool Resources::Exists(std::string_view pathView) {
    if (!IsValidPath(pathView)) return false;
    for (auto& [type, entry] : S().loaders) {
        (void)entry;
        if (ExistsAny(type, pathView)) return true;
    }
    return false;
}

}  // namespace Platform
