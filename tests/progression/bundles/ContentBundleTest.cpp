/*
 * Checks the bundle file format from both sides: what Write produces Read must give back, and what
 * Read refuses Write should not produce. The malformed cases start from one tiny valid bundle and
 * overwrite bytes at known offsets, so the constants below must follow any change of the layout.
 * The remaining tests cover the version hash text, the choice of kind by file name, and the
 * loading of assets over frames.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/media/AudioClip.h"
#include "platform/scene/Resources.h"
#include "progression/bundles/ContentBundle.h"
#include "progression/bundles/ContentBundleRequest.h"
#include "tests/progression/bundles/BundleFixture.h"

using namespace Velkoria::Bundles;

namespace {

// Overwrites eight bytes in place, lowest byte first: 3 becomes 03 followed by seven zeros. The
// string is not grown, so at + 8 must lie within it.
void PutU64(std::string& bytes, size_t at, uint64_t v) {
    for (int i = 0; i < 8; ++i) bytes[at + i] = char(v >> (8 * i));
}

// Offsets into the bundle Two(): header 8 + 4 + 4, name "b" (2 + 1), then entries.
constexpr size_t c_firstEntry = 19;
// An entry is a 2-byte name length, the name, a kind byte, an 8-byte offset and an 8-byte size.
// With one-letter names that is 20 bytes, so the second entry starts at 39 and the table ends at
// 59. Inside an entry the name is at +2, the kind at +3, the offset at +4 and the size at +12.
constexpr size_t c_secondEntry = c_firstEntry + 2 + 1 + 1 + 8 + 8;

std::string Two() {
    std::string error;
    return ContentBundle::Write("b", {{"x", BundleAssetKind::Data, "AAAA"}, {"y", BundleAssetKind::Data, "BB"}}, error);
}

}  // namespace

TEST(ContentBundle, WritesAndReadsItsOwnFile) {
    std::string error;
    auto bundle = ContentBundle::Read(BundleTests::MusicBundle(), error);
    ASSERT_TRUE(bundle) << error;
    EXPECT_EQ(bundle->Name(), "additional_music");
    ASSERT_EQ(bundle->Entries().size(), 3u);
    EXPECT_TRUE(bundle->Contains("BundleOnlyTheme"));
    EXPECT_TRUE(bundle->Contains("Credits"));
    // Names are matched with their case.
    EXPECT_FALSE(bundle->Contains("credits"));
    EXPECT_EQ(bundle->Find("Credits")->kind, BundleAssetKind::Data);
    EXPECT_EQ(bundle->Payload(*bundle->Find("Credits")), "not a sound");
    EXPECT_EQ(bundle->Payload(*bundle->Find("BundleOnlyTheme")), BundleTests::Wav({0, 16384, -16384, 8192}));

    // A bundle without entries is valid, although one without a name is not.
    auto empty = ContentBundle::Read(ContentBundle::Write("none", {}, error), error);
    ASSERT_TRUE(empty) << error;
    EXPECT_TRUE(empty->Entries().empty());
}

TEST(ContentBundle, RefusesEveryMalformedFile) {
    const std::string good = Two();
    std::string unused;
    // The unspoiled file has to be readable, or the refusals below would prove nothing.
    ASSERT_TRUE(ContentBundle::Read(good, unused));
    // The six payload bytes follow the table, so the file has 65 bytes, with "AAAA" at 59 and "BB"
    // at 63. A size of 3 for "BB" ends at 66, one too far. A size of 2^64 - 3 added to 63 wraps to
    // 60 and would pass a plain comparison of the sum with the file size. Offset 60 puts "BB"
    // inside "AAAA". The byte 0x40 at 15 makes the count 0x40000000, which must be refused without
    // reserving room for it.
    const struct {
        const char* what;
        std::function<void(std::string&)> spoil;
    } cases[] = {
        {"empty", [](std::string& b) { b.clear(); }},
        {"bad magic", [](std::string& b) { b[0] = 'X'; }},
        {"version 2", [](std::string& b) { b[8] = 2; }},
        {"cut in the header", [](std::string& b) { b.resize(17); }},
        {"cut in the table", [](std::string& b) { b.resize(c_secondEntry + 5); }},
        {"cut in a payload", [](std::string& b) { b.pop_back(); }},
        {"a billion entries", [](std::string& b) { b[12] = 0; b[13] = 0; b[14] = 0; b[15] = 0x40; }},
        {"more entries than bytes", [](std::string& b) { b[12] = 100; }},
        {"empty bundle name", [](std::string& b) { b[16] = 0; }},
        {"empty entry name", [](std::string& b) { b[c_firstEntry] = 0; }},
        {"NUL in a name", [](std::string& b) { b[c_firstEntry + 2] = '\0'; }},
        {"repeated name", [](std::string& b) { b[c_secondEntry + 2] = 'x'; }},
        {"unknown kind", [](std::string& b) { b[c_firstEntry + 3] = 9; }},
        {"payload past the end", [](std::string& b) { PutU64(b, c_secondEntry + 12, 3); }},
        {"offset that wraps", [](std::string& b) { PutU64(b, c_secondEntry + 4, ~uint64_t(0)); }},
        {"size that wraps", [](std::string& b) { PutU64(b, c_secondEntry + 12, ~uint64_t(0) - 2); }},
        {"payload inside the table", [](std::string& b) { PutU64(b, c_firstEntry + 4, 0); }},
        {"payloads overlapping", [](std::string& b) { PutU64(b, c_secondEntry + 4, uint64_t(b.size()) - 5); }},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that one defect is tested at a time.
        std::string bytes = good;
        c.spoil(bytes);
        std::string error;
        EXPECT_FALSE(ContentBundle::Read(bytes, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(ContentBundle, TheWriterRefusesNamesTheReaderWould) {
    std::string error;
    // Write reports a refusal by returning an empty string. Names must be unique even across
    // kinds, and their limit is 255 bytes although the length field has room for more.
    EXPECT_TRUE(ContentBundle::Write("", {}, error).empty());
    EXPECT_TRUE(ContentBundle::Write("b", {{"a", BundleAssetKind::Data, ""}, {"a", BundleAssetKind::Wav, ""}}, error).empty());
    EXPECT_TRUE(ContentBundle::Write("b", {{std::string(256, 'n'), BundleAssetKind::Data, ""}}, error).empty());
    EXPECT_FALSE(ContentBundle::Write("b", {{std::string(255, 'n'), BundleAssetKind::Data, ""}}, error).empty());
    EXPECT_EQ(KindForFile("Theme.WAV"), BundleAssetKind::Wav);
    EXPECT_EQ(KindForFile("a.ogg"), BundleAssetKind::Ogg);
    EXPECT_EQ(KindForFile("notes.txt"), BundleAssetKind::Data);
    EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);  // the check value of CRC-32/IEEE
}

TEST(ContentBundle, VersionHashesAreExactly32HexDigits) {
    auto h = Hash128::Parse("0123456789ABCDEFfedcba9876543210");
    ASSERT_TRUE(h);
    // The first 16 digits form the high half. Upper case is accepted, but ToString gives lower
    // case, so one version has one cache file name.
    EXPECT_EQ(h->high, 0x0123456789abcdefull);
    EXPECT_EQ(h->low, 0xfedcba9876543210ull);
    EXPECT_EQ(h->ToString(), "0123456789abcdeffedcba9876543210");
    // Covers 0, 16, 31 and 33 digits and a wrong last letter. The path matters because the hash
    // text becomes a file name in the cache.
    for (const char* bad : {"", "0123456789abcdef", "0123456789abcdeffedcba987654321", "0123456789abcdeffedcba98765432100",
                            "0123456789abcdeffedcba987654321g", "../../../../../../../../../etc/x"})
        EXPECT_FALSE(Hash128::Parse(bad)) << bad;
}

// Borrows the fixture for its world; nothing is requested from the server.
class AssetLoading : public BundleTests::BundleServerTest {};

TEST_F(AssetLoading, ClipsDecodeInALaterFrameAndDataIsNoClip) {
    std::string error;
    auto bundle = ContentBundle::Read(BundleTests::MusicBundle(), error);
    ASSERT_TRUE(bundle);
    auto clip = bundle->LoadAssetAsync("BundleOnlyTheme");
    auto data = bundle->LoadAssetAsync("Credits");
    auto missing = bundle->LoadAssetAsync("Nothing");
    // Not even a clip already in memory is ready within the call; one frame later all three
    // operations are done.
    EXPECT_FALSE(clip->IsDone());
    world.Step();
    ASSERT_TRUE(clip->IsDone() && data->IsDone() && missing->IsDone());
    auto audio = std::dynamic_pointer_cast<Platform::AudioClip>(clip->asset);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->Name(), "BundleOnlyTheme");
    EXPECT_EQ(audio->Samples(), 4);
    EXPECT_EQ(audio->Frequency(), 8000);
    // 16-bit samples are scaled by 32768, so 16384 becomes 0.5.
    EXPECT_FLOAT_EQ(audio->Data()[1], 0.5f);
    EXPECT_FALSE(std::dynamic_pointer_cast<Platform::AudioClip>(data->asset));
    ASSERT_TRUE(std::dynamic_pointer_cast<Platform::TextAsset>(data->asset));
    EXPECT_EQ(std::dynamic_pointer_cast<Platform::TextAsset>(data->asset)->Text(), "not a sound");
    // An unknown name still completes, with a null asset.
    EXPECT_FALSE(missing->asset);
}
