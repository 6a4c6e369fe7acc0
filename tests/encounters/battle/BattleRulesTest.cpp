// The battle zone's sequencing and its steps' clocks, on code-built rigs.
#include <gtest/gtest.h>

#include <algorithm>

#include "encounters/zones/battle/BattleActions.h"
#include "encounters/zones/battle/BattleZone.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/runtime/Time.h"
#include "platform/testing/World.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/controllers/RailController.h"
#include "presentation/graphics/Destruction.h"
#include "presentation/graphics/GraphicsController.h"

using namespace Zephon::Logic::ActionZones::BattleActions;
using Platform::SceneObject;
using Platform::Testing::World;
using Zephon::Logic::Behaviours::Followers::BattleZone;
using Zephon::Logic::Controllers::RailController;

namespace {

// A step that finishes when the test says so, reporting as often as asked.
class ProbeAction : public AbstractBattleAction {
public:
    void PrepareActionForTime(float t) override { prepared.push_back(t); }
    // Keeps the callback instead of calling it, so the step stays open until the test calls
    // finish. The stored copy stays callable afterwards, which lets a test report the same step
    // twice.
    void StartAction(std::function<void()> done) override {
        ++started;
        finish = std::move(done);
    }
    std::vector<float> prepared;
    int started = 0;
    // Empty until StartAction has run; calling it earlier would throw std::bad_function_call.
    std::function<void()> finish;
};

class ProbeRenderer : public Zephon::Graphics::AbstractDestructionRenderer {
public:
    void Render() override { ++rendered; }
    // Every probe declares the same template with a count of 2, so lists holding several probes
    // show whether equal templates are merged.
    std::vector<Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo> GetPoolInfos() override {
        return {{"Effects/Boom", 2}};
    }
    int rendered = 0;
};

World::Options WithMainCamera() {
    World::Options options;
    options.mainCamera = true;
    return options;
}

struct BattleRig {
    // Members initialise in declaration order: the world must exist before root is created, and
    // root before graphics is added to it. Keep this order when adding fields.
    World w{WithMainCamera()};
    std::shared_ptr<RailController> rail = std::make_shared<RailController>();
    std::shared_ptr<Zephon::Data::ZephonScriptContainer> container;
    SceneObject* root = SceneObject::Create("Battle");
    Zephon::Graphics::GraphicsController* graphics = root->AddComponent<Zephon::Graphics::GraphicsController>();

    BattleRig() {
        auto difficulty =
            std::make_shared<Zephon::Logic::Controllers::DifficultyController>(1.0f, 1.0f, 1.0f, false, false, false);
        // Only graphics, rail and difficulty are filled in. A step that starts to use another
        // controller gets null here, so the rig has to supply it first.
        container = std::make_shared<Zephon::Data::ZephonScriptContainer>(
            nullptr, nullptr, nullptr, graphics, nullptr, nullptr, nullptr, nullptr, rail, nullptr, nullptr, nullptr,
            difficulty, nullptr);
    }
    // The fields are set before Load, and null pointers are kept as empty entries in the list
    // rather than dropped. Callers step the world once afterwards, before firing the event.
    BattleZone* Zone(std::vector<AbstractBattleAction*> actions, bool stopRail) {
        auto* zone = root->AddComponent<BattleZone>();
        zone->_stopRail = stopRail;
        for (auto* a : actions) zone->_battleActions.emplace_back(a);
        zone->Load(container.get());
        return zone;
    }
    template <class T> T* Step(const char* name) { return SceneObject::Create(name, root->GetTransform())->AddComponent<T>(); }
};

}  // namespace

