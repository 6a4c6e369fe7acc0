/*
 * Checks where two formation behaviours put the enemy holders that are children of their object:
 * the area one spreads them over distinct slots, the grid one uses the cell matching each enemy
 * id. Holders are parked far away first, so one still at the parking position was not placed.
 * Adding an area behaviour lays out the children already present, while later changes to settings
 * take effect through OnReset, which is why the order of creating holders, adding the behaviour
 * and resetting matters in each test.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "encounters/zones/enemies/EnemyFormations.h"
#include "encounters/zones/offensive/EnemyHooks.h"
#include "level/grid/GridCalculator.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/testing/World.h"

using Platform::SceneObject;
using Platform::Vector3;
using Zephon::Logic::ActionZones::Enemies::EnemyAreaFormationBehaviour;
using Zephon::Logic::ActionZones::Enemies::EnemyGridFormationBehaviour;
using Zephon::Logic::ActionZones::Enemies::LoadedEnemy;

namespace {

// Far outside the few units that slots and cells span, so no placement can land here by chance.
const Vector3 c_away(100.0f, 100.0f, 100.0f);

// A formation object turned a quarter about up, with holders of the given cells placed away.
struct FormationRig {
    // Declared before formation, because members are initialised in declaration order and the
    // world must exist when the object is created.
    Platform::Testing::World w;
    SceneObject* formation = SceneObject::Create("Formation");
    std::vector<SceneObject*> holders;
    explicit FormationRig(int count) {
        formation->GetTransform()->SetPosition({1.0f, 2.0f, 50.0f});
        // The turn keeps the formation's axes apart from the world's, so a placement that mixed up
        // right and forward would fail.
        formation->GetTransform()->SetRotation(Platform::AngleAxis(90.0f, Platform::Vec::Up));
        for (int i = 0; i < count; ++i) {
            SceneObject* holder = SceneObject::Create("Holder", formation->GetTransform());
            // Ids wrap after 5, so nine holders include the ids 0, 1 and 2 twice. The area test
            // still expects separate slots, which shows that slots do not follow the id.
            holder->AddComponent<LoadedEnemy>()->SetEnemyId(i % 6);
            holder->GetTransform()->SetLocalPosition(c_away);
            holders.push_back(holder);
        }
    }
    // The local position in the formation's own right, up and forward directions.
    Vector3 Local(SceneObject* holder) const {
        Platform::Transform* f = formation->GetTransform();
        Vector3 p = holder->GetTransform()->LocalPosition();
        return {glm::dot(p, f->Right()), glm::dot(p, f->Up()), glm::dot(p, f->Forward())};
    }
};

}  // namespace

TEST(FormationTest, AnAreaFormationTakesEachOfItsEightDefaultSlotsOnceAndReportsTheNinthEnemy) {
    FormationRig r(9);
    auto* area = r.formation->AddComponent<EnemyAreaFormationBehaviour>();
    // Four columns at -4.5, -1.5, 1.5 and 4.5 times two rows at -2 and 3 make the eight slots, so
    // the ninth holder causes the logged message.
    EXPECT_EQ(area->Slots().size(), 8u);
    EXPECT_TRUE(r.w.HasLogContaining("Not enough area for that many enemies. Increase area. "));
    std::set<std::pair<float, float>> taken;
    for (size_t i = 0; i < 8; ++i) {
        Vector3 p = r.Local(r.holders[i]);
        EXPECT_TRUE(std::abs(p.x + 4.5f) < 1e-4f || std::abs(p.x + 1.5f) < 1e-4f || std::abs(p.x - 1.5f) < 1e-4f ||
                    std::abs(p.x - 4.5f) < 1e-4f)
            << p.x;
        EXPECT_TRUE(std::abs(p.y + 2.0f) < 1e-4f || std::abs(p.y - 3.0f) < 1e-4f) << p.y;
        // Depth is only bounded, from 0 to 2 units forward, whereas the column and row must match
        // a slot exactly.
        EXPECT_GE(p.z, -1e-4f);
        EXPECT_LE(p.z, 2.0f + 1e-4f);
        // Rounding to tenths turns -4.5 into -45, so float noise cannot make one slot look like
        // two; eight distinct pairs then prove that no slot was shared.
        taken.insert({std::round(p.x * 10.0f), std::round(p.y * 10.0f)});
        // Facing the formation's way; the area formation does not turn them by default.
        EXPECT_LT(glm::distance(r.holders[i]->GetTransform()->Forward(), r.formation->GetTransform()->Forward()), 1e-4f);
    }
    EXPECT_EQ(taken.size(), 8u);
    EXPECT_EQ(r.holders[8]->GetTransform()->LocalPosition(), c_away);  // the one left over stays
}

TEST(FormationTest, AGridFormationWithoutTurbulencePlacesEveryEnemyOnItsCellFacingBack) {
    FormationRig r(6);
    auto* grid = r.formation->AddComponent<EnemyGridFormationBehaviour>();
    grid->SetEnemyGridTurbulence(0.0f);
    // The reset lays the holders out again with zero turbulence; without it the new value would
    // not yet show in their positions.
    grid->OnReset();
    Zephon::Logic::Grid::GridCalculator cells;
    Platform::Transform* f = r.formation->GetTransform();
    for (int i = 0; i < 6; ++i) {
        // Holder i has id i here, as there are only six, so i serves as the cell index too. Cells
        // are 2.4 units apart per unit of offset: an offset of 1 to the right ends 2.4 units along
        // the formation's right.
        Platform::Vector2 c = cells.GetRailOffsetByIndex(i) * 2.4f;
        Vector3 want = f->Position() + f->Right() * c.x + f->Up() * c.y;
        EXPECT_LT(glm::distance(r.holders[static_cast<size_t>(i)]->GetTransform()->Position(), want), 1e-4f) << i;
        EXPECT_LT(glm::distance(r.holders[static_cast<size_t>(i)]->GetTransform()->Forward(), -f->Forward()), 1e-4f) << i;
    }
}

TEST(FormationTest, WithoutRandomizingOnRestartTheDesignersPlacementStaysAcrossResets) {
    // Starts without holders because adding the area behaviour would place existing ones at once,
    // before randomizing could be switched off.
    FormationRig r(0);
    auto* area = r.formation->AddComponent<EnemyAreaFormationBehaviour>();
    auto* grid = SceneObject::Create("Grid")->AddComponent<EnemyGridFormationBehaviour>();
    area->SetRandomizeOnRestart(false);
    grid->SetRandomizeOnRestart(false);
    SceneObject* inArea = SceneObject::Create("Holder", area->GetTransform());
    inArea->AddComponent<LoadedEnemy>();
    SceneObject* inGrid = SceneObject::Create("Holder", grid->GetTransform());
    inGrid->AddComponent<LoadedEnemy>()->SetEnemyId(4);
    inArea->GetTransform()->SetLocalPosition(c_away);
    inGrid->GetTransform()->SetLocalPosition(c_away);
    area->OnReset();
    grid->OnReset();
    EXPECT_EQ(inArea->GetTransform()->LocalPosition(), c_away);
    EXPECT_EQ(inGrid->GetTransform()->LocalPosition(), c_away);
    // Control case: the same holder moves on a reset once the flag is on, so it was the flag that
    // kept it in place and not a holder the formation had failed to find.
    area->SetRandomizeOnRestart(true);
    area->OnReset();
    EXPECT_NE(inArea->GetTransform()->LocalPosition(), c_away);
}
