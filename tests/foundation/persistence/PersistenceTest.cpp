/*
 * Checks that typed values survive the trip through a preference store that knows just integers,
 * floats and strings. Loading gives an object tied to a key and a default; the store is read at
 * the first request for the value, which is then cached, while a write goes straight to the store
 * and drops that object's cache. The tests look at both sides, the typed object and the raw store
 * entry, along with the warnings logged on the way. Store and log capture are global, so the
 * fixture resets them around each test.
 */
#include "tests/support/TempFolder.h"
#include "foundation/stagecore/persistence/Persistence.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>

#include "platform/core/Debug.h"
#include "platform/prefs/Preferences.h"

namespace TestTypes {
// The gap in the numbering is used below: Hard is 6, so the stored text "6" must read as Hard and
// not as a position in the list.
enum class Difficulty { Easy, Normal = 5, Hard };
enum Locale { English, German };
// Has no enum names and is no number or string, which makes it a type the store has to refuse.
struct Point {
    int x = 0;
};
}  // namespace TestTypes
THORNQUILL_ENUM_NAMES(TestTypes::Difficulty, Easy, Normal, Hard);
// Names declared for content files serve the persistent values as well.
VELKORIA_ENUM_NAMES(TestTypes::Locale, {TestTypes::English, "en"}, {TestTypes::German, "de"});

namespace {

using namespace Thornquill::StageCore::SaveSystem;
using Platform::Debug;
using Platform::Preferences;
using TestTypes::Difficulty;

// Starts each test with an empty store and an empty log, and leaves both that way for tests
// elsewhere.
class PersistenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::Reset();
        Debug::StartCapture();
        Debug::ClearCaptured();
    }
    void TearDown() override {
        Preferences::Reset();
        Debug::StopCapture();
        Debug::ClearCaptured();
    }
    // Counts warnings alone, so other captured messages do not disturb the expected numbers.
    static int Warnings() {
        int n = 0;
        for (auto& e : Debug::Captured()) n += e.type == Platform::LogType::Warning;
        return n;
    }
};

// Each kind of value lands in the store as the kind the other side of the game reads.
TEST_F(PersistenceTest, EachValueTypeMapsOntoOneStoreKind) {
    // One key per type keeps the entries apart. Nothing is stored yet at this point; the defaults
    // differ from the values written below, so a lost write would show.
    auto int8 = Persistence::Load<std::int8_t>("int8", 0);
    auto uint16 = Persistence::Load<std::uint16_t>("uint16", 0);
    auto int64 = Persistence::Load<std::int64_t>("int64", 0);
    auto uint64 = Persistence::Load<std::uint64_t>("uint64", 0);
    auto f = Persistence::Load<float>("float", 0.0f);
    auto d = Persistence::Load<double>("double", 0.0);
    auto b = Persistence::Load<bool>("bool", false);
    auto s = Persistence::Load<std::string>("string", "");
    auto e = Persistence::Load<Difficulty>("enum", Difficulty::Easy);

    int8->SetValue(-100);
    uint16->SetValue(65535);
    // This is the lowest value of a 32-bit int, the edge of what the store's integer holds,
    // although the typed value is 64 bits wide.
    int64->SetValue(-2147483648LL);
    uint64->SetValue(7);
    f->SetValue(0.1f);
    // A double is stored as a float. 0.25 is exact in both, so it comes back unchanged; 0.1 would
    // not.
    d->SetValue(0.25);
    b->SetValue(true);
    s->SetValue("text");
    e->SetValue(Difficulty::Hard);

    EXPECT_EQ(Preferences::GetInt("int8"), -100);
    EXPECT_EQ(Preferences::GetInt("uint16"), 65535);
    EXPECT_EQ(Preferences::GetInt("int64"), -2147483648LL);
    EXPECT_EQ(Preferences::GetInt("uint64"), 7);
    EXPECT_EQ(Preferences::GetFloat("float"), 0.1f);
    EXPECT_EQ(Preferences::GetFloat("double"), 0.25f);
    EXPECT_EQ(Preferences::GetInt("bool"), 1);
    EXPECT_EQ(Preferences::GetString("string"), "text");
    EXPECT_EQ(Preferences::GetString("enum"), "Hard");
    b->SetValue(false);
    // The default of 5 proves that a 0 was written: with no entry the answer would be 5.
    EXPECT_EQ(Preferences::GetInt("bool", 5), 0);

    // And the values read back through fresh objects.
    EXPECT_EQ(Persistence::Load<std::int8_t>("int8", 0)->Value(), -100);
    EXPECT_EQ(Persistence::Load<std::uint16_t>("uint16", 0)->Value(), 65535);
    EXPECT_EQ(Persistence::Load<std::int64_t>("int64", 0)->Value(), -2147483648LL);
    EXPECT_EQ(Persistence::Load<float>("float", 0.0f)->Value(), 0.1f);
    EXPECT_EQ(Persistence::Load<double>("double", 0.0)->Value(), 0.25);
    EXPECT_EQ(Persistence::Load<std::string>("string", "")->Value(), "text");
    EXPECT_EQ(Persistence::Load<Difficulty>("enum", Difficulty::Easy)->Value(), Difficulty::Hard);
    EXPECT_EQ(Warnings(), 0);
}

