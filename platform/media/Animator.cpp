/*
 * Runs a data-driven state machine that chooses which animation clip to sample on an object each
 * frame. A controller parsed from JSON holds the parameters, states and transitions, with names
 * already resolved to indices, and may be shared; each animator builds its own parameter values,
 * bound clips and behaviour instances from it. Those vectors run parallel to the controller's
 * lists, so Build must run after the controller changes and before parameters are set or a state
 * is played. Enabled animators sit in one static list. AdvanceAll steps through it, and each step
 * moves time, takes at most one transition, samples the clip and then notifies the state's
 * behaviours.
 */
#include "platform/media/Animator.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/SceneObject.h"
#include "platform/media/MediaPhase.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Resources.h"

VELKORIA_COMPONENT(Platform::Animator);

namespace Platform {

namespace {
// A function-local static is built on first use, so types can register from static initialisers in
// other source files whatever order those run in. The transparent comparator lets Create look up a
// string_view without building a string.
std::map<std::string, StateMachineBehaviour::Factory, std::less<>>& BehaviourTypes() {
    static std::map<std::string, StateMachineBehaviour::Factory, std::less<>> types;
    return types;
}
std::vector<Animator*>& Animators() {
    static std::vector<Animator*> list;
    return list;
}

// State behaviours carry plain values and assets; they live outside the scene, so references
// to objects cannot be resolved for them.
class BehaviourFieldContext : public SerializationContext {
public:
    // Whatever object a field refers to, its name is written as null.
    Json NameReference(const Object*) override { return Json(nullptr); }
    // The setter is dropped without being called, so the field keeps the value it had; the error
    // is the only trace of the reference.
    void ResolveLater(const Json&, Setter, const std::string& where, std::type_index) override {
        Debug::LogError(where + ": a state behaviour cannot refer to scene objects");
    }
};
}  // namespace

// Registering a name again replaces its earlier factory. The constant result lets the registration
// macro run this as the initialiser of a static bool.
bool StateMachineBehaviour::RegisterType(const std::string& dottedName, Factory factory) {
    BehaviourTypes()[dottedName] = std::move(factory);
    return true;
}

// Gives null for a name that was never registered, so callers have to check.
std::unique_ptr<StateMachineBehaviour> StateMachineBehaviour::Create(std::string_view dottedName) {
    auto it = BehaviourTypes().find(dottedName);
    return it == BehaviourTypes().end() ? nullptr : it->second();
}

// ---- controller

int AnimatorController::ParameterIndex(std::string_view name) const {
    // A linear search; the position found is also the index into an animator's _values, so the
    // list must not be reordered once an animator has been built from it.
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return int(i);
    return -1;
}

int AnimatorController::StateIndex(std::string_view name) const {
    // The position found also selects the animator's bound clip and behaviour list, and
    // transitions store it as from and to.
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return int(i);
    return -1;
}

// Parameters and states are read first because the default state and the transitions turn names
// into indices through them. Most faults log and refuse the whole controller, but a clip that
// won't load or an unregistered behaviour type is only logged, and the state stays without it.
// Transitions keep their file order within the "Any" group and within the rest, so that order sets
// their priority.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const std::string& name, const std::string& text,
                                                                 const std::string& file) {
    Json doc;
    if (!ParseJson(text, file, doc)) return nullptr;
    auto fail = [&](const std::string& why) -> std::shared_ptr<AnimatorController> {
        Debug::LogError(file + ": " + why);
        return nullptr;
    };
    if (!doc.is_object() || !doc.contains("states") || !doc["states"].is_array() || doc["states"].empty())
        return fail("a controller needs a non-empty 'states' list");
    auto c = std::make_shared<AnimatorController>(name);
    auto text_of = [](const Json& j, const char* key) {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (doc.contains("parameters")) {
        if (!doc["parameters"].is_array()) return fail("'parameters' must be a list");
        for (const Json& p : doc["parameters"]) {
            Parameter param;
            // An entry that isn't an object gets an empty name, so the check below refuses it
            // before p.find is reached.
            param.name = p.is_object() ? text_of(p, "name") : "";
            if (param.name.empty() || !EnumFromName(text_of(p, "type"), param.type))
                return fail("a parameter needs a 'name' and a 'type' (Float, Int, Bool, Trigger)");
            // Lookup returns the first match, so a second parameter of the same name could never
            // be reached.
            if (c->ParameterIndex(param.name) >= 0) return fail("parameter '" + param.name + "' is declared twice");
            if (auto d = p.find("default"); d != p.end()) {
                // Every parameter type is stored as a float: true becomes 1 and false 0, while
                // numbers go through ReadFloat.
                if (d->is_boolean()) param.defaultValue = d->get<bool>() ? 1.0f : 0.0f;
                else if (!ReadFloat(*d, param.defaultValue)) return fail("parameter '" + param.name + "': bad default");
            }
            // Int parameters drop the fraction towards zero: a default of 2.7 becomes 2, and -2.7
            // becomes -2.
            if (param.type == AnimatorControllerParameterType::Int) param.defaultValue = std::trunc(param.defaultValue);
            c->parameters.push_back(param);
        }
    }
    for (const Json& s : doc["states"]) {
        State state;
        state.name = s.is_object() ? text_of(s, "name") : "";
        if (state.name.empty()) return fail("a state needs a 'name'");
        if (c->StateIndex(state.name) >= 0) return fail("state '" + state.name + "' is declared twice");
        if (std::string clip = text_of(s, "clip"); !clip.empty()) {
            state.clip = Resources::Load<AnimationClip>(clip);
            if (!state.clip) Debug::LogError(file + ": state '" + state.name + "': missing clip '" + clip + "'");
        }
        if (auto sp = s.find("speed"); sp != s.end() && (!ReadFloat(*sp, state.speed) || std::fabs(state.speed) > 1000))
            return fail("state '" + state.name + "': 'speed' must be a number within +-1000");
        if (auto b = s.find("behaviours"); b != s.end() && b->is_array())
            for (const Json& entry : *b) {
                std::string type = entry.is_object() ? text_of(entry, "type") : "";
                // Checked against the types registered so far, so a behaviour type has to be
                // registered before a controller that uses it is loaded.
                if (!BehaviourTypes().count(type)) {
                    Debug::LogError(file + ": state '" + state.name + "': unknown behaviour type '" + type + "'");
                    continue;
                }
                state.behaviours.push_back(BehaviourSpec{type, entry.value("fields", Json::object())});
            }
        c->states.push_back(std::move(state));
    }
    // Without a 'defaultState' the index stays 0, which is the first state listed; the list is
    // known not to be empty.
    if (std::string d = text_of(doc, "defaultState"); !d.empty()) {
        c->defaultState = c->StateIndex(d);
        if (c->defaultState < 0) return fail("unknown default state '" + d + "'");
    }
    if (doc.contains("transitions")) {
        if (!doc["transitions"].is_array()) return fail("'transitions' must be a list");
        for (const Json& t : doc["transitions"]) {
            if (!t.is_object()) return fail("a transition is an object");
            Transition tr;
            std::string from = text_of(t, "from"), to = text_of(t, "to");
            // "Any" is compared before the lookup, so it means every state even if a state has
            // that name. As -1 is also the result of a failed lookup, the check below compares the
            // name again to tell the two apart.
            tr.from = from == "Any" ? -1 : c->StateIndex(from);
            tr.to = c->StateIndex(to);
            if ((tr.from < 0 && from != "Any") || tr.to < 0)
                return fail("transition '" + from + "' -> '" + to + "' names an unknown state");
            if (auto e = t.find("hasExitTime"); e != t.end()) {
                if (!e->is_boolean()) return fail("transition '" + from + "' -> '" + to + "': 'hasExitTime' is true or false");
                tr.hasExitTime = e->get<bool>();
            }
            // Counted in clip lengths, not seconds: 1 is the end of the first cycle and 2.5 is
            // halfway through the third.
            if (auto e = t.find("exitTime"); e != t.end() && (!ReadFloat(*e, tr.exitTime) || tr.exitTime < 0))
                return fail("transition '" + from + "' -> '" + to + "': 'exitTime' must be a number >= 0");
            if (auto cs = t.find("conditions"); cs != t.end()) {
                if (!cs->is_array()) return fail("'conditions' must be a list");
                for (const Json& cj : *cs) {
                    Condition cond;
                    std::string param = cj.is_object() ? text_of(cj, "parameter") : "";
                    // Must be a valid index, since Holds and Advance use it on the parameter lists
                    // without a range check.
                    cond.parameter = c->ParameterIndex(param);
                    if (cond.parameter < 0) return fail("a condition names the unknown parameter '" + param + "'");
                    if (cj.contains("mode") && !EnumFromName(text_of(cj, "mode"), cond.mode))
                        return fail("a condition on '" + param + "' has an unknown mode");
                    if (auto th = cj.find("threshold"); th != cj.end() && !ReadFloat(*th, cond.threshold))
                        return fail("a condition on '" + param + "' has a bad threshold");
                    tr.conditions.push_back(cond);
                }
            }
            c->transitions.push_back(std::move(tr));
        }
    }
    // Transitions from any state are considered first.
    std::stable_partition(c->transitions.begin(), c->transitions.end(), [](const Transition& t) { return t.from < 0; });
    return c;
}

namespace {
// Initialising this constant registers the loader at start-up, so that Resources can turn a
// .controller.json file into a controller; the value itself carries nothing.
const bool s_controllerLoader = [] {
    Resources::RegisterLoader(typeid(AnimatorController), {".controller.json"},
                              [](const std::string& resourcePath, const std::string& file) -> std::shared_ptr<Object> {
                                  std::string text;
                                  if (!ReadFile(file, text)) return nullptr;
                                  return AnimatorController::FromJson(resourcePath, text, file);
                              });
    return true;
}();
}  // namespace

// ---- animator

Animator::Animator() = default;
// Also leaves the list here, so that no pointer to a destroyed animator remains in it if OnDisable
// did not run first.
Animator::~Animator() { Media::Unlist(Animators(), this); }

// Only the controller and speed are visited. Parameter values, current state and time are runtime
// data that Build makes anew.
void Animator::Fields(FieldVisitor& v) {
    v("controller", _controller);
    v("speed", _speed);
}

// Rebuilds even when given the same controller, so parameters, state and time are reset. A null
// controller leaves the animator idle.
void Animator::SetRuntimeAnimatorController(AnimatorControllerPtr controller) {
    _controller = std::move(controller);
    Build();
}

// A NaN or infinite speed is ignored and the old one kept, since it would spoil _time for good.
// Zero freezes the state's time and a negative speed runs it backwards.
void Animator::SetSpeed(float speed) {
    if (std::isfinite(speed)) _speed = std::clamp(speed, -1000.0f, 1000.0f);
}

// Starts over from the controller's defaults. The old behaviour instances are destroyed without an
// OnStateExit, and OnStateEnter for the default state waits until the first Advance because
// _entered is false.
void Animator::Build() {
    _values.clear();
    _clips.clear();
    _behaviours.clear();
    _state = -1;
    _entered = false;
    _time = 0;
    // With no controller, _state stays -1 and the vectors stay empty, which is what Advance and
    // Play test for.
    if (!_controller) return;
    for (auto& p : _controller->parameters) _values.push_back(p.defaultValue);
    // One slot per state even when it has no clip or behaviours, so a state index is valid in both
    // vectors.
    _clips.resize(_controller->states.size());
    _behaviours.resize(_controller->states.size());
    BehaviourFieldContext context;
    for (size_t i = 0; i < _controller->states.size(); ++i) {
        const auto& state = _controller->states[i];
        _clips[i].Bind(state.clip, *GetSceneObject());
        for (const auto& made : state.behaviours) {
            auto b = StateMachineBehaviour::Create(made.type);
            if (!b) continue;
            // A copy, because the controller can be shared with other animators and its JSON must
            // stay as loaded.
            Json fields = made.fields;
            FieldVisitor v(FieldVisitor::Mode::Read, fields, context, _controller->Name() + "/" + state.name);
            Guard([&] { b->Fields(v); });
            v.ReportUnknown(made.type);
            _behaviours[i].push_back(std::move(b));
        }
    }
    _state = _controller->defaultState;
}

void Animator::Rebind() { Build(); }

void Animator::OnEnable() {
    Media::Enlist(Animators(), this);
    // Builds only when nothing is built yet, so an animator that is disabled and enabled again
    // carries on in its state with its parameters intact.
    if (_controller && _clips.empty()) Build();
}

void Animator::OnDisable() { Media::Unlist(Animators(), this); }

// Looks up a parameter for the setters and getters. The type must match exactly: SetFloat on an
// Int parameter warns and changes nothing, and a getter then returns false or 0.
int Animator::Param(std::string_view name, AnimatorControllerParameterType type) const {
    int i = _controller ? _controller->ParameterIndex(name) : -1;
    if (i < 0 || _controller->parameters[size_t(i)].type != type) {
        Debug::LogWarning("Parameter '" + std::string(name) + "' does not exist.", this);
        return -1;
    }
    // The parameter exists but Build has not run yet, so there is no value to touch; this case
    // gives -1 without a warning.
    return size_t(i) < _values.size() ? i : -1;
}

// The trigger stays set over later frames until a transition that names it is taken, ResetTrigger
// clears it or the animator is rebuilt.
void Animator::SetTrigger(std::string_view name) {
    if (int i = Param(name, AnimatorControllerParameterType::Trigger); i >= 0) _values[size_t(i)] = 1;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = Param(name, AnimatorControllerParameterType::Trigger); i >= 0) _values[size_t(i)] = 0;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Param(name, AnimatorControllerParameterType::Bool); i >= 0) _values[size_t(i)] = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
    int i = Param(name, AnimatorControllerParameterType::Bool);
    return i >= 0 && _values[size_t(i)] != 0;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (int i = Param(name, AnimatorControllerParameterType::Int); i >= 0) _values[size_t(i)] = float(value);
}
int Animator::GetInteger(std::string_view name) const {
    int i = Param(name, AnimatorControllerParameterType::Int);
    return i >= 0 ? int(_values[size_t(i)]) : 0;
}
// NaN is dropped because it fails both Greater and Less, and would leave such conditions unable to
// hold.
void Animator::SetFloat(std::string_view name, float value) {
    if (int i = Param(name, AnimatorControllerParameterType::Float); i >= 0 && !std::isnan(value))
        _values[size_t(i)] = value;
}
float Animator::GetFloat(std::string_view name) const {
    int i = Param(name, AnimatorControllerParameterType::Float);
    return i >= 0 ? _values[size_t(i)] : 0.0f;
}

