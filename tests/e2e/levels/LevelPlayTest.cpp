// Every level of the level table that has a scene, played headless through the real input path:
// the autopilot wins it on beginner and normal (and the first level of each world on ultra hard),
// and a player who does nothing loses it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/levels/TableLevels.h"
#include "tests/support/Autopilot.h"

using Platform::Testing::World;
using TableLevels::Difficulty;

namespace {

// A level runs 60 to 120 s of rail; zones slow it and a failed stretch is flown again.
constexpr float c_playLimit = 400.0f;

// Thirty frames a second, as a phone under load runs: half the frames of a whole level.
World::Options Thirty() {
    World::Options o;
    o.dt = 1.0f / 30.0f;
    return o;
}

struct Case {
    TableLevels::Row row;
    Difficulty difficulty;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.row.level << " " << TableLevels::Name(c.difficulty); }

std::vector<Case> Cases() {
    std::vector<Case> cases;
    std::string world;
    for (const auto& row : TableLevels::GameRows()) {
        for (auto d : {Difficulty::Beginner, Difficulty::Normal}) cases.push_back({row, d});
        // Ultra hard for each world's first level that has a scene.
        if (row.world != world && TableLevels::HasScene(row.level)) {
            cases.push_back({row, Difficulty::UltraHard});
            world = row.world;
        }
    }
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.row.level + "_" + TableLevels::Name(info.param.difficulty);
}

// The last lines the game logged, to tell where a run got stuck.
std::string LastLogs(const World& w, size_t count = 12) {
    std::string text;
    const auto& logs = w.Logs();
    for (size_t i = logs.size() > count ? logs.size() - count : 0; i < logs.size(); ++i) text += "\n  " + logs[i].message;
    return text;
}

std::vector<TableLevels::Row> Levels() { return TableLevels::GameRows(); }

std::string LevelName(const ::testing::TestParamInfo<TableLevels::Row>& info) { return info.param.level; }

class AutopilotTest : public ::testing::TestWithParam<Case> {};
class IdlePlayerTest : public ::testing::TestWithParam<TableLevels::Row> {};

}  // namespace

TEST_P(AutopilotTest, CompletesTheLevel) {
    const Case& c = GetParam();
    if (!TableLevels::HasScene(c.row.level)) GTEST_SKIP() << c.row.level << " has no scene yet";
    World w(Thirty());
    ASSERT_NE(TableLevels::Load(w, c.row.level, c.difficulty), nullptr) << ::testing::PrintToString(w.Errors());
    Autopilot::Pilot pilot(w);
    const bool done = pilot.PlayUntil(TableLevels::CompletionWatch{}, c_playLimit);
    const int deaths = w.CountLogs("Kill player");
    ASSERT_TRUE(done) << "taps " << pilot.Taps() << ", strokes " << pilot.Strokes() << ", swipes " << pilot.Swipes()
                      << ", deaths " << deaths << "; last logs:" << LastLogs(w);
    auto save = Zephon::Logic::SaveSystem::SaveManager::CurrentSaveSlot()->GetLevelSaveFor(c.row.world, c.row.level);
    EXPECT_EQ(c.difficulty == Difficulty::UltraHard ? save->CompletionPercentageUltraHard() : save->CompletionPercentage(), 100);
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
    RecordProperty("deaths", deaths);
    RecordProperty("swipes", pilot.Swipes());
}

INSTANTIATE_TEST_SUITE_P(Table, AutopilotTest, ::testing::ValuesIn(Cases()), CaseName);

TEST_P(IdlePlayerTest, IsDestroyedAndNeverCompletes) {
    const auto& row = GetParam();
    if (!TableLevels::HasScene(row.level)) GTEST_SKIP() << row.level << " has no scene yet";
    World w(Thirty());
    ASSERT_NE(TableLevels::Load(w, row.level, Difficulty::Normal), nullptr);
    // The first level's scripted intro holds the rail until the player's first taps: an idle
    // player stays there for good instead of flying into danger.
    const bool heldAtTheStart = row.level == "frozenzone_level1";
    const float limit = heldAtTheStart ? 20.0f : c_playLimit;
    TableLevels::CompletionWatch completion;
    for (int i = 0; i < static_cast<int>(limit / w.Clock().Step()); ++i) {
        if (w.HasLog("Kill player") || completion()) break;
        w.Step();
    }
    if (!heldAtTheStart) {
        EXPECT_TRUE(w.HasLog("Kill player")) << "the idle ship survived";
    }
    EXPECT_FALSE(completion());
}

INSTANTIATE_TEST_SUITE_P(Table, IdlePlayerTest, ::testing::ValuesIn(Levels()), LevelName);
