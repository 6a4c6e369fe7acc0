// The sample's standalone sweeping beam played as a person would: the player sees the beam's
// aim 0.4 s late, guesses its next second from what it saw (turning and growing or shrinking
// about the rail) and swipes one cell away from it through the real touch path. Every sweep of
// the sample must leave that player alive; the same player under a sweep twice as fast and
// four times as jumpy is caught, which shows the test can tell a fair sweep from an unfair one.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "encounters/enemy/AntiPlayerBeamWeaponExecutor.h"
#include "level/controllers/ZephonLevel.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/grid/GridCalculator.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Random.h"
#include "platform/runtime/Time.h"
#include "platform/testing/World.h"
#include "progression/options/OptionsPersistence.h"
#include "spline/curves/FollowerController.h"

using Platform::Vector2;
using Platform::Vector3;
using Platform::Testing::World;
using Zephon::Logic::Behaviours::PlayerBehaviour;
using Zephon::Logic::Grid::GridCalculator;
using Zephon::Logic::Weapons::AntiPlayer::AntiPlayerBeamWeaponExecutor;
using Zephon::RailRuntime::MainFollower;

namespace {

constexpr float c_reaction = 0.4f;   // seconds between what the player sees and the swipe
constexpr float c_foresight = 0.5f;  // how far past the swipe the player reads the beam's path
constexpr float c_frame = 1.0f / 60.0f;

// Would a beam aimed at p (rail plane, relative to the rail point) touch a ship resting at
// cell c? The ship's box (0.9 x 0.3) grown by the beam's 0.4 radius, corners rounded.
bool Touches(Vector2 p, Vector2 cell) {
    float ex = std::max(std::fabs(p.x - cell.x) - 0.45f, 0.0f);
    float ey = std::max(std::fabs(p.y - cell.y) - 0.15f, 0.0f);
    return ex * ex + ey * ey < 0.16f;
}

struct Seen {
    float t;
    Vector2 p;
    bool reaches;  // near enough along the rail to hit the ship's body
};

struct SweepRun {
    bool survived = false;
    bool shipCellThreatened = false;  // the beam reached the cell the ship started the sweep in
    int swipes = 0;
    std::string table;  // the beam's cell coverage every 0.25 s, with the ship's cell
};

class Player {
public:
    World w;
    std::shared_ptr<Zephon::Data::ZephonScriptContainer> container;
    PlayerBehaviour* ship = nullptr;
    AntiPlayerBeamWeaponExecutor* sweeper = nullptr;
    GridCalculator grid;

    // The beginner difficulty (a new player's default) slows the sweep to half and the rail and
    // the beam's travel to 0.75; normal turns it at 0.75.
    explicit Player(bool normalDifficulty) {
        if (normalDifficulty) Zephon::MenuLogic::Options::OptionsPersistence::Options().SetIsBeginner(false);
        w.LoadScene("sample_enemy_fire");
        auto* level = Platform::FindFirstOfType<Zephon::Logic::Controllers::ZephonLevel>();
        container = level ? level->ScriptContainer() : nullptr;
        w.StepSeconds(3.6f);
        ship = MainFollower::Instance() ? MainFollower::Instance()->Player() : nullptr;
        if (auto* o = Platform::SceneObject::Find("MainContainer/Dynamics/Beam@9/Sweeper"))
            sweeper = o->GetComponent<AntiPlayerBeamWeaponExecutor>();
    }
    float RailTime() const { return container->FollowerController()->GlobalTime(); }
    void StepToRailTime(float t) {
        for (int i = 0; i < 3000 && RailTime() < t; ++i) w.Step();
    }
    int Cell() const { return ship->GetPlayerData().TargetGridIndex(); }

    // A five-frame stroke queued on the touch source; the caller runs the frames.
    void QueueSwipe(Vector2 direction) {
        auto& input = w.Input();
        int finger = input.FreeFingerId();
        for (int i = 0; i < 5; ++i) {
            Vector2 p = Vector2(0.5f) + direction * (-0.2f + 0.1f * static_cast<float>(i));
            if (i == 0)
                input.TouchDown(World::ViewportToScreen(p), finger, 0);
            else
                input.TouchMove(World::ViewportToScreen(p), finger, i);
        }
        input.TouchUp(finger, 4);
    }
    void Swipe(Vector2 direction) {
        QueueSwipe(direction);
        w.Step(5);
    }

