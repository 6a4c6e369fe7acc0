#include "tests/support/TempFolder.h"
#include "platform/prefs/Preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/core/Debug.h"

namespace fs = std::filesystem;
using Platform::Debug;
using Platform::Preferences;

namespace {

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = TestSupport::MakeTempFolder("velkoria-prefs");
        ASSERT_FALSE(_dir.empty());
        Preferences::Reset();
        Debug::StartCapture();
        Debug::ClearCaptured();
    }
    void TearDown() override {
        Preferences::Reset();
        Debug::StopCapture();
        Debug::ClearCaptured();
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }
    fs::path File() const { return _dir / "prefs.json"; }
    // Temporary files of saves in a folder.
    static std::vector<fs::path> TempFiles(const fs::path& folder) {
        std::vector<fs::path> found;
        std::error_code ec;
        for (auto& entry : fs::directory_iterator(folder, ec))
            if (entry.path().filename().string().starts_with("prefs.json.tmp")) found.push_back(entry.path());
        return found;
    }
    // Drops memory and reads the folder again, as a new run would.
    void Reload() {
        Preferences::Reset();
        Preferences::LoadFrom(_dir.string());
    }
    int ErrorCount() const {
        int n = 0;
        for (auto& e : Debug::Captured()) n += e.type == Platform::LogType::Error;
        return n;
    }
    fs::path _dir;
};

TEST_F(PreferencesTest, ValuesSurviveSaveAndReloadExactly) {
    Preferences::LoadFrom(_dir.string());
    EXPECT_FALSE(Preferences::HasKey("anything"));  // no file yet: empty, nothing reported
    EXPECT_EQ(ErrorCount(), 0);
    EXPECT_EQ(Preferences::FilePath(), File().string());

    const int ints[] = {0, -1, 42, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    const float floats[] = {0.1f, -0.0f, 1.0f / 3.0f, 16777217.0f, std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    const std::string strings[] = {"", "plain", "quote \" and \\ backslash", "line\nbreak\ttab", "Größe 🚀",
                                   std::string("nul\0inside", 10)};
    for (size_t i = 0; i < std::size(ints); ++i) Preferences::SetInt("i" + std::to_string(i), ints[i]);
    for (size_t i = 0; i < std::size(floats); ++i) Preferences::SetFloat("f" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < std::size(strings); ++i) Preferences::SetString("s" + std::to_string(i), strings[i]);
    Preferences::SetString("key with spaces.and.dots", "x");
    ASSERT_TRUE(Preferences::Save());
    EXPECT_TRUE(TempFiles(_dir).empty());

    Reload();
    for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(Preferences::GetInt("i" + std::to_string(i), 7), ints[i]);
    for (size_t i = 0; i < std::size(floats); ++i) {
        float back = Preferences::GetFloat("f" + std::to_string(i), 7.0f);
        if (std::isnan(floats[i])) EXPECT_TRUE(std::isnan(back));
        else EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(floats[i])) << floats[i];
    }
    for (size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(Preferences::GetString("s" + std::to_string(i), "default"), strings[i]);
    EXPECT_EQ(Preferences::GetString("key with spaces.and.dots"), "x");
    EXPECT_EQ(ErrorCount(), 0);
    // Written locale-free and readable by people: the shortest digits, a decimal point.
    EXPECT_NE(ReadText(File()).find("\"float\": 0.1\n"), std::string::npos) << ReadText(File());
}

TEST_F(PreferencesTest, ReadingAnotherKindGivesTheDefaultAndKindsSurviveAFile) {
    Preferences::LoadFrom(_dir.string());
    Preferences::SetInt("int", 5);
    Preferences::SetFloat("float", 5.0f);
    Preferences::SetString("string", "5");
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "after reload");
        EXPECT_EQ(Preferences::GetInt("int", -1), 5);
        EXPECT_EQ(Preferences::GetFloat("int", -1.0f), -1.0f);
        EXPECT_EQ(Preferences::GetString("int", "d"), "d");
        EXPECT_EQ(Preferences::GetInt("float", -1), -1);
        EXPECT_EQ(Preferences::GetFloat("float", -1.0f), 5.0f);
        EXPECT_EQ(Preferences::GetString("float", "d"), "d");
        EXPECT_EQ(Preferences::GetInt("string", -1), -1);
        EXPECT_EQ(Preferences::GetFloat("string", -1.0f), -1.0f);
        EXPECT_EQ(Preferences::GetString("string", "d"), "5");
        EXPECT_EQ(Preferences::GetInt("absent", -1), -1);
        ASSERT_TRUE(Preferences::Save());
        Reload();
    }
    // A write of another kind replaces the entry and its kind.
    Preferences::SetString("int", "now text");
    EXPECT_EQ(Preferences::GetInt("int", -1), -1);
    EXPECT_EQ(Preferences::GetString("int"), "now text");
}

