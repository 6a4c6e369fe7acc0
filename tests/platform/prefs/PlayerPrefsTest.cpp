/*
 * Tests that saved preferences come back unchanged and that trouble with the file never costs more
 * than it must. Each test has its own temporary folder, and since the store is static, the fixture
 * resets it before and after. The usual path is to set values, save, drop the memory and load the
 * folder again, so that later reads can only come from the file. Other tests make a save fail,
 * feed in damaged files, or kill a second process in the middle of writing, and then look at the
 * files, the log and the values.
 */
#include "platform/prefs/PlayerPrefs.h"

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

#include "platform/core/Debug.h"

namespace fs = std::filesystem;
using Platform::Debug;
using Platform::PlayerPrefs;

namespace {

// Reads the bytes as they are. A file that cannot be opened gives an empty string, which the test
// of failed saves relies on.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream closes when the function returns, so the text is in the file before a caller loads
// it.
void WriteText(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An array rather than a pointer to a literal, because mkdtemp writes the chosen name over
        // the X characters.
        char pattern[] = "/tmp/velkoria-prefs-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        _dir = pattern;
        PlayerPrefs::Reset();
        Debug::StartCapture();
        // Drops messages captured earlier, so that ErrorCount starts from zero in each test.
        Debug::ClearCaptured();
    }
    void TearDown() override {
        PlayerPrefs::Reset();
        Debug::StopCapture();
        Debug::ClearCaptured();
        // With an error code remove_all reports trouble there instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }
    fs::path File() const { return _dir / "prefs.json"; }
    // Drops memory and reads the folder again, as a new run would.
    void Reload() {
        PlayerPrefs::Reset();
        PlayerPrefs::LoadFrom(_dir.string());
    }
    int ErrorCount() const {
        int n = 0;
        // The comparison adds 1 for each error and 0 for other kinds of message.
        for (auto& e : Debug::Captured()) n += e.type == Platform::LogType::Error;
        return n;
    }
    fs::path _dir;
};

TEST_F(PlayerPrefsTest, ValuesSurviveSaveAndReloadExactly) {
    PlayerPrefs::LoadFrom(_dir.string());
    EXPECT_FALSE(PlayerPrefs::HasKey("anything"));  // no file yet: empty, nothing reported
    EXPECT_EQ(ErrorCount(), 0);
    EXPECT_EQ(PlayerPrefs::FilePath(), File().string());

    const int ints[] = {0, -1, 42, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    const float floats[] = {0.1f, -0.0f, 1.0f / 3.0f, 16777217.0f, std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    const std::string strings[] = {"", "plain", "quote \" and \\ backslash", "line\nbreak\ttab", "Größe 🚀",
                                   std::string("nul\0inside", 10)};
    for (size_t i = 0; i < std::size(ints); ++i) PlayerPrefs::SetInt("i" + std::to_string(i), ints[i]);
    for (size_t i = 0; i < std::size(floats); ++i) PlayerPrefs::SetFloat("f" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < std::size(strings); ++i) PlayerPrefs::SetString("s" + std::to_string(i), strings[i]);
    PlayerPrefs::SetString("key with spaces.and.dots", "x");
    ASSERT_TRUE(PlayerPrefs::Save());
    // A finished save leaves no temporary file behind.
    EXPECT_FALSE(fs::exists(_dir / "prefs.json.tmp"));

    Reload();
    // The default of 7 is not among the stored values, so a lost entry cannot pass for a saved
    // one.
    for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(PlayerPrefs::GetInt("i" + std::to_string(i), 7), ints[i]);
    for (size_t i = 0; i < std::size(floats); ++i) {
        float back = PlayerPrefs::GetFloat("f" + std::to_string(i), 7.0f);
        // NaN is not equal to itself and needs its own check. The others are compared by their
        // bits, since == would take -0.0 for 0.0.
        if (std::isnan(floats[i])) EXPECT_TRUE(std::isnan(back));
        else EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(floats[i])) << floats[i];
    }
    for (size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(PlayerPrefs::GetString("s" + std::to_string(i), "default"), strings[i]);
    EXPECT_EQ(PlayerPrefs::GetString("key with spaces.and.dots"), "x");
    EXPECT_EQ(ErrorCount(), 0);
    // Written locale-free and readable by people: the shortest digits, a decimal point.
    EXPECT_NE(ReadText(File()).find("\"float\": 0.1\n"), std::string::npos) << ReadText(File());
}

TEST_F(PlayerPrefsTest, ReadingAnotherKindGivesTheDefaultAndKindsSurviveAFile) {
    PlayerPrefs::LoadFrom(_dir.string());
    PlayerPrefs::SetInt("int", 5);
    PlayerPrefs::SetFloat("float", 5.0f);
    PlayerPrefs::SetString("string", "5");
    // The first pass reads what was just set, the second what came back from the file, so the kind
    // of each entry has to be stored along with its value.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "after reload");
        EXPECT_EQ(PlayerPrefs::GetInt("int", -1), 5);
        // There is no conversion between kinds, not even from the int 5 to the float 5.0: the
        // default comes back.
        EXPECT_EQ(PlayerPrefs::GetFloat("int", -1.0f), -1.0f);
        EXPECT_EQ(PlayerPrefs::GetString("int", "d"), "d");
        EXPECT_EQ(PlayerPrefs::GetInt("float", -1), -1);
        EXPECT_EQ(PlayerPrefs::GetFloat("float", -1.0f), 5.0f);
        EXPECT_EQ(PlayerPrefs::GetString("float", "d"), "d");
        EXPECT_EQ(PlayerPrefs::GetInt("string", -1), -1);
        EXPECT_EQ(PlayerPrefs::GetFloat("string", -1.0f), -1.0f);
        EXPECT_EQ(PlayerPrefs::GetString("string", "d"), "5");
        EXPECT_EQ(PlayerPrefs::GetInt("absent", -1), -1);
        ASSERT_TRUE(PlayerPrefs::Save());
        Reload();
    }
    // A write of another kind replaces the entry and its kind.
    PlayerPrefs::SetString("int", "now text");
    // The old int is gone rather than hidden behind the new string.
    EXPECT_EQ(PlayerPrefs::GetInt("int", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("int"), "now text");
}

TEST_F(PlayerPrefsTest, DeletionsReachTheFile) {
    PlayerPrefs::LoadFrom(_dir.string());
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::SetString("c", "3");
    ASSERT_TRUE(PlayerPrefs::Save());

    PlayerPrefs::DeleteKey("a");
    // Deleting a key that does not exist is allowed and leaves the others alone.
    PlayerPrefs::DeleteKey("never there");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("a", -1), -1);
    // The file still holds "a" from the first save. Without this second one, the reload would
    // bring it back.
    ASSERT_TRUE(PlayerPrefs::Save());
    Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(PlayerPrefs::HasKey("b"));
    EXPECT_TRUE(PlayerPrefs::HasKey("c"));

    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    // DeleteAll too reaches the file only with the next save; the reload then shows that the old
    // entries are gone there.
    ASSERT_TRUE(PlayerPrefs::Save());
    Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
}

// Root ignores permission bits, so the failures come from the shape of the file system.
TEST_F(PlayerPrefsTest, AFailedSaveIsLoggedAndKeepsMemoryAndTheOldFile) {
    struct Case {
        const char* name;
        std::function<std::string(const fs::path&)> prepare;  // returns the data folder
    } cases[] = {
        {"parent is a regular file",
         [](const fs::path& dir) {
             // A path that leads through a regular file cannot be made into a folder, so there is
             // nowhere to write.
             WriteText(dir / "file", "x");
             return (dir / "file" / "data").string();
         }},
        {"temporary name taken by a folder",
         [](const fs::path& dir) {
             // A folder already has the name that the save uses for its temporary file, and the
             // entry inside keeps a plain remove from clearing it away.
             fs::create_directories(dir / "data" / "prefs.json.tmp" / "inside");
             WriteText(dir / "data" / "prefs.json", "{\"kept\": {\"int\": 1}}");
             return (dir / "data").string();
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Debug::ClearCaptured();
        std::string folder = c.prepare(_dir);
        // In the first case there is no such file, so this is empty and has to be empty again
        // afterwards.
        const std::string before = ReadText(folder + "/prefs.json");
        PlayerPrefs::Reset();
        PlayerPrefs::LoadFrom(folder);
        // Loading from a folder that cannot exist counts as having no file yet, not as an error.
        EXPECT_EQ(ErrorCount(), 0);
        PlayerPrefs::SetInt("kept", 9);
        EXPECT_FALSE(PlayerPrefs::Save());
        EXPECT_EQ(ErrorCount(), 1);
        EXPECT_TRUE(Debug::HasLogContaining("PlayerPrefs: could not save " + folder + "/prefs.json"));
        // Memory keeps the new 9, while the file on disk is the same as before the save.
        EXPECT_EQ(PlayerPrefs::GetInt("kept"), 9);
        EXPECT_EQ(ReadText(folder + "/prefs.json"), before);
        // Still unsaved, so the next save tries again.
        EXPECT_FALSE(PlayerPrefs::Save());
    }
}

TEST_F(PlayerPrefsTest, ACorruptFileIsSetAsideAndPlayStartsEmpty) {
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
    // Counts along with the number at the end of the name that a damaged file is moved to: the
    // first becomes prefs.json.corrupt-1.
    int n = 0;
    for (const char* text : corrupt) {
        SCOPED_TRACE(text);
        ++n;
        Debug::ClearCaptured();
        WriteText(File(), text);
        // A value already in memory shows that loading a damaged file also empties the store
        // instead of leaving old entries in it.
        PlayerPrefs::SetInt("from before", 1);
        PlayerPrefs::LoadFrom(_dir.string());
        // Some of the texts hold a readable "a" before the damage, but nothing is taken over from
        // a file that is refused.
        EXPECT_FALSE(PlayerPrefs::HasKey("a"));
        EXPECT_FALSE(PlayerPrefs::HasKey("from before"));
        EXPECT_FALSE(fs::exists(File()));
        // Each one is kept under its own name, never over an earlier one.
        fs::path aside = _dir / ("prefs.json.corrupt-" + std::to_string(n));
        EXPECT_EQ(ReadText(aside), text);
        EXPECT_EQ(ErrorCount(), 1);
        EXPECT_TRUE(Debug::HasLogContaining("it was moved to " + aside.string()));
    }
    // With the damaged file out of the way, saving works as usual.
    PlayerPrefs::SetInt("fresh", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
}

// A writer killed at any point of a save leaves the last good file in place.
TEST_F(PlayerPrefsTest, AWriterKilledMidSaveLeavesTheLastGoodFile) {
    PlayerPrefs::LoadFrom(_dir.string());
    // Generation 0 is the last good file if the child is killed before its first save is complete.
    PlayerPrefs::SetInt("generation", 0);
    PlayerPrefs::SetString("payload", "good");
    ASSERT_TRUE(PlayerPrefs::Save());
    const fs::path temp = _dir / "prefs.json.tmp";

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child starts with a copy of the loaded store and saves to the same folder. It never
    // leaves the loop, so it cannot run the checks below; only the kill ends it.
    if (child == 0) {
        // Big values keep each write going long enough to be interrupted.
        for (int generation = 1;; ++generation) {
            PlayerPrefs::SetInt("generation", generation);
            // The letter follows from the generation, for example 'b' for 27, so the parent can
            // tell if number and payload belong to the same save. Each payload is 8 MiB long.
            PlayerPrefs::SetString("payload", std::string(8 << 20, static_cast<char>('a' + generation % 26)));
            PlayerPrefs::Save();
        }
    }
    // Limits the wait. If no partial write is seen in time, the child is killed anyway and the
    // checks below must still hold.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::error_code ec;
    while (std::chrono::steady_clock::now() < deadline) {
        // The temporary file comes and goes, so a missing one is reported through the error code
        // and the loop looks again.
        auto size = fs::file_size(temp, ec);
        if (!ec && size > 0 && size < (8u << 20)) break;  // caught part-way through a write
    }
    ::kill(child, SIGKILL);
    // The child is waited for after the kill, so it can no longer write when the folder is read.
    int status = 0;
    ::waitpid(child, &status, 0);

    Debug::ClearCaptured();
    // The parent's memory still holds generation 0 from before the fork; reloading makes the
    // checks speak about the file.
    Reload();
    EXPECT_EQ(ErrorCount(), 0);
    int generation = PlayerPrefs::GetInt("generation", -1);
    // The default of -1 would mean that the key was lost, and with it the last good file.
    ASSERT_GE(generation, 0);
    std::string payload = PlayerPrefs::GetString("payload");
    if (generation == 0) EXPECT_EQ(payload, "good");
    else EXPECT_EQ(payload, std::string(8 << 20, static_cast<char>('a' + generation % 26)));

    // A half-written temporary file left behind does not stop the next save.
    WriteText(temp, "{\"generation\": {\"int\": 99");
    // A new value that marks this save: reading 1000 afterwards shows that neither the leftover's
    // 99 nor the child's last generation was taken.
    PlayerPrefs::SetInt("generation", 1000);
    ASSERT_TRUE(PlayerPrefs::Save());
    Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("generation"), 1000);
}

}  // namespace
