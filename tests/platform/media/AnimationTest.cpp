/*
 * Tests animation from the bottom up: curves and wrap modes as plain arithmetic, clips parsed from
 * JSON or built in code and bound to scene objects, then the two components that play them,
 * Animator with its state machine and Animation with its named states. The component tests step a
 * World frame by frame and read states and positions back. A frame lasts 1/60 s, so frame counts
 * times speeds give the expected clip time. Refused files are checked twice, by the null result
 * and by the path in the captured log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/media/Animation.h"
#include "platform/media/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/testing/World.h"

using namespace Platform;
using Platform::Testing::World;

namespace {

// Shared by the tests in this process, so AnimatorStage empties it before each use; entries left
// by an earlier test would break the exact comparisons.
std::vector<std::string> g_entered;

class RecordEnter : public StateMachineBehaviour {
public:
    // Joins state name and tag, so "Idle" with the tag "!" is recorded as "Idle!". That proves
    // both that the hook ran and that the JSON field reached this instance.
    void OnStateEnter(Animator&, const AnimatorStateInfo& info, int) override { g_entered.push_back(info.name + tag); }
    // The key must match the one under "fields" in the controller text, or the tag would not be
    // filled from there.
    void Fields(FieldVisitor& v) override { v("tag", tag); }
    std::string tag;
};

}  // namespace

VELKORIA_STATE_BEHAVIOUR(RecordEnter);

namespace {

// Moves x from 0 to 10 over a second.
AnimationClipPtr Slide(const char* name = "Slide", WrapMode mode = WrapMode::Once) {
    auto clip = std::make_shared<AnimationClip>(name);
    // The empty path targets the bound object itself. With these keys x is ten times the clip
    // time, so the tests read x 5 as half way through.
    clip->SetCurve("", "Transform", "localPosition.x", AnimationCurve({{0, 0}, {1, 10}}));
    clip->SetWrapMode(mode);
    return clip;
}

std::shared_ptr<AnimatorController> Controller(const std::string& text) {
    return AnimatorController::FromJson("Test", text, "Animations/Test.controller.json");
}

// AnimatorStage picks a state by index, so the order of "states" matters: index 2 must stay Shoot.
// Shoot leaves by exit time alone, while Two and Hot have no way out of their own.
const char* c_controller = R"({
  "parameters": [{"name": "Fire", "type": "Trigger"}, {"name": "IsOffensive", "type": "Bool"},
                 {"name": "Step", "type": "Int", "default": 0}, {"name": "Heat", "type": "Float"}],
  "defaultState": "Idle",
  "states": [{"name": "Idle", "behaviours": [{"type": "RecordEnter", "fields": {"tag": "!"}}]},
             {"name": "Offensive"}, {"name": "Shoot", "speed": 2}, {"name": "Two"}, {"name": "Hot"}],
  "transitions": [
    {"from": "Idle", "to": "Offensive", "conditions": [{"parameter": "IsOffensive", "mode": "If"}]},
    {"from": "Offensive", "to": "Idle", "conditions": [{"parameter": "IsOffensive", "mode": "IfNot"}]},
    {"from": "Any", "to": "Shoot", "conditions": [{"parameter": "Fire"}]},
    {"from": "Shoot", "to": "Idle", "hasExitTime": true, "exitTime": 1},
    {"from": "Idle", "to": "Two", "conditions": [{"parameter": "Step", "mode": "Equals", "threshold": 2}]},
    {"from": "Idle", "to": "Hot", "conditions": [{"parameter": "Heat", "mode": "Greater", "threshold": 0.5}]}]})";

struct AnimatorStage {
    // Declared first because members initialise in declaration order: the world exists before the
    // object is created and is destroyed after the other members.
    World world;
    SceneObject* object = SceneObject::Create("Ship");
    Animator* animator = nullptr;
    AnimatorStage() {
        g_entered.clear();
        auto c = Controller(c_controller);
        // EXPECT rather than ASSERT, since gtest's fatal assertions return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(c);
        // The JSON gives no clip, so Shoot gets its one-second slide here, before the animator
        // receives the controller.
        c->states[2].clip = Slide("Shoot");
        animator = object->AddComponent<Animator>();
        animator->SetRuntimeAnimatorController(c);
    }
    std::string State() const { return animator->GetCurrentAnimatorStateInfo().name; }
};

}  // namespace

TEST(AnimationCurveTest, KeysInterpolateAndWrapModesFold) {
    AnimationCurve line({{1, 10}, {0, 0}});  // sorted on the way in
    EXPECT_FLOAT_EQ(line.Evaluate(0.25f), 2.5f);
    // Outside the keys the curve holds its end values: 0 before the first key, 10 after the last.
    EXPECT_FLOAT_EQ(line.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(line.Evaluate(5), 10);
    AnimationCurve ease({{0, 0, 0, 0, true}, {1, 1, 0, 0, true}});
    // A straight line also gives 0.5 at the middle, so this alone would not show easing; the check
    // at 0.1 tells the two apart.
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f);  // flat tangents start slowly
    struct Case {
        WrapMode mode;
        float time, expected;
    };
    // Folding with a length of 1: Once holds 2.5 at the end, Loop keeps the remainder 0.25 of
    // 2.25, PingPong runs back from 1 to 0.75 at 1.25, and NaN must become 0 rather than spread
    // into the pose.
    for (const auto& c : std::vector<Case>{{WrapMode::Once, 2.5f, 1.0f}, {WrapMode::ClampForever, -1, 0},
                                           {WrapMode::Loop, 2.25f, 0.25f}, {WrapMode::PingPong, 1.25f, 0.75f},
                                           {WrapMode::Loop, std::numeric_limits<float>::quiet_NaN(), 0}}) {
        EXPECT_FLOAT_EQ(WrapTime(c.time, 1.0f, c.mode), c.expected) << int(c.mode) << " at " << c.time;
    }
}

TEST(AnimationClipTest, BadClipFilesAreRefusedWithTheirPath) {
    World world;
    // After the two marked cases come a key value that is text, a key before time 0, a negative
    // length, an unknown wrap mode and a number too large for a double.
    const std::vector<std::string> bad = {
        R"({"curves": [{"type": "Transform", "property": "localPosition.x", "keys": [[0, 1], [1)",  // truncated
        R"({"curves": {"type": "Transform"}})",                                                    // mistyped
        R"({"curves": [{"type": "Transform", "property": "localPosition.x", "keys": [[0, "a"]]}]})",
        R"({"curves": [{"type": "Transform", "property": "localPosition.x", "keys": [[-1, 0]]}]})",
        R"({"curves": [], "length": -4})",
        R"({"curves": [], "wrapMode": "Sideways"})",
        R"({"curves": [{"type": "Transform", "property": "x", "keys": [[0, 1e999]]}]})",
    };
    for (const auto& text : bad) {
        SCOPED_TRACE(text);
        // Without this, the message from an earlier text would satisfy the log check for the next
        // one.
        Debug::ClearCaptured();
        EXPECT_FALSE(AnimationClip::FromJson("c", text, "Animations/Bad.anim.json"));
        EXPECT_TRUE(world.HasLogContaining("Animations/Bad.anim.json"));
    }
    // Keys may have two or four numbers. No length is given, so it comes from the last key, at 2.
    auto good = AnimationClip::FromJson(
        "c", R"({"wrapMode": "Loop", "curves": [{"path": "A", "type": "Renderer", "property": "material._Color.a",
                 "keys": [[0, 1], [2, 0, 0, 0]]}]})", "x");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->Length(), 2.0f);
    EXPECT_TRUE(good->IsLooping());
}

TEST(AnimationClipTest, CurvesDriveTransformsMaterialsAndActiveFlags) {
    World world;
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* lamp = SceneObject::Create("Lamp", root->GetTransform());
    auto* r = lamp->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(std::make_shared<Material>("Unlit"));
    SceneObject* flag = SceneObject::Create("Flag", root->GetTransform());
    auto clip = std::make_shared<AnimationClip>("All");
    clip->SetCurve("", "Transform", "localScale.y", AnimationCurve({{0, 1}, {1, 3}}));
    clip->SetCurve("Lamp", "Renderer", "material._TintColor.a", AnimationCurve({{0, 1}, {1, 0}}));
    clip->SetCurve("Flag", "SceneObject", "active", AnimationCurve({{0, 1}, {1, 0}}));
    clip->SetCurve("Missing", "Transform", "localPosition.x", AnimationCurve({{0, 1}}));  // silent
    BoundClip bound;
    bound.Bind(clip, *root);
    // At 0.75 the scale is 1 + 2 * 0.75 = 2.5 and the alpha 1 - 0.75 = 0.25. The active curve also
    // reads 0.25, which counts as off.
    bound.Sample(0.75f);
    EXPECT_FLOAT_EQ(root->GetTransform()->LocalScale().y, 2.5f);
    EXPECT_FLOAT_EQ(r->GetMaterial()->GetColor("_TintColor").a, 0.25f);
    EXPECT_FALSE(flag->ActiveSelf());
    // Sampling backwards works because the pose depends on the given time alone. The flag's curve
    // now reads 0.75, and the binding still reaches the object although it was inactive.
    bound.Sample(0.25f);
    EXPECT_TRUE(flag->ActiveSelf());
}

TEST(AnimatorTest, ParametersDriveTransitionsAndEnterHooks) {
    AnimatorStage st;
    st.world.Step();
    EXPECT_EQ(st.State(), "Idle");
    EXPECT_EQ(g_entered, std::vector<std::string>{"Idle!"});  // the behaviour's own field
    st.animator->SetBool("IsOffensive", true);
    st.world.Step();
    EXPECT_EQ(st.State(), "Offensive");
    EXPECT_TRUE(st.animator->GetBool("IsOffensive"));
    st.animator->SetBool("IsOffensive", false);
    st.world.Step();
    EXPECT_EQ(st.State(), "Idle");
    // Two entries, not three: Idle was entered twice, and Offensive carries no behaviour to record
    // its own.
    EXPECT_EQ(g_entered.size(), 2u);

    // A trigger fires once from any state, and the state returns at its exit time.
    st.animator->SetTrigger("Fire");
    st.world.Step();
    EXPECT_EQ(st.State(), "Shoot");
    st.world.Step(15);  // speed 2: a quarter of a second is half the clip
    EXPECT_NEAR(st.object->GetTransform()->LocalPosition().x, 5.0f, 0.01f);
    EXPECT_EQ(st.State(), "Shoot");
    // 31 frames at speed 2 make 62/60 of the clip, just past the exit time of 1. A total of 30
    // would land on the boundary, where rounding could decide.
    st.world.Step(16);
    EXPECT_EQ(st.State(), "Idle");

    st.animator->SetInteger("Step", 1);
    // Idle goes to Two on Equals 2, so a value of 1 must leave it in place.
    st.world.Step();
    EXPECT_EQ(st.State(), "Idle");
    st.animator->SetInteger("Step", 2);
    st.world.Step();
    EXPECT_EQ(st.State(), "Two");
    st.animator->Rebind();  // back to the default state and parameters
    // If Step were still 2 after the rebind, Idle would move on to Two again, so this also tests
    // the parameter reset.
    st.world.Step();
    EXPECT_EQ(st.State(), "Idle");
    EXPECT_EQ(st.animator->GetInteger("Step"), 0);
    st.animator->SetFloat("Heat", 0.7f);
    st.world.Step();
    EXPECT_EQ(st.State(), "Hot");
    st.animator->SetBool("NoSuch", true);
    EXPECT_TRUE(st.world.HasLog("Parameter 'NoSuch' does not exist."));
    // A parameter of another type is reported just like a missing one. The count shows that the
    // earlier valid uses of IsOffensive logged nothing.
    st.animator->SetInteger("IsOffensive", 3);  // the wrong kind
    EXPECT_EQ(st.world.CountLogs("Parameter 'IsOffensive' does not exist."), 1);
}

TEST(AnimatorTest, SpeedAndEnabledScaleAndFreezeTheClip) {
    AnimatorStage st;
    st.animator->SetTrigger("Fire");
    st.world.Step();
    st.animator->SetSpeed(0.5f);
    st.world.Step(30);  // entered at 0, then half a second at half of the state's speed 2
    EXPECT_NEAR(st.object->GetTransform()->LocalPosition().x, 5.0f, 0.01f);
    st.animator->SetEnabled(false);
    // Half a second passes while disabled; neither the pose nor the clip time may move.
    st.world.Step(30);
    EXPECT_NEAR(st.object->GetTransform()->LocalPosition().x, 5.0f, 0.01f);
    st.animator->SetTrigger("Fire");  // "any state" does not re-enter the state it is in
    st.animator->SetEnabled(true);
    st.world.Step();
    EXPECT_EQ(st.State(), "Shoot");
    // Half the clip plus one frame at the combined speed 2 * 0.5 = 1. Re-entering Shoot would have
    // put the time back near 0, and catching up the disabled frames would have put it near 1.
    EXPECT_NEAR(st.animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f + 1.0f / 60.0f, 1e-4f);
}

TEST(AnimatorTest, BadControllersAreRefusedWithTheirPath) {
    World world;
    // One fault each: unknown target state, no states, unknown parameter type, condition on an
    // undeclared parameter, speed given as text, missing default state, duplicate state name,
    // truncated text.
    const std::vector<std::string> bad = {
        R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B"}]})",
        R"({"states": []})",
        R"({"states": [{"name": "A"}], "parameters": [{"name": "p", "type": "Colour"}]})",
        R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "q"}]}]})",
        R"({"states": [{"name": "A", "speed": "fast"}]})",
        R"({"states": [{"name": "A"}], "defaultState": "Z"})",
        R"({"states": [{"name": "A"}, {"name": "A"}]})",
        R"({"states": [{"name": "A"})",
    };
    for (const auto& text : bad) {
        SCOPED_TRACE(text);
        Debug::ClearCaptured();
        EXPECT_FALSE(Controller(text));
        EXPECT_TRUE(world.HasLogContaining("Animations/Test.controller.json"));
    }
    // Two states that send each other back and forth take one step a frame, never spin.
    auto loop = Controller(R"({"states": [{"name": "A"}, {"name": "B"}],
        "transitions": [{"from": "A", "to": "B", "hasExitTime": true, "exitTime": 0},
                        {"from": "B", "to": "A", "hasExitTime": true, "exitTime": 0}]})");
    // Both exits have time 0 and no condition, so each state may leave at once. The first step
    // enters A and moves to B, the second moves back to A.
    ASSERT_TRUE(loop);
    auto* a = SceneObject::Create("Loop")->AddComponent<Animator>();
    a->SetRuntimeAnimatorController(loop);
    world.Step();
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "B");
    world.Step();
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "A");
}

TEST(AnimationPlayerTest, NamedStatesPlayStopAndSample) {
    World world;
    SceneObject* o = SceneObject::Create("Indicator");
    // Kept inactive during setup, so that activation finds the default clip already set.
    o->SetActive(false);
    auto* anim = o->AddComponent<Animation>();
    anim->SetClip(Slide("Charge"));
    anim->AddClip(Slide("Spin", WrapMode::Loop), "Spin");
    o->SetActive(true);  // plays the default clip
    EXPECT_TRUE(anim->IsPlaying("Charge"));
    std::vector<std::string> names;
    for (AnimationState* s : anim->States()) {
        names.push_back(s->name);
        // Changed through the live state after playback has begun, and it stays for the rest of
        // the test, Spin included.
        s->speed = 2;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Charge", "Spin"}));
    world.Step(15);
    EXPECT_NEAR(o->GetTransform()->LocalPosition().x, 5.0f, 0.01f);
    // 31 frames at speed 2 reach 1.03 s of a one-second clip. The last pose must still be applied,
    // so x ends at exactly 10, not at the last frame before the end.
    world.Step(16);  // past its end: a clip that does not loop stops
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_FLOAT_EQ(o->GetTransform()->LocalPosition().x, 10.0f);

    EXPECT_TRUE(anim->Play("Spin"));
    // 45 frames at speed 2 are 1.5 s, which wraps to 0.5 s and so to x 5.
    world.Step(45);  // loops
    EXPECT_TRUE(anim->IsPlaying("Spin"));
    EXPECT_NEAR(o->GetTransform()->LocalPosition().x, 5.0f, 0.01f);
    anim->Stop();
    EXPECT_FALSE(anim->IsPlaying());
    // Sample poses the object from enabled states without a frame passing: time 0.1 gives x 1.
    anim->GetState("Spin")->enabled = true;
    anim->GetState("Spin")->time = 0.1f;
    anim->Sample();
    EXPECT_NEAR(o->GetTransform()->LocalPosition().x, 1.0f, 1e-5f);
    EXPECT_FALSE(anim->Play("Nothing"));
    EXPECT_TRUE(world.HasLogContaining("Nothing"));
}