TEST_F(PreferencesTest, DeletionsReachTheFile) {
    Preferences::LoadFrom(_dir.string());
    Preferences::SetInt("a", 1);
    Preferences::SetInt("b", 2);
    Preferences::SetString("c", "3");
    ASSERT_TRUE(Preferences::Save());

    Preferences::DeleteKey("a");
    Preferences::DeleteKey("never there");
    EXPECT_FALSE(Preferences::HasKey("a"));
    EXPECT_EQ(Preferences::GetInt("a", -1), -1);
    ASSERT_TRUE(Preferences::Save());
    Reload();
    EXPECT_FALSE(Preferences::HasKey("a"));
    EXPECT_TRUE(Preferences::HasKey("b"));
    EXPECT_TRUE(Preferences::HasKey("c"));

    Preferences::DeleteAll();
    EXPECT_FALSE(Preferences::HasKey("b"));
    ASSERT_TRUE(Preferences::Save());
    Reload();
    EXPECT_FALSE(Preferences::HasKey("b"));
    EXPECT_FALSE(Preferences::HasKey("c"));
}

// Root ignores permission bits, so the failures come from the shape of the file system.
TEST_F(PreferencesTest, AFailedSaveIsLoggedAndKeepsMemoryAndTheOldFile) {
    struct Case {
        const char* name;
        std::function<std::string(const fs::path&)> prepare;  // returns the data folder
        std::function<void(const std::string&)> afterLoad;
    } cases[] = {
        {"parent is a regular file",
         [](const fs::path& dir) {
             WriteText(dir / "file", "x");
             return (dir / "file" / "data").string();
         },
         [](const std::string&) {}},
        {"the store's name taken by a folder after loading",
         [](const fs::path& dir) {
             fs::create_directories(dir / "data");
             return (dir / "data").string();
         },
         [](const std::string& folder) { fs::create_directories(folder + "/prefs.json/inside"); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Debug::ClearCaptured();
        std::string folder = c.prepare(_dir);
        Preferences::Reset();
        Preferences::LoadFrom(folder);
        c.afterLoad(folder);
        const std::string before = ReadText(folder + "/prefs.json");
        EXPECT_EQ(ErrorCount(), 0);
        Preferences::SetInt("kept", 9);
        EXPECT_FALSE(Preferences::Save());
        EXPECT_EQ(ErrorCount(), 1);
        EXPECT_TRUE(Debug::HasLogContaining("Preferences: could not save " + folder + "/prefs.json"));
        EXPECT_EQ(Preferences::GetInt("kept"), 9);
        EXPECT_EQ(ReadText(folder + "/prefs.json"), before);
        // Still unsaved, so the next save tries again; no temporary file is left behind.
        EXPECT_FALSE(Preferences::Save());
        EXPECT_TRUE(TempFiles(folder).empty());
    }
}

// Two copies of the game over one folder: neither writes into the other's temporary file, so
// the store on disk is always one writer's whole file.
TEST_F(PreferencesTest, WritersOverOneFolderNeverShareATemporaryFile) {
    // What another writer is in the middle of writing, under the name a save used to take.
    const fs::path othersTemp = _dir / "prefs.json.tmp";
    WriteText(othersTemp, "{\"half\": ");
    Preferences::LoadFrom(_dir.string());
    Preferences::SetInt("a", 1);
    ASSERT_TRUE(Preferences::Save());
    EXPECT_EQ(ReadText(othersTemp), "{\"half\": ");
    fs::remove(othersTemp);

    // Two processes save over and over while this one reads the file.
    constexpr int c_writers = 2, c_saves = 300;
    std::vector<pid_t> writers;
    for (int w = 0; w < c_writers; ++w) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Preferences::LoadFrom(_dir.string());
            bool ok = true;
            for (int i = 0; i < c_saves; ++i) {
                Preferences::SetInt("writer", w);
                Preferences::SetString("payload", std::string(4096 + (i % 7) * 512, static_cast<char>('a' + w)));
                ok = Preferences::Save() && ok;
            }
            ::_exit(ok ? 0 : 1);
        }
        writers.push_back(child);
    }
    int reads = 0, broken = 0, failedWriters = 0;
    while (!writers.empty()) {
        std::string text = ReadText(File());
        ++reads;
        if (nlohmann::json::parse(text, nullptr, false).is_discarded()) ++broken;
        std::erase_if(writers, [&](pid_t child) {
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) != child) return false;
            failedWriters += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            return true;
        });
    }
    EXPECT_EQ(failedWriters, 0);
    EXPECT_EQ(broken, 0) << "of " << reads << " reads";
    Reload();
    EXPECT_EQ(ErrorCount(), 0);
    EXPECT_TRUE(TempFiles(_dir).empty());
}

