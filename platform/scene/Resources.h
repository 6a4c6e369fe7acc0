#pragma once
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Object.h"

namespace Platform {

// A text file of the content pack (".txt" and the other text kinds).
class TextAsset : public Object {
public:
    TextAsset(std::string name, std::string text) : Object(std::move(name)), _text(std::move(text)) {}
    const std::string& Text() const { return _text; }

private:
    std::string _text;
};

// Assets by path relative to content/Resources/, without the file extension. Paths that are
// absolute, contain "..", a backslash or an empty part are refused with an error.
class Resources {
public:
    template <class T> static std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(LoadAny(typeid(T), path));
    }
    // Every asset of the kind directly or deeper below the folder, sorted by path.
    template <class T> static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
        std::vector<std::shared_ptr<T>> out;
        for (auto& a : LoadAllAny(typeid(T), folder)) out.push_back(std::static_pointer_cast<T>(a));
        return out;
    }
    template <class T> static bool Exists(std::string_view path) { return ExistsAny(typeid(T), path); }
    static bool Exists(std::string_view path);  // any kind

    static bool IsValidPath(std::string_view path);
    static std::string Root();  // Application::ContentPath() + "/Resources"
    static void ClearCache();
    // Registers a loader for a kind of asset: file endings tried in order, and how to build it
    // from the file's full path (the resource path is its name).
    using Loader = std::function<std::shared_ptr<Object>(const std::string& resourcePath,
                                                         const std::string& filePath)>;
    static void RegisterLoader(std::type_index type, std::vector<std::string> endings, Loader loader);

    static std::shared_ptr<Object> LoadAny(std::type_index type, std::string_view path);
    static std::vector<std::shared_ptr<Object>> LoadAllAny(std::type_index type, std::string_view folder);
    static bool ExistsAny(std::type_index type, std::string_view path);
};

// The number (from 1) of the first line of text that is not well-formed UTF-8; 0 when all is.
size_t FirstLineNotUtf8(std::string_view text);

// Reads a whole file; false when it cannot be read.
bool ReadFile(const std::string& path, std::string& out);

// Parses JSON written by people; malformed or absurdly deep text (it would exhaust the stack) is
// logged against the file's name and refused.
bool ParseJson(const std::string& text, const std::string& file, nlohmann::json& out);
// ReadFile then ParseJson; a file that cannot be read is false without a log (callers decide).
bool ReadJsonFile(const std::string& file, nlohmann::json& out);

}  // namespace Platform
