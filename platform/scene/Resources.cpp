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
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Object>> cache;
    bool builtinsRegistered = false;
};
ResourceState& S() {
    static ResourceState s;
    if (!s.builtinsRegistered) {
        s.builtinsRegistered = true;
        s.loaders[typeid(TextAsset)] = LoaderEntry{
            {".txt", ".json", ".xml", ".csv", ".bytes"},
            [](const std::string& resourcePath, const std::string& file) -> std::shared_ptr<Object> {
                std::string text;
                if (!ReadFile(file, text)) return nullptr;
                auto slash = resourcePath.rfind('/');
                return std::make_shared<TextAsset>(
                    slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1), std::move(text));
            }};
    }
    return s;
}
}  // namespace

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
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

bool Resources::IsValidPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    if (path.find('\0') != std::string_view::npos || path.find(':') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() && end != path.size()) return false;
        if (part == ".." || part == ".") return false;
        start = end + 1;
    }
    return true;
}

std::string Resources::Root() { return Application::ContentPath() + "/Resources"; }

void Resources::ClearCache() { S().cache.clear(); }
VELKORIA_PROCESS_STATE("Platform.Resources", &Resources::ClearCache);

void Resources::RegisterLoader(std::type_index type, std::vector<std::string> endings, Loader loader) {
    S().loaders[type] = LoaderEntry{std::move(endings), std::move(loader)};
}

static bool CheckPath(std::string_view path) {
    if (Resources::IsValidPath(path)) return true;
    Debug::LogError("Resources: refused the path '" + std::string(path) + "'");
    return false;
}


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
        if (!fs::is_regular_file(file, ec)) continue;
        auto asset = lit->second.loader(path, file);
        if (asset) s.cache[key] = asset;
        return asset;
    }
    return nullptr;
}

std::vector<std::shared_ptr<Object>> Resources::LoadAllAny(std::type_index type, std::string_view folderView) {
    std::vector<std::shared_ptr<Object>> out;
    std::string folder(folderView);
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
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
        std::string rel = fs::relative(it->path(), Root(), entryError).generic_string();
        if (entryError || rel.empty()) continue;
        for (auto& ending : lit->second.endings) {
            if (rel.size() > ending.size() && rel.compare(rel.size() - ending.size(), ending.size(), ending) == 0) {
                paths.push_back(rel.substr(0, rel.size() - ending.size()));
                break;
            }
        }
    }
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    for (auto& p : paths)
        if (auto a = LoadAny(type, p)) out.push_back(a);
    return out;
}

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

bool Resources::Exists(std::string_view pathView) {
    if (!IsValidPath(pathView)) return false;
    for (auto& [type, entry] : S().loaders) {
        (void)entry;
        if (ExistsAny(type, pathView)) return true;
    }
    return false;
}

}  // namespace Platform
