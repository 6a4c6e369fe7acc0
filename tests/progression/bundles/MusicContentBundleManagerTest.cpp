/*
 * Follows the music manager from its settings through the download to the clips it hands out. A
 * test points the settings at the loopback server, builds a level from JSON, which starts the
 * manager at once, and steps frames until the bundle appears or a message is logged. LoadAudioClip
 * is then run as a routine, and the clips its callback receives are collected. The manager's
 * bundle and settings are reached through static calls, so they must be overridden before a level
 * is built.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/SceneManager.h"
#include "progression/bundles/ContentBundle.h"
#include "progression/bundles/ContentBundleRequest.h"
#include "progression/services/MusicContentBundleManager.h"
#include "tests/progression/bundles/BundleFixture.h"

using Zephon::MenuLogic::ContentBundles::MusicContentBundleManager;

namespace MusicTests {

// The level music of presentation, as far as the manager sees it.
class FakeLevelMusic : public Platform::Behaviour, public Zephon::Neighbours::ILevelMusic {
public:
    bool IsLazyLoadingEnabled() const override { return lazy; }
    void Fields(Platform::FieldVisitor& v) override { v("lazy", lazy); }
    bool lazy = false;
};

// Runs routines for the test.
class RoutineHost : public Platform::Behaviour {};

}  // namespace MusicTests

// Registered so that the JSON in Level can create the component by its type name.
VELKORIA_COMPONENT(MusicTests::FakeLevelMusic);

namespace {

// Any 32 hex digits would do, as the content is checked by its CRC and not by this value.
constexpr const char* c_hash = "0123456789abcdef0123456789abcdef";

class MusicBundle : public BundleTests::BundleServerTest {
protected:
    void SetUp() override {
        BundleServerTest::SetUp();
        bytes = BundleTests::MusicBundle();
        Serve("/music/additional_music", bytes);
        // Comes last because the settings need the server's port and the CRC of the bytes.
        Configure();
    }
    // The base address ends in a slash because the manager appends the bundle's name: "/music/"
    // leads to "/music/additional_music".
    void Configure() {
        MusicContentBundleManager::OverrideSettings(
            MusicContentBundleManager::Settings{Url("/music/"), c_hash, Velkoria::Bundles::Crc32(bytes), ""});
    }

    // A level whose music loads lazily or not, and a manager that knows it.
    Platform::SceneObject* Level(bool lazy, const std::string& managerName = "Bundles") {
        Platform::Content::BuildInto(
            nlohmann::json::parse(R"([{"name": "Level", "children": [{"name": "Music", "components": [
                {"type": "MusicTests.FakeLevelMusic", "fields": {"lazy": )" + std::string(lazy ? "true" : "false") +
                                  R"(}}]}]},
                {"name": ")" + managerName + R"(", "components": [
                {"type": "Zephon.MenuLogic.ContentBundles.MusicContentBundleManager",
                 "fields": {"_levelMusic": "Level/Music"}}]}])"),
            "test", *Platform::SceneManager::GetActiveScene());
        return Platform::SceneObject::Find(managerName);
    }

    // Starts LoadAudioClip on a host; returns what onLoaded received, in order.
    std::shared_ptr<std::vector<Platform::AudioClipPtr>> Load(std::string preferred, std::vector<std::string> fallbacks) {
        // Made on first use and kept for later calls; the scene owns it, the fixture holds a plain
        // pointer.
        if (!host) host = Platform::SceneObject::Create("Host")->AddComponent<MusicTests::RoutineHost>();
        // Shared with the callback, which may run frames after this function has returned. The
        // vector separates two outcomes: empty means onLoaded was not called, one null element
        // means it was called without a clip.
        auto got = std::make_shared<std::vector<Platform::AudioClipPtr>>();
        host->StartRoutine(MusicContentBundleManager::LoadAudioClip(
            std::move(preferred), std::move(fallbacks), [got](Platform::AudioClipPtr c) { got->push_back(std::move(c)); }));
        return got;
    }

    // Suits downloads that should succeed. A failed one leaves the bundle null and uses up all the
    // frames, so the failure tests wait for a log message instead.
    bool Downloaded() {
        return StepUntil([] { return MusicContentBundleManager::AdditionalMusicBundle() != nullptr; });
    }

    std::string bytes;
    MusicTests::RoutineHost* host = nullptr;
};

}  // namespace

TEST_F(MusicBundle, TheFirstManagerWithLazyMusicDownloadsOnceAndStaysForTheRun) {
    Level(true);
    // Checked with no frame in between: building the level is enough to start the manager.
    EXPECT_TRUE(world.HasLog(
        "Found level music: Level.Music has lazy loading enabled, downloading all music assets..."));
    ASSERT_TRUE(Downloaded());
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(world.HasLog("Sucessfully loaded content bundle: additional_music from " +
                             Url("/music/additional_music")));
    EXPECT_TRUE(MusicContentBundleManager::AdditionalMusicBundle()->Contains("BundleOnlyTheme"));

    // the next scene's manager removes its own object at the end of the frame and downloads nothing
    Platform::SceneManager::RegisterSceneBuilder("empty", [](Platform::Scene&) {});
    world.LoadScene("empty");
    ASSERT_TRUE(Platform::SceneObject::Find("Bundles")) << "the first manager survives the load";
    Platform::SceneObject* second = Level(true, "Later Bundles");
    ASSERT_TRUE(second);
    // Removal waits for the end of the frame, so the object is still there right after the build
    // and gone after one step.
    EXPECT_TRUE(Platform::IsAlive(second));
    world.Step();
    EXPECT_FALSE(Platform::SceneObject::Find("Later Bundles"));
    EXPECT_TRUE(Platform::SceneObject::Find("Bundles"));
    // Gives a mistaken second download time to reach the server before the requests are counted.
    world.Step(5);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(world.CountLogs("Found level music: Level.Music has lazy loading enabled, downloading all music assets..."), 1);
}

TEST_F(MusicBundle, MusicThatIsNotLazyDownloadsNothingAndNeitherDoesALaterManager) {
    Level(false);
    // This level's music is lazy, but its manager gives way to the first one. The first manager's
    // decision not to download therefore holds.
    Level(true, "Later Bundles");
    world.Step(10);
    EXPECT_EQ(requests, 0);
    EXPECT_FALSE(MusicContentBundleManager::AdditionalMusicBundle());
    EXPECT_TRUE(Platform::SceneObject::Find("Bundles"));
    EXPECT_FALSE(Platform::SceneObject::Find("Later Bundles"));
    // the resources still serve
    auto got = Load("FrozenZoneTheme", {});
    ASSERT_EQ(got->size(), 1u);
    EXPECT_EQ(got->front()->Name(), "FrozenZoneTheme");
}

TEST_F(MusicBundle, AFailedDownloadIsReportedAndLeavesOnlyTheBuiltInMusic) {
    MusicContentBundleManager::OverrideSettings(
        MusicContentBundleManager::Settings{Url("/nowhere/"), c_hash, Velkoria::Bundles::Crc32(bytes), ""});
    Level(true);
    // The log is what to wait for here, since a failed download leaves the bundle as null as it
    // was before.
    EXPECT_TRUE(StepUntil([&] { return world.HasLog("Could not download bundle from path: " + Url("/nowhere/additional_music")); }));
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(MusicContentBundleManager::AdditionalMusicBundle());
    // The preferred clip exists only in the missing bundle and "Nope" exists nowhere, so the
    // search goes on to the second fallback.
    auto got = Load("BundleOnlyTheme", {"Nope", "1_OrchestralAction"});
    ASSERT_EQ(got->size(), 1u);
    EXPECT_EQ(got->front()->Name(), "1_OrchestralAction");
}

TEST_F(MusicBundle, AWrongCrcOrAMalformedHashGivesNoBundle) {
    // One more than the real CRC: the transfer itself succeeds and the check afterwards fails.
    MusicContentBundleManager::OverrideSettings(
        MusicContentBundleManager::Settings{Url("/music/"), c_hash, Velkoria::Bundles::Crc32(bytes) + 1, ""});
    Level(true);
    EXPECT_TRUE(StepUntil([&] { return world.HasLogContaining("CRC mismatch"); }));
    // A few more frames let the manager react, so that the messages checked for absence would have
    // had time to appear. A mismatch is reported as neither a failed download nor a success.
    world.Step(3);
    EXPECT_FALSE(MusicContentBundleManager::AdditionalMusicBundle());
    EXPECT_FALSE(world.HasLogContaining("Could not download bundle"));
    EXPECT_FALSE(world.HasLogContaining("Sucessfully loaded"));

    // The first manager stays for the whole run, so a new run is needed before another one can act
    // on new settings.
    world.Restart();
    MusicContentBundleManager::OverrideSettings(
        MusicContentBundleManager::Settings{Url("/music/"), "not a hash", Velkoria::Bundles::Crc32(bytes), ""});
    Level(true);
    world.Step(3);
    EXPECT_TRUE(world.HasLogContaining("is not 32 hexadecimal digits"));
    // This is the request from the first half; a malformed hash stops the manager before it asks
    // the server.
    EXPECT_EQ(requests, 1);
}

TEST_F(MusicBundle, ClipsComeFromTheResourcesAtOnceAndFromTheBundleLater) {
    // before the bundle: the preferred bundle clip is unavailable, the first built-in fallback serves
    auto early = Load("BundleOnlyTheme", {"Nope", "m1_epic_ConcertoForStrings&Steel", "1_OrchestralAction"});
    ASSERT_EQ(early->size(), 1u) << "served before the routine's first pause";
    EXPECT_EQ(early->front()->Name(), "m1_epic_ConcertoForStrings&Steel");

    Level(true);
    ASSERT_TRUE(Downloaded());

    // The preferred clip wins once the bundle holds it, even though the built-in fallback could be
    // delivered sooner.
    auto fromBundle = Load("BundleOnlyTheme", {"1_OrchestralAction"});
    EXPECT_TRUE(fromBundle->empty()) << "a bundle clip is decoded in a later frame";
    ASSERT_TRUE(StepUntil([&] { return !fromBundle->empty(); }));
    ASSERT_EQ(fromBundle->size(), 1u);
    ASSERT_TRUE(fromBundle->front());
    EXPECT_EQ(fromBundle->front()->Name(), "BundleOnlyTheme");
    EXPECT_EQ(fromBundle->front()->Samples(), 4);

    // a name both hold: the resources win, at once
    auto both = Load("1_OrchestralAction", {});
    ASSERT_EQ(both->size(), 1u);
    EXPECT_EQ(both->front()->Name(), "1_OrchestralAction");
    EXPECT_GT(both->front()->Samples(), 3) << "the built-in clip, not the bundle's three samples";

    // an asset that is no clip: onLoaded gets nothing
    auto data = Load("Credits", {"1_OrchestralAction"});
    world.Step(3);
    ASSERT_EQ(data->size(), 1u);
    EXPECT_FALSE(data->front());

    // nothing available anywhere: never called
    auto none = Load("Nope", {"", "Neither"});
    world.Step(3);
    EXPECT_TRUE(none->empty());
}

// Checks the form of the configured values and contacts no server. The trailing slash is needed
// because the bundle's name is appended directly, and the hash must parse or nothing would be
// downloaded.
TEST(MusicBundleSettings, ComeFromTheGameConfigurationUnlessOverridden) {
    Platform::Testing::World world;
    const auto s = MusicContentBundleManager::CurrentSettings();
    EXPECT_EQ(s.baseAddress.rfind("https://", 0), 0u);
    EXPECT_EQ(s.baseAddress.back(), '/');
    EXPECT_TRUE(Velkoria::Bundles::Hash128::Parse(s.hash));
    EXPECT_NE(s.crc, 0u);
}