TEST_F(PreferencesTest, ACorruptFileIsSetAsideAndPlayStartsEmpty) {
    const char* corrupt[] = {
        "{\"a\": {\"int\": 1}",                  // cut off
        "",                                      // empty
        "[1, 2]",                                // not an object
        "{\"a\": 5}",                            // no kind
        "{\"a\": {\"int\": \"5\"}}",             // wrong kind of value
        "{\"a\": {\"int\": 1, \"float\": 2}}",   // two kinds
        "{\"a\": {\"int\": 1.5}}",               // not whole
        "{\"a\": {\"int\": 3000000000}}",        // outside int
        "{\"a\": {\"float\": 1e300}}",           // outside float
        "{\"a\": {\"double\": 1}}",              // unknown kind
    };
    int n = 0;
    for (const char* text : corrupt) {
        SCOPED_TRACE(text);
        ++n;
        Debug::ClearCaptured();
        WriteText(File(), text);
        Preferences::SetInt("from before", 1);
        Preferences::LoadFrom(_dir.string());
        EXPECT_FALSE(Preferences::HasKey("a"));
        EXPECT_FALSE(Preferences::HasKey("from before"));
        EXPECT_FALSE(fs::exists(File()));
        // Each one is kept under its own name, never over an earlier one.
        fs::path aside = _dir / ("prefs.json.corrupt-" + std::to_string(n));
        EXPECT_EQ(ReadText(aside), text);
        EXPECT_EQ(ErrorCount(), 1);
        EXPECT_TRUE(Debug::HasLogContaining("it was moved to " + aside.string()));
    }
    Preferences::SetInt("fresh", 1);
    ASSERT_TRUE(Preferences::Save());
    Reload();
    EXPECT_EQ(Preferences::GetInt("fresh"), 1);
}