    // The two railguns before the beam fire at the ship's cell; step aside from each.
    void DodgeRailguns() {
        StepToRailTime(3.0f);
        w.StepSeconds(1.2f);
        Swipe({1, 0});
        StepToRailTime(6.0f);
        w.StepSeconds(1.2f);
        Swipe({-1, 0});
    }

    Vector2 Aim() const {
        Platform::Transform* rail = MainFollower::Instance()->FollowerTransform();
        Vector3 d = sweeper->CurrentTargetPosition() - rail->Position();
        return {Platform::Dot(d, Platform::Vec::Right), Platform::Dot(d, Platform::Vec::Up)};
    }
    bool AimReachesShip() const {
        // The cast runs from 5 units ahead of the aim to 1 behind it, 0.4 wide; the hull is 1.2 long.
        float along = Platform::Dot(ship->GetTransform()->Position() - sweeper->CurrentTargetPosition(),
                                    ship->GetTransform()->Forward());
        return along > -2.0f && along < 6.0f;
    }

    // The sweep from its trigger to its end, the player reacting to the aim seen 0.4 s ago.
    SweepRun PlaySweep(uint32_t seed) {
        SweepRun run;
        StepToRailTime(8.9f);
        Platform::Random::InitState(seed);
        for (int i = 0; i < 600 && !sweeper->IsShooting(); ++i) w.Step();
        const int startCell = Cell();
        std::deque<Seen> seen;
        float t = 0.0f, lastSwipe = -1.0f, lastRow = -1.0f;
        int strokeFrames = 0;
        std::ostringstream table;
        table << "  t    beam      cells under it   ship\n";
        while ((sweeper->IsShooting() || sweeper->IsStopping()) && !ship->IsDestroyed() && t < 12.0f) {
            w.Step();
            t += c_frame;
            if (strokeFrames > 0) --strokeFrames;
            seen.push_back({t, Aim(), AimReachesShip()});
            std::string covered;
            for (int c = 0; c < GridCalculator::GridCells; ++c)
                if (seen.back().reaches && Touches(seen.back().p, grid.GetRailOffsetByIndex(c))) {
                    covered += std::to_string(c) + " ";
                    if (c == startCell) run.shipCellThreatened = true;
                }
            if (t - lastRow >= 0.25f) {
                lastRow = t;
                char row[96];
                std::snprintf(row, sizeof row, "%5.2f  %-9s %-16s %d\n", t, sweeper->IsShooting() ? "sweeps" : "returns",
                              covered.empty() ? "-" : covered.c_str(), Cell());
                table << row;
            }
            if (strokeFrames > 0 || t - lastSwipe < c_reaction || seen.front().t > t - c_reaction - 0.1f) continue;
            while (seen.size() > 2 && seen[1].t <= t - c_reaction - 0.1f) seen.pop_front();
            if (auto direction = Decide(seen, t); direction) {
                QueueSwipe(*direction);
                strokeFrames = 5;
                lastSwipe = t;
                ++run.swipes;
            }
        }
        run.survived = !ship->IsDestroyed();
        run.table = table.str();
        return run;
    }

private:
    // From the aim seen at t - 0.4 and 0.1 s before that: where will it be until 0.5 s after
    // now, turning and changing radius at the rates seen? A cell is in danger when that path
    // or the seen point touches it.
    std::optional<Vector2> Decide(const std::deque<Seen>& seen, float now) {
        const Seen* before = &seen.front();
        const Seen* last = before;
        for (const auto& s : seen)
            if (s.t <= now - c_reaction) last = &s;
        float dt = last->t - before->t;
        if (dt < 0.05f) return std::nullopt;
        float r0 = Platform::Magnitude(last->p), r1 = Platform::Magnitude(before->p);
        float a0 = std::atan2(last->p.y, last->p.x), a1 = std::atan2(before->p.y, before->p.x);
        float turn = std::remainder(a0 - a1, 2.0f * std::numbers::pi_v<float>) / dt;
        float grow = (r0 - r1) / dt;
        auto dangerAt = [&](int cell) -> float {
            Vector2 c = grid.GetRailOffsetByIndex(cell);
            if (Touches(last->p, c)) return 0.0f;
            for (float tau = 0.0f; tau < c_reaction + c_foresight; tau += 2 * c_frame) {
                float r = std::max(0.0f, r0 + grow * tau), a = a0 + turn * tau;
                if (Touches({r * std::cos(a), r * std::sin(a)}, c)) return tau;
            }
            return -1.0f;
        };
        const int cell = Cell();
        if (dangerAt(cell) < 0.0f) return std::nullopt;
        const Vector2 here = GridCalculator::LeftTop + Vector2(static_cast<float>(cell % 3), -static_cast<float>(cell / 3));
        std::optional<Vector2> best;
        float bestScore = -1e9f;
        for (Vector2 d : {Vector2(1, 0), Vector2(-1, 0), Vector2(0, 1), Vector2(0, -1)}) {
            Vector2 to = here + d;
            if (to.x < 0 || to.x > 2 || to.y < 0 || to.y > 1) continue;
            int next = static_cast<int>(to.x) + (to.y > 0.5f ? 0 : 3);
            float danger = dangerAt(next);
            float score = danger < 0.0f ? 100.0f + Platform::Distance(grid.GetRailOffsetByIndex(next), last->p) : danger;
            if (score > bestScore) bestScore = score, best = d;
        }
        return best;
    }
};

}  // namespace

