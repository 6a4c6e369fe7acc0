#pragma once
#include <string>
#include <string_view>

namespace Platform {

// The preferences store: int, float and string values by key, kept in memory and written to
// one JSON file in the data folder by Save(). Reading a key stored as another kind returns
// the default. Main thread only.
class PlayerPrefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    // Texts are UTF-8; bytes that are not are replaced when the file is written.
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes a temporary file, syncs it and renames it over the old one; a failure is logged
    // and returns false. Without a folder (after Reset) there is nothing to write: true.
    static bool Save();

    // Engine side: (re)loads the store from "<folder>/prefs.json". A corrupt file is moved
    // aside under a new name, reported, and the store starts empty.
    static void LoadFrom(const std::string& dataFolder);
    static std::string FilePath();
    static void Reset();  // empty, in memory only, no folder
};

}  // namespace Platform
