// Each row of the level table against its level: the collectible count is what the level can
// yield (its placed collectibles and the shards its crates and enemies release when destroyed).
#include <gtest/gtest.h>

#include <string>

#include "level/controllers/CollectibleController.h"
#include "tests/e2e/levels/TableLevels.h"

using Platform::Testing::World;

namespace {

class CollectibleCountTest : public ::testing::TestWithParam<TableLevels::Row> {};

std::string LevelName(const ::testing::TestParamInfo<TableLevels::Row>& info) { return info.param.level; }

}  // namespace

TEST_P(CollectibleCountTest, IsWhatTheLevelCanYield) {
    const auto& row = GetParam();
    if (!TableLevels::HasScene(row.level)) GTEST_SKIP() << row.level << " has no scene yet";
    World w;
    auto* level = TableLevels::Load(w, row.level, TableLevels::Difficulty::Normal);
    ASSERT_NE(level, nullptr);
    w.Step(2);
    EXPECT_EQ(level->ScriptContainer()->CollectibleController()->ShardletCount() + TableLevels::ReleasableShards(), row.collectibles);
}

INSTANTIATE_TEST_SUITE_P(Table, CollectibleCountTest, ::testing::ValuesIn(TableLevels::GameRows()), LevelName);
