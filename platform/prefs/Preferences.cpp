#include "platform/prefs/Preferences.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>
#include <utility>
#include <variant>

#include "platform/core/Debug.h"
#include "platform/math/Math.h"
#include "platform/math/ProcessState.h"
#include "platform/scene/JsonValues.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace Platform {

namespace {

// Lets the map be searched with a string_view without building a std::string.
struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

using Value = std::variant<int, float, std::string>;
using Store = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

// The kind names used in the file, in the variant's order.
constexpr const char* c_kindNames[] = {"int", "float", "string"};
constexpr const char* c_fileName = "prefs.json";
constexpr const char* c_tempSuffix = ".tmp-";
constexpr const char* c_lockFileName = "velkoria.lock";

struct PrefsState {
    Store values;
    std::string folder;
    bool dirty = false;  // memory differs from what the last load or save left on disk
};

PrefsState& S() {
    static PrefsState s;
    return s;
}

template <class T> const T* Find(std::string_view key) {
    auto& values = S().values;
    auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

template <class T> void Put(std::string_view key, T&& value) {
    auto& s = S();
    s.dirty = true;
    if (auto it = s.values.find(key); it != s.values.end()) {
        it->second = std::forward<T>(value);
        return;
    }
    s.values.emplace(std::string(key), std::forward<T>(value));
}

std::string ErrnoText() { return std::strerror(errno); }

// Finite floats go out as JSON numbers the way every platform file writes them. A preference may
// hold NaN or infinity, which JSON has not, so those go out as text.
json StoredFloat(float f) { return std::isfinite(f) ? FloatToJson(f) : json(FormatFloat(f)); }

bool ReadStoredFloat(const json& j, float& out) {
    if (j.is_number()) return ReadFloat(j, out);
    if (j.is_string()) return ParseFloat(j.get_ref<const std::string&>(), out) && !std::isfinite(out);
    return false;
}

std::string Serialize(const Store& values) {
    json root = json::object();
    for (auto& [key, value] : values) {
        json entry = json::object();
        const char* kind = c_kindNames[value.index()];
        if (auto* i = std::get_if<int>(&value)) entry[kind] = *i;
        else if (auto* f = std::get_if<float>(&value)) entry[kind] = StoredFloat(*f);
        else entry[kind] = std::get<std::string>(value);
        root[key] = std::move(entry);
    }
    return root.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

// Parses the whole file; on failure `error` says why and `out` is left incomplete.
bool Deserialize(const std::string& text, Store& out, std::string& error) {
    json root;
    std::string parseError;
    if (!ParseJsonText(text, root, parseError)) {
        error = "not valid JSON";
        return false;
    }
    if (!root.is_object()) {
        error = "the top level is not an object";
        return false;
    }
    for (auto& [key, entry] : root.items()) {
        error = "the entry '" + key + "' is not one int, float or string value";
        if (!entry.is_object() || entry.size() != 1) return false;
        auto first = entry.begin();
        const std::string& kind = first.key();
        const json& raw = first.value();
        if (kind == "int") {
            int i = 0;
            if (!ReadInteger(raw, i)) return false;
            out.emplace(key, i);
        } else if (kind == "float") {
            float f = 0.0f;
            if (!ReadStoredFloat(raw, f)) return false;
            out.emplace(key, f);
        } else if (kind == "string") {
            if (!raw.is_string()) return false;
            out.emplace(key, raw.get<std::string>());
        } else {
            return false;
        }
    }
    error.clear();
    return true;
}

bool WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The rename is only durable once the folder itself is synced. Some file systems refuse to
// sync a folder; the file is in place by then, so that is not a failure.
void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool SaveFailed(const std::string& path, const std::string& reason) {
    Debug::LogError("Preferences: could not save " + path + ": " + reason);
    return false;
}

// Keeps a file that could not be read for inspection, under the first free numbered name.
void SetAside(const std::string& path, const std::string& reason) {
    std::error_code ec;
    std::string aside;
    for (int n = 1;; ++n) {
        aside = path + ".corrupt-" + std::to_string(n);
        if (!fs::exists(aside, ec)) break;
    }
    fs::rename(path, aside, ec);
    if (ec) {
        Debug::LogError("Preferences: " + path + " is corrupt (" + reason + ") and could not be moved aside (" +
                        ec.message() + "); play starts with an empty store");
        return;
    }
    Debug::LogError("Preferences: " + path + " is corrupt (" + reason + "); it was moved to " + aside +
                    " and play starts with an empty store");
}

}  // namespace

int Preferences::GetInt(std::string_view key, int defaultValue) {
    const int* v = Find<int>(key);
    return v ? *v : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) {
    const float* v = Find<float>(key);
    return v ? *v : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    const std::string* v = Find<std::string>(key);
    return v ? *v : std::string(defaultValue);
}

void Preferences::SetInt(std::string_view key, int value) { Put(key, value); }
void Preferences::SetFloat(std::string_view key, float value) { Put(key, value); }
void Preferences::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

bool Preferences::HasKey(std::string_view key) {
    auto& values = S().values;
    return values.find(key) != values.end();
}

void Preferences::DeleteKey(std::string_view key) {
    auto& s = S();
    if (auto it = s.values.find(key); it != s.values.end()) {
        s.values.erase(it);
        s.dirty = true;
    }
}

void Preferences::DeleteAll() {
    auto& s = S();
    s.values.clear();
    s.dirty = true;
}

bool Preferences::Save() {
    auto& s = S();
    if (s.folder.empty() || !s.dirty) return true;
    const std::string path = FilePath();

    std::error_code ec;
    fs::create_directories(s.folder, ec);
    if (ec) return SaveFailed(path, ec.message());

    const std::string text = Serialize(s.values);
    // A name of its own in the same folder: another writer over the folder never writes into
    // this file, and the rename stays on one file system.
    std::string temp = path + c_tempSuffix + "XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return SaveFailed(path, ErrnoText());
    bool written = ::fchmod(fd, 0644) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    std::string reason = written ? "" : ErrnoText();
    if (::close(fd) != 0 && written) {
        written = false;
        reason = ErrnoText();
    }
    if (written && ::rename(temp.c_str(), path.c_str()) != 0) {
        written = false;
        reason = ErrnoText();
    }
    if (!written) {
        ::unlink(temp.c_str());
        return SaveFailed(path, reason);
    }
    SyncFolder(s.folder);
    s.dirty = false;
    return true;
}

void Preferences::LoadFrom(const std::string& dataFolder) {
    auto& s = S();
    s = PrefsState{};
    s.folder = dataFolder;
    const std::string path = FilePath();

    std::error_code ec;
    if (!fs::exists(path, ec)) return;  // first run
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        SetAside(path, "it could not be read");
        return;
    }
    Store loaded;
    std::string error;
    if (!Deserialize(text.str(), loaded, error)) {
        SetAside(path, error);
        return;
    }
    s.values = std::move(loaded);
}

std::string Preferences::FilePath() {
    auto& s = S();
    return s.folder.empty() ? std::string() : s.folder + "/" + c_fileName;
}

void Preferences::Reset() { S() = PrefsState{}; }
VELKORIA_PROCESS_STATE("Platform.Preferences", &Preferences::Reset);

DataFolderLock::~DataFolderLock() { Release(); }

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        Release();
        _fd = std::exchange(other._fd, -1);
    }
    return *this;
}