// One key serves all types here because none of the reads creates an entry, as the last check
// confirms.
TEST_F(PersistenceTest, AbsentKeysReadAsTheDefault) {
    EXPECT_EQ(Persistence::Load<int>("absent", -1)->Value(), -1);
    EXPECT_EQ(Persistence::Load<std::uint8_t>("absent", 200)->Value(), 200);
    EXPECT_EQ(Persistence::Load<float>("absent", 2.5f)->Value(), 2.5f);
    EXPECT_TRUE(Persistence::Load<bool>("absent", true)->Value());
    EXPECT_FALSE(Persistence::Load<bool>("absent", false)->Value());
    EXPECT_EQ(Persistence::Load<std::string>("absent", "en")->Value(), "en");
    EXPECT_EQ(Persistence::Load<Difficulty>("absent", Difficulty::Normal)->Value(), Difficulty::Normal);
    EXPECT_FALSE(Preferences::HasKey("absent"));  // reading never writes
}

// Stored entries that do not fit the value type read as the default with a warning.
TEST_F(PersistenceTest, StoredEntriesOutsideTheTypeReadAsTheDefault) {
    struct Case {
        const char* name;
        std::function<void()> store;
        // Tells whether the expected value was read, which is not the default in each case: a bool
        // stored as 2 or -1 reads as false against a default of true, and the text "6" reads as
        // Hard against Normal.
        std::function<bool()> readsDefault;
        // The exact number of warnings. Numbers outside the type and unknown enum names give one.
        // An odd bool and an entry of another kind give none.
        int warnings;
    } cases[] = {
        {"bool stored as 2", [] { Preferences::SetInt("k", 2); },
         [] { return !Persistence::Load<bool>("k", true)->Value(); }, 0},
        {"bool stored as -1", [] { Preferences::SetInt("k", -1); },
         [] { return !Persistence::Load<bool>("k", true)->Value(); }, 0},
        {"byte stored as 300", [] { Preferences::SetInt("k", 300); },
         [] { return Persistence::Load<std::uint8_t>("k", 7)->Value() == 7; }, 1},
        {"unsigned stored as -1", [] { Preferences::SetInt("k", -1); },
         [] { return Persistence::Load<unsigned>("k", 7u)->Value() == 7u; }, 1},
        {"short stored as -40000", [] { Preferences::SetInt("k", -40000); },
         [] { return Persistence::Load<short>("k", 7)->Value() == 7; }, 1},
        {"enum stored as an unknown name", [] { Preferences::SetString("k", "Insane"); },
         [] { return Persistence::Load<Difficulty>("k", Difficulty::Normal)->Value() == Difficulty::Normal; }, 1},
        {"enum stored as a number", [] { Preferences::SetString("k", "6"); },
         [] { return Persistence::Load<Difficulty>("k", Difficulty::Normal)->Value() == Difficulty::Hard; }, 0},
        {"int stored as text", [] { Preferences::SetString("k", "5"); },
         [] { return Persistence::Load<int>("k", 7)->Value() == 7; }, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases use the key "k", so the entry of the case before has to go first.
        Preferences::DeleteAll();
        Debug::ClearCaptured();
        c.store();
        EXPECT_TRUE(c.readsDefault());
        EXPECT_EQ(Warnings(), c.warnings);
    }
    Preferences::SetInt("k", 300);
    Debug::ClearCaptured();
    // The value has to be requested, because loading alone reads nothing and would log nothing.
    Persistence::Load<std::uint8_t>("k", 7)->Value();
    EXPECT_TRUE(Debug::HasLog("Stored value 300 of k is outside the range of unsigned char; the default is used"));
    Preferences::SetString("k", "Insane");
    Persistence::Load<Difficulty>("k", Difficulty::Easy)->Value();
    EXPECT_TRUE(Debug::HasLog("Stored text 'Insane' of k names no value of TestTypes::Difficulty; the default is used"));
}

TEST_F(PersistenceTest, EachObjectCachesItsFirstReadUntilItWrites) {
    auto a = Persistence::Load<int>("shared", -1);
    auto b = Persistence::Load<int>("shared", -1);
    // The default is cached as well: a keeps answering -1 even after the key has been written
    // through b.
    EXPECT_EQ(a->Value(), -1);  // a is warm now, b is still cold

    b->SetValue(5);
    EXPECT_EQ(Preferences::GetInt("shared"), 5);  // written through at once
    EXPECT_EQ(a->Value(), -1);                    // served from its cache
    EXPECT_EQ(b->Value(), 5);                     // cold after its write: read anew

    // Writes past both objects. The 6 goes unseen by b, which cached 5 in the check above.
    Preferences::SetInt("shared", 6);
    EXPECT_EQ(b->Value(), 5);
    // Drops the cache of a but not that of b, so from here on the two disagree about the same key.
    a->SetValue(7);
    EXPECT_EQ(a->Value(), 7);
    EXPECT_EQ(b->Value(), 5);
    EXPECT_EQ(Persistence::Load<int>("shared", -1)->Value(), 7);
}

TEST_F(PersistenceTest, DeleteRemovesTheKeyButNotACachedValue) {
    auto warm = Persistence::Load<std::string>("locale", "en");
    warm->SetValue("de");
    // This read matters: the write left the cache empty, and reading fills it with "de", which
    // then outlives the delete.
    EXPECT_EQ(warm->Value(), "de");
    auto cold = Persistence::Load<std::string>("locale", "en");

    warm->Delete();
    EXPECT_FALSE(Preferences::HasKey("locale"));
    EXPECT_EQ(warm->Value(), "de");
    // This object had not read before the delete, so it finds no entry and gives its default.
    EXPECT_EQ(cold->Value(), "en");
    warm->SetValue("fr");
    EXPECT_EQ(warm->Value(), "fr");
}

TEST_F(PersistenceTest, TypesTheStoreCannotHoldFailAtLoad) {
    // Returns the exception text, or a fixed text if nothing was thrown. Messages are compared
    // whole, so a change of their wording has to be made here too. An exception of an unrelated
    // type passes through and fails the test.
    auto message = [](auto load) {
        try {
            load();
        } catch (const Platform::ArgumentException& e) {
            return std::string(e.what());
        }
        return std::string("no exception");
    };
    // The load itself throws, without any read. In C++ char is a type of its own, distinct from
    // the signed char behind int8_t, so it is refused although int8_t is accepted.
    EXPECT_EQ(message([] { Persistence::Load<char>("k", 'x'); }), "Type char is not supported by the persistance");
    EXPECT_EQ(message([] { Persistence::Load<char32_t>("k", U'x'); }),
              "Type char32_t is not supported by the persistance");
    EXPECT_EQ(message([] { Persistence::Load<TestTypes::Point>("k", {}); }),
              "Type TestTypes::Point is not supported by the persistance");

    // A default the store's integer cannot hold fails every read; nothing is cached.
    auto wide = Persistence::Load<std::int64_t>("k", 5000000000LL);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(message([&] { wide->Value(); }), "Could not convert default value5000000000 to int");
    // So does a write of such a value, and the store keeps what it had.
    Preferences::SetInt("k", 1);
    // The entry is set to 1 beforehand, so the check after the refused write can tell an untouched
    // store from an emptied one.
    EXPECT_THROW(wide->SetValue(5000000000LL), Platform::ArgumentOutOfRangeException);
    EXPECT_EQ(Preferences::GetInt("k"), 1);
}

TEST_F(PersistenceTest, PreferenceExtensionsEncodeLikeThePersistentValues) {
    PreferenceExtensions::SetBool("flag", true);
    EXPECT_EQ(Preferences::GetInt("flag"), 1);
    EXPECT_TRUE(Persistence::Load<bool>("flag", false)->Value());
    Preferences::SetInt("flag", 2);
    // Just 1 counts as true. A stored 2 gives false even though the default is true, the same as
    // for the persistent bool.
    EXPECT_FALSE(PreferenceExtensions::GetBool("flag", true));
    EXPECT_TRUE(PreferenceExtensions::GetBool("absent", true));

    PreferenceExtensions::SetEnum("mode", Difficulty::Normal);
    EXPECT_EQ(Preferences::GetString("mode"), "Normal");
    EXPECT_EQ(PreferenceExtensions::GetEnum("mode", Difficulty::Easy), Difficulty::Normal);
    EXPECT_EQ(PreferenceExtensions::GetEnum("absent", Difficulty::Hard), Difficulty::Hard);
    Preferences::SetString("mode", "normal");  // names are exact
    // Lower case matches no name, so the default comes back with the single warning of this test.
    EXPECT_EQ(PreferenceExtensions::GetEnum("mode", Difficulty::Easy), Difficulty::Easy);
    EXPECT_EQ(Warnings(), 1);

    auto locale = Persistence::Load<TestTypes::Locale>("locale", TestTypes::English);
    locale->SetValue(TestTypes::German);
    // The text is the declared name "de", not the enumerator German, and the extension functions
    // read the same text back.
    EXPECT_EQ(Preferences::GetString("locale"), "de");
    EXPECT_EQ(PreferenceExtensions::GetEnum("locale", TestTypes::English), TestTypes::German);
}

TEST_F(PersistenceTest, PersistNowFlushesTheStore) {
    const TestSupport::TempFolder temp("velkoria-persistence");
    ASSERT_FALSE(temp.path.empty());
    const std::string folder = temp.path.string();
    // Ties the store to the folder before the write, so the flush has a place to go.
    Preferences::LoadFrom(folder);
    Persistence::Load<float>("volume", 1.0f)->SetValue(0.3f);
    Persistence::PersistNow();
    // Empties the store in memory; without this the last check could be met without reading the
    // file. The reload must give exactly 0.3f, so the file may not round the float.
    Preferences::Reset();
    Preferences::LoadFrom(folder);
    EXPECT_EQ(Persistence::Load<float>("volume", 1.0f)->Value(), 0.3f);
}

}  // namespace
