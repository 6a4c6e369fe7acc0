/*
 * Plays whole series of game starts against the rate prompt and checks which starts show the
 * prompt, the thank-you note or nothing. The state that links one start to the next lives in the
 * saved preferences: the shards, the count of cold starts and the rated flag. ColdStart restarts
 * the world, spawns the manager and reports what came up as a letter; the scripted test then
 * answers the prompt and goes on to the next start. A last test sets the saved state by hand to
 * check how both pop-ups treat the message queue.
 */
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "platform/prefs/Preferences.h"

using Platform::Preferences;
using Platform::Services::Config;
using Platform::Services::MessagePopup;
using Platform::Services::PopupHost;
using Platform::Services::RateChoice;
using Zephon::Localization::LocalizationManager;
using Zephon::Localization::StaticResources;
using Zephon::MenuLogic::Alerts::MessageQueue;
using Zephon::MenuLogic::RatePopup::RatePopupManager;

namespace {

class RatePopupTest : public ServicesTest {
protected:
    void GiveShards(int shards) {
        Preferences::SetInt("1_FrozenZone_frozenzone_level1_Shards", shards);
        // Saved at once because ColdStart begins with a restart, which reads the data folder
        // again.
        Preferences::Save();
    }

    // One start of the game: what it showed, as the script letter.
    char ColdStart() {
        Restart();
        Spawn<RatePopupManager>();
        world.Step();
        // The prompt is left open, so the caller can fetch it again and choose an answer.
        if (auto prompt = PopupHost::OpenRatePopup()) {
            EXPECT_EQ(prompt->Title(), LocalizationManager::GetStaticText(StaticResources::ratedialog_title));
            EXPECT_EQ(prompt->RateCaption(), LocalizationManager::GetStaticText(StaticResources::ratedialog_rateus));
            EXPECT_EQ(prompt->DeclineCaption(), LocalizationManager::GetStaticText(StaticResources::ratedialog_never));
            EXPECT_EQ(prompt->RemindCaption(), LocalizationManager::GetStaticText(StaticResources::ratedialog_later));
            EXPECT_EQ(prompt->IosLink(), Config::String("iosStoreLink"));
            EXPECT_EQ(prompt->AndroidLink(), Config::String("androidStoreLink"));
            return 'P';
        }
        if (auto note = Open()) {
            EXPECT_EQ(note->Title(), LocalizationManager::GetStaticText(StaticResources::ratedialog_thanks_title));
            // The note is closed here, since the caller has nothing to answer.
            note->Press(0);
            return 'T';
        }
        return '-';
    }
};

struct Step {
    RateChoice choice;
    const char* log;
};

struct Case {
    const char* name;
    int shards;
    // one letter per start: '-' nothing, 'T' the thank-you note, or the prompt answered with
    // 'r'ate, 'n'ever, 'l'ater or 'd'ismiss
    const char* script;
};

// 300 and 301 shards sit on both sides of the limit. In LaterThenRate the third start prompts, the
// reminder begins a new count of three, the sixth start is rated, the seventh thanks and the rest
// stay quiet.
const Case c_cases[] = {
    {"TooFewShards", 300, "------"},
    {"LaterThenRate", 301, "--l--rT----"},
    {"Never", 301, "--n-----"},
    {"Dismiss", 301, "--d--d--l"},
};

class RateScript : public RatePopupTest, public ::testing::WithParamInterface<Case> {};

Step StepFor(char letter) {
    switch (letter) {
        case 'r': return {RateChoice::Rate, "The player has opted to rate the game"};
        case 'n': return {RateChoice::Decline, "The player has declined to rate the game"};
        case 'l': return {RateChoice::Remind, "The player has opted for a reminder activly"};
        default: return {RateChoice::Dismiss, "The player has dismissed the rate the game dialog"};
    }
}

}  // namespace

TEST_P(RateScript, AsksOnTheThirdQualifyingStartUntilRatedOrDeclined) {
    const Case& c = GetParam();
    GiveShards(c.shards);
    std::string seen;
    for (const char* s = c.script; *s; ++s) {
        char shown = ColdStart();
        seen += shown == 'P' ? *s : shown;
        if (shown != 'P') continue;
        Step step = StepFor(*s);
        PopupHost::OpenRatePopup()->Choose(step.choice);
        EXPECT_TRUE(world.HasLog(step.log)) << step.log;
    }
    EXPECT_EQ(seen, c.script);
    if (c.shards <= 300) {
        // Without enough shards the starts are not even counted, so the key must be absent.
        EXPECT_FALSE(Preferences::HasKey("RatePopupManager.ColdStarts"));
    }
}

INSTANTIATE_TEST_SUITE_P(Players, RateScript, ::testing::ValuesIn(c_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RatePopupTest, TheThankYouNoteWaitsInTheQueueButThePromptDoesNot) {
    GiveShards(500);
    Preferences::SetInt("RatePopupManager.Rated", 1);
    Preferences::SetInt("RatePopupManager.ColdStarts", 0);
    Preferences::Save();
    Restart();
    auto signIn = MessagePopup::Create("sign-in failed", "");
    signIn->AddButton("ignore", nullptr);
    MessageQueue::EnqueueShow(signIn);
    Spawn<RatePopupManager>();
    Spawn<RatePopupManager>("Next scene");  // a later copy does nothing
    world.Step();
    // The sign-in message was enqueued first, so the note has to wait until it is closed.
    EXPECT_EQ(Open(), signIn);
    EXPECT_EQ(PopupHost::ShownMessages().size(), 1u);
    signIn->Press(0);
    ASSERT_TRUE(Open());
    EXPECT_EQ(Open()->Message(), LocalizationManager::GetStaticText(StaticResources::ratedialog_thanks_message));
    // The count went from 0 to 1, not 2, although two managers were spawned.
    EXPECT_EQ(Preferences::GetInt("RatePopupManager.ColdStarts", -1), 1);

    // not rated, third start: the prompt comes up over an open queued pop-up
    Preferences::SetInt("RatePopupManager.Rated", 0);
    // With two starts stored, the next one is the third and is due a prompt.
    Preferences::SetInt("RatePopupManager.ColdStarts", 2);
    Preferences::Save();
    Restart();
    MessageQueue::EnqueueShow(signIn = MessagePopup::Create("sign-in failed", ""));
    Spawn<RatePopupManager>();
    EXPECT_TRUE(PopupHost::OpenRatePopup());
}