// Describes the given state but takes the time from _time, so it is only meaningful for the
// current state. The speed is the state's own, without the animator's factor.
AnimatorStateInfo Animator::Info(int state) const {
    AnimatorStateInfo info;
    if (!_controller || state < 0) return info;
    const auto& s = _controller->states[size_t(state)];
    info.name = s.name;
    info.length = s.clip ? s.clip->Length() : 0.0f;
    info.speed = s.speed;
    // Whole cycles are kept: 2.5 s into a 1 s clip gives 2.5. A state whose clip is absent or has
    // no length counts as finished once entered, and as 0 before that.
    info.normalizedTime = info.length > 0 ? _time / info.length : (_entered ? 1.0f : 0.0f);
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const { return Info(_state); }

const std::vector<std::unique_ptr<StateMachineBehaviour>>& Animator::Behaviours(std::string_view stateName) const {
    // An empty list to refer to when the state is unknown or not built, since the result is a
    // reference.
    static const std::vector<std::unique_ptr<StateMachineBehaviour>> none;
    int i = _controller ? _controller->StateIndex(stateName) : -1;
    return i >= 0 && size_t(i) < _behaviours.size() ? _behaviours[size_t(i)] : none;
}

// Jumps at once, without looking at transitions or conditions; playing the current state again
// leaves and re-enters it.
void Animator::Play(std::string_view stateName, float normalizedTime) {
    int i = _controller ? _controller->StateIndex(stateName) : -1;
    if (i < 0 || size_t(i) >= _clips.size()) {
        Debug::LogWarning("Animator.Play: state '" + std::string(stateName) + "' could not be found.", this);
        return;
    }
    const auto& clip = _controller->states[size_t(i)].clip;
    // The normalised time becomes seconds: 0.5 in a 2 s clip starts at 1 s. Without a clip or with
    // a non-finite time, the state starts at 0.
    Enter(i, std::isfinite(normalizedTime) && clip ? normalizedTime * clip->Length() : 0.0f);
}

// Switches state and tells the behaviours on both sides. Exit is reported while the old state and
// its time are still current, so Info must be read before the members change; enter is reported
// once the new state is in place.
void Animator::Enter(int state, float time) {
    // A default state that was never entered gets no OnStateExit, for instance when Play comes
    // before the first Advance.
    if (_entered && _state >= 0) {
        AnimatorStateInfo old = Info(_state);
        for (auto& b : _behaviours[size_t(_state)]) Guard([&] { b->OnStateExit(*this, old, 0); }, this);
    }
    _state = state;
    _time = time;
    _entered = true;
    AnimatorStateInfo now = Info(state);
    // By index: a behaviour may rebind the animator.
    for (size_t i = 0; size_t(state) < _behaviours.size() && i < _behaviours[size_t(state)].size(); ++i) {
        StateMachineBehaviour* b = _behaviours[size_t(state)][i].get();
        Guard([&] { b->OnStateEnter(*this, now, 0); }, this);
        // The behaviour moved the animator on to another state, whose own Enter has already done
        // the notifying, so the rest of this list is skipped.
        if (_state != state) return;
    }
}

// Tells whether a transition may fire now; the exit time, if used, and all conditions must agree.
// The caller has already matched t.from with the current state.
bool Animator::Holds(const AnimatorController::Transition& t, float normalized) const {
    if (t.from < 0 && t.to == _state) return false;  // no re-entering the state from "any"
    // The normalised time does not wrap, so once a looping clip has passed the exit time the test
    // keeps passing in later cycles.
    if (t.hasExitTime && normalized < t.exitTime) return false;
    // With neither an exit time nor a condition there is nothing to wait for, and such a
    // transition never fires.
    if (!t.hasExitTime && t.conditions.empty()) return false;
    for (const auto& c : t.conditions) {
        float v = _values[size_t(c.parameter)];
        // If and IfNot ignore the threshold and test only for non-zero, which suits bools and
        // triggers; the others compare the stored float.
        switch (c.mode) {
            case AnimatorController::ConditionMode::If: if (v == 0) return false; break;
            case AnimatorController::ConditionMode::IfNot: if (v != 0) return false; break;
            case AnimatorController::ConditionMode::Greater: if (!(v > c.threshold)) return false; break;
            case AnimatorController::ConditionMode::Less: if (!(v < c.threshold)) return false; break;
            case AnimatorController::ConditionMode::Equals: if (v != c.threshold) return false; break;
            case AnimatorController::ConditionMode::NotEqual: if (v == c.threshold) return false; break;
        }
    }
    return true;
}

void Animator::Advance(float dt) {
    if (!_controller || _state < 0 || size_t(_state) >= _clips.size()) return;
    // The first step after a build enters the default state, so its OnStateEnter comes before any
    // time passes.
    if (!_entered) Enter(_state, 0);
    const auto& states = _controller->states;
    // The three factors multiply: dt 0.1 with animator speed 2 and state speed 0.5 adds 0.1 s.
    _time += dt * _speed * states[size_t(_state)].speed;
    // At most one transition a frame, so a cycle of transitions that all hold cannot spin.
    float length = states[size_t(_state)].clip ? states[size_t(_state)].clip->Length() : 0.0f;
    // A state without a playable length counts as one full cycle, so a transition with the default
    // exit time of 1 can leave it straight away.
    float normalized = length > 0 ? _time / length : 1.0f;
    for (const auto& t : _controller->transitions) {
        if ((t.from >= 0 && t.from != _state) || !Holds(t, normalized)) continue;
        // Triggers are cleared before Enter, so one that a behaviour sets again while entering
        // survives for the next frame. Only those named in this transition's conditions are used
        // up.
        for (const auto& c : t.conditions)
            if (_controller->parameters[size_t(c.parameter)].type == AnimatorControllerParameterType::Trigger)
                _values[size_t(c.parameter)] = 0;  // a trigger is used up by the transition it fires
        Enter(t.to, 0);
        break;
    }
    // Behaviours called by Enter may have rebuilt the animator or changed its controller, so the
    // state is checked again. After a transition the new state is sampled in this same frame at
    // time 0.
    if (_state < 0 || size_t(_state) >= _clips.size()) return;
    const BoundClip& bound = _clips[size_t(_state)];
    if (const auto& clip = bound.Clip()) {
        // A clip that would play once holds its last pose instead, because the state lasts until a
        // transition leaves it.
        WrapMode mode = clip->GetWrapMode() == WrapMode::Default || clip->GetWrapMode() == WrapMode::Once
                            ? WrapMode::ClampForever
                            : clip->GetWrapMode();
        bound.Sample(WrapTime(_time, clip->Length(), mode));
    }
    if (_behaviours[size_t(_state)].empty()) return;
    AnimatorStateInfo info = Info(_state);
    // Bounds are read again on each pass because a behaviour may rebuild the animator; a _state of
    // -1 casts to a huge value and ends the loop.
    for (size_t i = 0; size_t(_state) < _behaviours.size() && i < _behaviours[size_t(_state)].size(); ++i) {
        StateMachineBehaviour* b = _behaviours[size_t(_state)][i].get();
        Guard([&] { b->OnStateUpdate(*this, info, 0); }, this);
    }
}

// Meant to run once a frame, as each call adds the full frame time.
void Animator::AdvanceAll() { Media::AdvanceEnabled(Animators(), Time::DeltaTime()); }

}  // namespace Platform
