#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/media/AnimationClip.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

namespace Platform {

class Animator;
enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0;  // whole cycles plus the fraction of the current one
    float length = 0;          // of the state's clip, seconds
    float speed = 1;
    bool IsName(std::string_view n) const { return name == n; }
};

// Attached to a state of a controller: told when the animator enters, stays in and leaves it.
// Types register under their dotted name (VELKORIA_STATE_BEHAVIOUR(Zephon::Audio::PlayAudioForState))
// and carry fields as components do; each animator has its own instances.
class StateMachineBehaviour : public Object {
public:
    virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    virtual void Fields(FieldVisitor&) {}

    using Factory = std::function<std::unique_ptr<StateMachineBehaviour>()>;
    static bool RegisterType(const std::string& dottedName, Factory factory);
    static std::unique_ptr<StateMachineBehaviour> Create(std::string_view dottedName);
};

// A state machine read from <path>.controller.json:
// {"parameters": [{"name": "IsOffensive", "type": "Bool", "default": false}],
//  "defaultState": "Idle",
//  "states": [{"name": "Idle", "clip": "Animations/Idle", "speed": 1,
//              "behaviours": [{"type": "Ns.Behaviour", "fields": {...}}]}],
//  "transitions": [{"from": "Idle" | "Any", "to": "Fire", "hasExitTime": false, "exitTime": 1,
//                   "conditions": [{"parameter": "Shoot", "mode": "If" | "IfNot" | "Greater" |
//                                   "Less" | "Equals" | "NotEqual", "threshold": 0}]}]}
// Transitions are immediate; the first that holds is taken, transitions from "Any" first.
class AnimatorController : public Object {
public:
    enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
    struct Parameter {
        std::string name;
        AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
        float defaultValue = 0;  // bools and triggers as 0/1
    };
    struct Condition {
        int parameter = 0;
        ConditionMode mode = ConditionMode::If;
        float threshold = 0;
    };
    struct Transition {
        int from = -1;  // -1: any state
        int to = 0;
        bool hasExitTime = false;
        float exitTime = 1;
        std::vector<Condition> conditions;
    };
    struct BehaviourSpec {
        std::string type;
        Json fields;
    };
    struct State {
        std::string name;
        AnimationClipPtr clip;
        float speed = 1;
        std::vector<BehaviourSpec> behaviours;
    };

    explicit AnimatorController(std::string name) : Object(std::move(name)) {}
    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;
    int defaultState = 0;

    int ParameterIndex(std::string_view name) const;
    int StateIndex(std::string_view name) const;
    // Reads the content form; errors name the file and the controller is refused.
    static std::shared_ptr<AnimatorController> FromJson(const std::string& name, const std::string& text,
                                                        const std::string& file);
};

using AnimatorControllerPtr = std::shared_ptr<AnimatorController>;

// Plays a controller on its object: parameters steer the transitions, the current state's clip
// is sampled every frame in the media phase with scaled time x speed x the state's speed.
class Animator : public Behaviour {
public:
    Animator();
    ~Animator() override;

    const AnimatorControllerPtr& RuntimeAnimatorController() const { return _controller; }
    void SetRuntimeAnimatorController(AnimatorControllerPtr controller);

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    float Speed() const { return _speed; }
    void SetSpeed(float speed);
    // Binds the clips again to the objects below (after the hierarchy changed) and starts over in
    // the default state with the parameters at their defaults.
    void Rebind();
    // Jumps to a state by name (at a normalised time).
    void Play(std::string_view stateName, float normalizedTime = 0);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex = 0) const;
    const std::vector<std::unique_ptr<StateMachineBehaviour>>& Behaviours(std::string_view stateName) const;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // Media side.
    void Advance(float dt);
    static void AdvanceAll();

private:
    int Param(std::string_view name, AnimatorControllerParameterType type) const;
    void Build();
    void Enter(int state, float time);
    bool Holds(const AnimatorController::Transition& t, float normalized) const;
    AnimatorStateInfo Info(int state) const;

    AnimatorControllerPtr _controller;
    float _speed = 1;
    std::vector<float> _values;
    std::vector<BoundClip> _clips;  // per state
    std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> _behaviours;  // per state
    int _state = -1;
    bool _entered = false;
    float _time = 0;  // seconds in the state
};

}  // namespace Platform

VELKORIA_ENUM_NAMES(Platform::AnimatorControllerParameterType,
                    {Platform::AnimatorControllerParameterType::Float, "Float"},
                    {Platform::AnimatorControllerParameterType::Int, "Int"},
                    {Platform::AnimatorControllerParameterType::Bool, "Bool"},
                    {Platform::AnimatorControllerParameterType::Trigger, "Trigger"});
VELKORIA_ENUM_NAMES(Platform::AnimatorController::ConditionMode, {Platform::AnimatorController::ConditionMode::If, "If"},
                    {Platform::AnimatorController::ConditionMode::IfNot, "IfNot"},
                    {Platform::AnimatorController::ConditionMode::Greater, "Greater"},
                    {Platform::AnimatorController::ConditionMode::Less, "Less"},
                    {Platform::AnimatorController::ConditionMode::Equals, "Equals"},
                    {Platform::AnimatorController::ConditionMode::NotEqual, "NotEqual"});

#define VELKORIA_STATE_BEHAVIOUR(T)                                                               \
    static const bool VELKORIA_CAT(s_velkoriaStateBehaviour_, __COUNTER__) =                       \
        ::Platform::StateMachineBehaviour::RegisterType(::Platform::ComponentRegistry::DottedName(#T), \
                                                        [] { return std::unique_ptr<::Platform::StateMachineBehaviour>(new T()); })