TEST(BattleZoneRulesTest, StepsRunInTurnSkippingEmptyEntriesAndTheLastRampsTheRail) {
    for (bool stopRail : {true, false}) {
        SCOPED_TRACE(stopRail ? "stops the rail" : "rail runs");
        BattleRig rig;
        auto* a = rig.Step<ProbeAction>("A");
        auto* b = rig.Step<ProbeAction>("B");
        BattleZone* zone = rig.Zone({nullptr, a, nullptr, b}, stopRail);
        rig.w.Step();
        // Both steps have been prepared exactly once by the end of the first world step, before
        // the event fires, including the one that runs second.
        EXPECT_EQ(a->prepared.size(), 1u);
        EXPECT_EQ(b->prepared.size(), 1u);
        zone->OnInit();
        zone->OnEvent();
        EXPECT_EQ(rig.rail->RailTimeScale(), stopRail ? 0.0f : 1.0f);
        EXPECT_EQ(a->started, 1);
        EXPECT_EQ(b->started, 0);
        // A second report of the same step does not skip the next one.
        a->finish();
        a->finish();
        EXPECT_EQ(b->started, 1);
        // The index counts only real steps: b sits at position 3 of the list {null, a, null, b}
        // but runs as index 1.
        EXPECT_EQ(zone->CurrentActionZoneIndex(), 1);
        EXPECT_FALSE(zone->IsFinished());
        // No ramp may begin while b is still running; only the last step's report starts it.
        EXPECT_EQ(rig.rail->RampTask(), nullptr);
        b->finish();
        EXPECT_TRUE(zone->IsFinished());
        rig.w.StepSeconds(0.5f);
        // Half a second into a one-second ramp from 0 the scale is near 0.5. A rail that was never
        // stopped has nothing to regain and stays at 1.
        EXPECT_GT(rig.rail->RailTimeScale(), stopRail ? 0.3f : 0.99f);
        EXPECT_LE(rig.rail->RailTimeScale(), stopRail ? 0.7f : 1.0f);
        // Together with the half second above this makes 1.1 s, just past the end of the ramp.
        rig.w.StepSeconds(0.6f);
        EXPECT_EQ(rig.rail->RailTimeScale(), 1.0f);
    }
}

TEST(BattleZoneRulesTest, ABattleWithoutStepsRampsTheRailBackAtOnce) {
    BattleRig rig;
    BattleZone* zone = rig.Zone({nullptr}, true);
    rig.w.Step();
    zone->OnEvent();
    EXPECT_TRUE(zone->IsFinished());
    // The zone is finished already within OnEvent, but the ramp still starts from the stopped rail
    // and moves only as the world steps.
    EXPECT_EQ(rig.rail->RailTimeScale(), 0.0f);
    rig.w.StepSeconds(0.5f);
    EXPECT_GT(rig.rail->RailTimeScale(), 0.3f);
    EXPECT_LT(rig.rail->RailTimeScale(), 0.7f);
}

// Waits run on the real clock; the animation and the destructions stretch with slow motion.
TEST(BattleActionsTest, StepsFinishOnTheirClocksUnderSlowMotion) {
    struct Case {
        const char* name;
        int renderers;  // -1: a wait of 1 s, -2: an animation of 1 s, else a destruction list
        float realSecondsAtHalfSpeed;
    };
    // At half speed scaled durations double: the animation's 1 s takes 2 s, while the wait keeps
    // its 1 s. Three destructions have two gaps of 0.1 s and a closing 0.2 s, so 2 * 0.4 = 0.8 s;
    // an empty list has just the closing part, 2 * 0.2 = 0.4 s.
    for (Case c : {Case{"wait", -1, 1.0f}, Case{"animation", -2, 2.0f}, Case{"empty destruction", 0, 0.4f},
                   Case{"three destructions", 3, 2 * (0.1f * 2 + 0.2f)}}) {
        SCOPED_TRACE(c.name);
        BattleRig rig;
        AbstractBattleAction* step = nullptr;
        std::vector<ProbeRenderer*> renderers;
        if (c.renderers == -1) {
            auto* wait = rig.Step<WaitAction>("Wait");
            wait->_waitTime = 1.0f;
            step = wait;
        } else if (c.renderers == -2) {
            auto* animation = rig.Step<AnimationTriggerBattleAction>("Animation");
            animation->_animationDuration = 1.0f;
            step = animation;
        } else {
            auto* destroy = rig.Step<DestroyMultipleTimed>("Destroy");
            // A leading empty entry must cost no time: the first real renderer still has to fire
            // at once, and the expected durations include no gap for it.
            destroy->_sceneObjectsToDestroy.emplace_back(nullptr);
            for (int i = 0; i < c.renderers; ++i) {
                renderers.push_back(rig.Step<ProbeRenderer>("Wreck"));
                destroy->_sceneObjectsToDestroy.emplace_back(renderers.back());
            }
            destroy->Load(rig.container.get());
            step = destroy;
        }
        rig.w.Step();
        step->PrepareActionForTime(0.0f);
        Platform::Time::SetTimeScale(0.5f);
        bool done = false;
        // Measured on the unscaled clock, because scaled time would read about 1 s for the
        // animation and hide the stretching.
        const float start = Platform::Time::UnscaledTime();
        step->StartAction([&] { done = true; });
        if (!renderers.empty()) {
            EXPECT_EQ(renderers[0]->rendered, 1) << "the first destruction is immediate";
            // Indexing the second renderer relies on the case table: a case with renderers needs
            // at least two.
            EXPECT_EQ(renderers[1]->rendered, 0);
        }
        // The bound turns a step that never reports into a failed assertion instead of an endless
        // loop.
        for (int i = 0; i < 600 && !done; ++i) rig.w.Step();
        ASSERT_TRUE(done);
        EXPECT_NEAR(Platform::Time::UnscaledTime() - start, c.realSecondsAtHalfSpeed, 0.05f);
        for (auto* r : renderers) EXPECT_EQ(r->rendered, 1);
        // The time scale is set through a static call, not on the rig, so it is put back before
        // the next case.
        Platform::Time::SetTimeScale(1.0f);
    }
}