// A writer killed at any point of a save leaves the last good file in place.
TEST_F(PreferencesTest, AWriterKilledMidSaveLeavesTheLastGoodFile) {
    Preferences::LoadFrom(_dir.string());
    Preferences::SetInt("generation", 0);
    Preferences::SetString("payload", "good");
    ASSERT_TRUE(Preferences::Save());

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Big values keep each write going long enough to be interrupted.
        for (int generation = 1;; ++generation) {
            Preferences::SetInt("generation", generation);
            Preferences::SetString("payload", std::string(8 << 20, static_cast<char>('a' + generation % 26)));
            Preferences::Save();
        }
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::error_code ec;
    bool caught = false;
    while (!caught && std::chrono::steady_clock::now() < deadline) {
        for (auto& temp : TempFiles(_dir)) {
            auto size = fs::file_size(temp, ec);
            if (!ec && size > 0 && size < (8u << 20)) caught = true;  // part-way through a write
        }
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    Debug::ClearCaptured();
    Reload();
    EXPECT_EQ(ErrorCount(), 0);
    int generation = Preferences::GetInt("generation", -1);
    ASSERT_GE(generation, 0);
    std::string payload = Preferences::GetString("payload");
    if (generation == 0) EXPECT_EQ(payload, "good");
    else EXPECT_EQ(payload, std::string(8 << 20, static_cast<char>('a' + generation % 26)));

    // A half-written temporary file left behind does not stop the next save.
    WriteText(_dir / "prefs.json.tmp-left", "{\"generation\": {\"int\": 99");
    Preferences::SetInt("generation", 1000);
    ASSERT_TRUE(Preferences::Save());
    Reload();
    EXPECT_EQ(Preferences::GetInt("generation"), 1000);
}

// Saves killed before their rename leave temporary files; the copy that takes the folder's lock
// clears them, and a copy refused the lock touches nothing.
TEST_F(PreferencesTest, TheLockHolderRemovesLeftoverTemporaryFiles) {
    using Platform::DataFolderLock;
    const std::string folder = _dir.string();
    DataFolderLock holder;
    ASSERT_TRUE(holder.TryAcquire(folder));
    for (const char* name : {"prefs.json.tmp-a1B2c3", "prefs.json.tmp-zzzzzz"}) WriteText(_dir / name, "{\"half\": ");
    WriteText(File(), "{}");
    WriteText(_dir / "notes.json.tmp-a1B2c3", "kept");
    DataFolderLock refused;
    EXPECT_FALSE(refused.TryAcquire(folder));
    EXPECT_EQ(TempFiles(_dir).size(), 2u);
    holder.Release();

    DataFolderLock next;
    ASSERT_TRUE(next.TryAcquire(folder));
    EXPECT_TRUE(TempFiles(_dir).empty());
    EXPECT_EQ(ReadText(File()), "{}");
    EXPECT_EQ(ReadText(_dir / "notes.json.tmp-a1B2c3"), "kept");
    EXPECT_EQ(ErrorCount(), 0);
}

// The lock that keeps a second copy of the game off a data folder.
TEST_F(PreferencesTest, OneDataFolderLockPerFolderAcrossProcesses) {
    using Platform::DataFolderLock;
    const std::string folder = (_dir / "data").string();  // made by the first acquire
    // A child process tries the folder; its exit code tells whether it got the lock.
    auto childAcquires = [&] {
        pid_t child = ::fork();
        if (child == 0) {
            DataFolderLock lock;
            ::_exit(lock.TryAcquire(folder) ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    {
        DataFolderLock first;
        ASSERT_TRUE(first.TryAcquire(folder));
        EXPECT_TRUE(fs::exists(folder + "/velkoria.lock"));
        DataFolderLock second;
        EXPECT_FALSE(second.TryAcquire(folder));  // another open of the file, same process
        EXPECT_FALSE(second.IsHeld());
        EXPECT_FALSE(childAcquires());
        DataFolderLock elsewhere;
        EXPECT_TRUE(elsewhere.TryAcquire((_dir / "other").string()));

        DataFolderLock moved = std::move(first);
        EXPECT_FALSE(first.IsHeld());
        EXPECT_TRUE(moved.IsHeld());
        EXPECT_FALSE(childAcquires());
    }
    // Released on destruction.
    EXPECT_TRUE(childAcquires());

    // A holder that dies without cleaning up leaves the folder free. It says over a pipe when it
    // holds the lock (or failed to take it), so the test waits for that and not for a time.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        ::close(ready[0]);
        DataFolderLock lock;
        const char held = lock.TryAcquire(folder) ? 1 : 0;
        if (::write(ready[1], &held, 1) != 1 || !held) ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char held = 0;
    EXPECT_EQ(::read(ready[0], &held, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(held, 1) << "the holder could not take the lock";
    DataFolderLock probe;
    EXPECT_FALSE(probe.TryAcquire(folder));
    EXPECT_FALSE(probe.IsHeld());
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_TRUE(probe.TryAcquire(folder));
    EXPECT_EQ(ErrorCount(), 0);
}

}  // namespace