bool DataFolderLock::TryAcquire(const std::string& folder) {
    Release();
    _heldElsewhere = false;
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string path = folder + "/" + c_lockFileName;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        Debug::LogError("DataFolderLock: could not open " + path + ": " + ErrnoText());
        return false;
    }
    // The lock belongs to this open file: another open of the file, in this process or in
    // another, is refused until this one is closed, and the system drops it when the process dies.
    int result;
    do result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        _heldElsewhere = errno == EWOULDBLOCK;
        ::close(fd);
        return false;
    }
    _fd = fd;
    RemoveLeftoverSaves(folder);
    return true;
}

// Temporary files of saves killed before their rename. Only the lock's holder saves into the
// folder, so none of them belongs to a save under way.
void DataFolderLock::RemoveLeftoverSaves(const std::string& folder) {
    const std::string prefix = std::string(c_fileName) + c_tempSuffix;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix) || !it->is_regular_file(ec)) continue;
        std::error_code removeError;
        if (!fs::remove(it->path(), removeError) && removeError)
            Debug::LogWarning("DataFolderLock: could not remove the leftover " + it->path().string() + ": " +
                              removeError.message());
    }
}

void DataFolderLock::Release() {
    if (_fd < 0) return;
    ::close(_fd);  // closing the only descriptor of the open file releases the lock
    _fd = -1;
}

}  // namespace Platform
