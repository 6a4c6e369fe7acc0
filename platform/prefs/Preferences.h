#pragma once
#include <string>
#include <string_view>

namespace Platform {

// The preferences store: int, float and string values by key, kept in memory and written to
// one JSON file in the data folder by Save(). Reading a key stored as another kind returns
// the default. Main thread only.
class Preferences {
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
    // Writes a temporary file of its own name in the folder, syncs it and renames it over the
    // old one, so a reader finds the old or the new store whole; a failure is logged and
    // returns false. Without a folder (after Reset) there is nothing to write: true.
    static bool Save();

    // Engine side: (re)loads the store from "<folder>/prefs.json". A corrupt file is moved
    // aside under a new name, reported, and the store starts empty.
    static void LoadFrom(const std::string& dataFolder);
    static std::string FilePath();
    static void Reset();  // empty, in memory only, no folder
};

// An advisory lock on "velkoria.lock" in a data folder, so that only one running copy of the
// game uses the folder. Held until Release() or destruction; the system releases it when the
// process ends, however it ends.
class DataFolderLock {
public:
    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Creates the folder when missing. False when another holder has the folder's lock, or
    // (logged) when the lock file cannot be opened. A held lock is released first. Once held,
    // the temporary files that killed saves left behind are removed.
    bool TryAcquire(const std::string& folder);
    void Release();
    bool IsHeld() const { return _fd >= 0; }
    // After a failed TryAcquire: true when another holder had the lock, false when the lock file
    // could not be opened at all.
    bool HeldElsewhere() const { return _heldElsewhere; }

private:
    static void RemoveLeftoverSaves(const std::string& folder);

    int _fd = -1;
    bool _heldElsewhere = false;
};

}  // namespace Platform