namespace {

// Four seeds per test, so that each stays short under the sanitizers; every group has a sweep
// that comes for the ship's cell.
struct Seeds {
    bool normal;
    std::array<uint32_t, 4> seeds;
};

std::string SeedsName(const Seeds& s) {
    std::string name = std::string(s.normal ? "Normal" : "Beginner") + "Seeds";
    for (uint32_t seed : s.seeds) name += std::to_string(seed);
    return name;
}
// Test names stay readable (and the same from one build to the next).
void PrintTo(const Seeds& seeds, std::ostream* os) { *os << SeedsName(seeds); }
std::string ParamName(const ::testing::TestParamInfo<Seeds>& info) { return SeedsName(info.param); }

class BeamDodgeTest : public ::testing::TestWithParam<Seeds> {};
class BeamDodgeUnfairTest : public ::testing::TestWithParam<Seeds> {};

}  // namespace

TEST_P(BeamDodgeTest, EverySweepOfTheSampleLeavesADodgeForAPlayerReactingInFourTenthsOfASecond) {
    int threatened = 0;
    for (uint32_t seed : GetParam().seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Player p(GetParam().normal);
        ASSERT_TRUE(p.container && p.ship && p.sweeper) << ::testing::PrintToString(p.w.Errors());
        p.DodgeRailguns();
        ASSERT_FALSE(p.ship->IsDestroyed()) << "the railguns, not the beam";
        SweepRun run = p.PlaySweep(seed);
        EXPECT_TRUE(run.survived) << "after " << run.swipes << " swipes\n" << run.table;
        if (run.shipCellThreatened) ++threatened;
        EXPECT_FALSE(p.sweeper->IsShooting() || p.sweeper->IsStopping());
    }
    // Standing still is no answer: some sweeps come for the cell the ship started in.
    EXPECT_GE(threatened, 1);
}

INSTANTIATE_TEST_SUITE_P(Sweeps, BeamDodgeTest,
                         ::testing::Values(Seeds{false, {1, 2, 3, 4}}, Seeds{false, {5, 6, 7, 8}},
                                           Seeds{true, {1, 2, 5, 6}}, Seeds{true, {3, 4, 7, 8}}),
                         ParamName);

TEST_P(BeamDodgeUnfairTest, TheSamePlayerIsCaughtByTheSweepAtTwiceItsSpeedResizingFourTimesAsOften) {
    int caught = 0;
    for (uint32_t seed : GetParam().seeds) {
        Player p(true);
        ASSERT_TRUE(p.ship && p.sweeper);
        p.sweeper->BeamRotationSpeed *= 2.0f;
        p.sweeper->BeamChangeInterval /= 4.0f;
        p.DodgeRailguns();
        if (!p.PlaySweep(seed).survived) ++caught;
    }
    EXPECT_GE(caught, 1);
}

INSTANTIATE_TEST_SUITE_P(Sweeps, BeamDodgeUnfairTest,
                         ::testing::Values(Seeds{true, {1, 2, 3, 4}}, Seeds{true, {5, 6, 7, 8}}), ParamName);