TEST(BattleActionsTest, DestructionListsDeclareTheirRenderersPoolsSummed) {
    BattleRig rig;
    auto* destroy = rig.Step<DestroyMultipleTimed>("Destroy");
    // The empty entry between the two probes is skipped, and their equal templates merge into one
    // entry of 2 + 2 = 4.
    destroy->_sceneObjectsToDestroy = {rig.Step<ProbeRenderer>("A"), nullptr, rig.Step<ProbeRenderer>("B")};
    auto infos = destroy->GetPoolInfos();
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].TemplateName(), "Effects/Boom");
    EXPECT_EQ(infos[0].Count(), 4);
}

TEST(BattleActionsTest, OtherRailgunCellsAreTheFiveOthersInOrder) {
    EXPECT_EQ(MultiRailGunAction::GetOtherGridIndices(0), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(MultiRailGunAction::GetOtherGridIndices(3), (std::vector<int>{0, 1, 2, 4, 5}));
    EXPECT_EQ(MultiRailGunAction::GetOtherGridIndices(5), (std::vector<int>{0, 1, 2, 3, 4}));
    // Valid cells run from 0 to 5, so 6 and -1 are the nearest values outside on either side.
    EXPECT_FALSE(MultiRailGunAction::IsGridIndex(6));
    EXPECT_FALSE(MultiRailGunAction::IsGridIndex(-1));
}

TEST(BattleActionsTest, TheBossArrivesFromThirtyUnitsAlongItsTurnedDirectionInRealTime) {
    BattleRig rig;
    SceneObject* boss = SceneObject::Create("Boss", rig.root->GetTransform());
    boss->GetTransform()->SetPosition(Platform::Vector3(0, 0, 50));
    // Turned a quarter about z: its up axis points along world -x.
    boss->GetTransform()->SetRotation(Platform::AngleAxis(90.0f, Platform::Vector3(0, 0, 1)));
    auto* spawn = rig.Step<SpawnBossBattleAction>("Spawn");
    spawn->_boss = boss;
    rig.w.Step();
    spawn->PrepareActionForTime(0.0f);
    // Preparing hides the boss, and starting the step shows it again.
    EXPECT_FALSE(boss->ActiveSelf());
    Platform::Time::SetTimeScale(0.5f);
    bool done = false;
    spawn->StartAction([&] { done = true; });
    EXPECT_TRUE(boss->ActiveSelf());
    // Set out from 30 units along world +x (its first eased step may have been taken already).
    Platform::Vector3 at = boss->GetTransform()->Position();
    // The approach starts opposite to the up axis: up is -x here, so the boss begins at x = 30 and
    // flies towards x = 0, with y and z unchanged.
    EXPECT_GT(at.x, 29.0f);
    EXPECT_NEAR(at.y, 0.0f, 1e-4f);
    EXPECT_NEAR(at.z, 50.0f, 1e-4f);
    rig.w.StepSeconds(0.25f);
    EXPECT_FALSE(done);
    // This brings the total to 0.52 s of real time, just past the half-second flight. On scaled
    // time only about 0.26 s would have passed and the step would still be running.
    rig.w.StepSeconds(0.27f);
    EXPECT_TRUE(done);
    EXPECT_LT(Platform::Magnitude(boss->GetTransform()->Position() - Platform::Vector3(0, 0, 50)), 1e-3f);
    EXPECT_EQ(spawn->GetPoolInfos().front().TemplateName(), "Sounds/BossAppear");
    Platform::Time::SetTimeScale(1.0f);
}

// The fighters leave the launch point together and reach their own places in half a second of
// real time, facing where they fly; the step ends then.
TEST(BattleActionsTest, FightersLaunchFromTheLaunchPointToTheirPlacesInHalfARealSecond) {
    BattleRig rig;
    SceneObject* launch = SceneObject::Create("Launch", rig.root->GetTransform());
    launch->GetTransform()->SetPosition(Platform::Vector3(0, 0, 40));
    const std::vector<Platform::Vector3> places = {{-4, 1, 20}, {4, -1, 20}};
    auto* spawn = rig.Step<SpawnFightersBattleAction>("Fighters");
    for (size_t i = 0; i < places.size(); ++i) {
        SceneObject* fighter = SceneObject::Create("Fighter" + std::to_string(i), rig.root->GetTransform());
        fighter->GetTransform()->SetPosition(places[i]);
        spawn->_enemies.emplace_back(fighter);
    }
    spawn->_launchTransform = launch->GetTransform();
    rig.w.Step();
    spawn->PrepareActionForTime(0.0f);
    for (auto& fighter : spawn->_enemies) EXPECT_FALSE(fighter->ActiveSelf());

    Platform::Time::SetTimeScale(0.5f);
    bool done = false;
    spawn->StartAction([&] { done = true; });
    for (auto& fighter : spawn->_enemies) {
        EXPECT_TRUE(fighter->ActiveSelf());
        // Each flight is about 20.4 units long, so 1.5 leaves room for a first movement step while
        // still proving the start is at the launch point.
        EXPECT_LT(Platform::Distance(fighter->GetTransform()->Position(), Platform::Vector3(0, 0, 40)), 1.5f);
    }
    rig.w.StepSeconds(0.25f);
    EXPECT_FALSE(done);
    for (size_t i = 0; i < places.size(); ++i) {
        Platform::Transform* t = spawn->_enemies[i]->GetTransform();
        // Halfway through the time the fighters are near the middle of a straight path; for the
        // first one that is (-2, 0.5, 30).
        const Platform::Vector3 half = Platform::Lerp(Platform::Vector3(0, 0, 40), places[i], 0.5f);
        EXPECT_LT(Platform::Distance(t->Position(), half), 1.5f) << i;
        // The heading is checked in mid-flight because on arrival the remaining distance is zero
        // and gives no direction. A dot product above 0.999 allows under 3 degrees of error.
        const Platform::Vector3 ahead = Platform::Normalized(places[i] - t->Position());
        EXPECT_GT(Platform::Dot(t->Forward(), ahead), 0.999f) << i;
    }
    rig.w.StepSeconds(0.27f);
    EXPECT_TRUE(done);
    // On arrival the places match closely, unlike the loose mid-flight bound, so a fighter may not
    // stop short or overshoot.
    for (size_t i = 0; i < places.size(); ++i)
        EXPECT_LT(Platform::Distance(spawn->_enemies[i]->GetTransform()->Position(), places[i]), 1e-3f) << i;
    Platform::Time::SetTimeScale(1.0f);
}
