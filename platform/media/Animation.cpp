/*
 * Plays named clips on a scene object. States are built once from the default clip and the clip
 * list, each with its curves bound to the objects below. Enabling puts the player in a shared
 * list, and AdvanceAll steps that list by the frame's delta time: each playing state moves its
 * time, writes its values and then may end. Disabling takes the player out again and stops its
 * states.
 */
#include "platform/media/Animation.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/media/MediaPhase.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

VELKORIA_COMPONENT(Platform::Animation);

namespace Platform {

namespace {
std::vector<Animation*>& Players() {
    static std::vector<Animation*> list;
    return list;
}
}  // namespace

// The list holds raw pointers, so the player must leave it before its memory goes.
Animation::~Animation() { Media::Unlist(Players(), this); }

void Animation::Fields(FieldVisitor& v) {
    v("clip", _clip);
    v("clips", _clips);
    v("playAutomatically", _playAutomatically);
    v("wrapMode", _wrapMode);
}

void Animation::EnsureStates() {
    if (_built) return;
    // Set before the loop because AddClip calls back into EnsureStates; set later, the two would
    // recurse without end.
    _built = true;
    // The default clip is a state too, also when the list does not name it.
    std::vector<AnimationClipPtr> all = _clips;
    if (_clip && std::find(all.begin(), all.end(), _clip) == all.end()) all.insert(all.begin(), _clip);
    for (auto& c : all)
        if (c) AddClip(c, c->Name());
}

void Animation::AddClip(AnimationClipPtr clip, std::string name) {
    if (!clip) return;
    EnsureStates();
    // A known name keeps its state with its time, speed and enabled flag; just the clip and its
    // binding change.
    if (AnimationState* s = GetState(name)) {
        s->clip = clip;
        s->bound.Bind(clip, *GetSceneObject());
        return;
    }
    auto s = std::make_unique<AnimationState>();
    s->name = std::move(name);
    s->clip = clip;
    s->bound.Bind(clip, *GetSceneObject());
    _states.push_back(std::move(s));
}

void Animation::Rebind() {
    EnsureStates();
    for (auto& s : _states) s->bound.Bind(s->clip, *GetSceneObject());
}

AnimationState* Animation::GetState(std::string_view name) {
    for (auto& s : _states)
        if (s->name == name) return s.get();
    return nullptr;
}

// The pointers stay good when states are added later, since each state has its own allocation.
std::vector<AnimationState*> Animation::States() {
    EnsureStates();
    std::vector<AnimationState*> out;
    for (auto& s : _states) out.push_back(s.get());
    return out;
}

bool Animation::Play() { return _clip && Play(_clip->Name()); }

bool Animation::Play(std::string_view name) {
    EnsureStates();
    AnimationState* target = GetState(name);
    if (!target) {
        Debug::LogWarning("The animation state " + std::string(name) + " could not be played because it couldn't be found!",
                          this);
        return false;
    }
    for (auto& s : _states)
        if (s.get() != target) s->enabled = false;
    target->enabled = true;
    // Playing a state that already runs starts it over.
    target->time = 0;
    return true;
}

bool Animation::IsPlaying() const {
    for (auto& s : _states)
        if (s->enabled) return true;
    return false;
}

bool Animation::IsPlaying(std::string_view name) const {
    for (auto& s : _states)
        if (s->name == name) return s->enabled;
    return false;
}

void Animation::Stop() {
    for (auto& s : _states) {
        s->enabled = false;
        s->time = 0;
    }
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* s = GetState(name)) {
        s->enabled = false;
        s->time = 0;
    }
}

// The first mode that is not Default wins: the state's, then the player's, then the clip's. The
// clip's may itself be Default, which Advance treats as Once.
WrapMode Animation::ModeOf(const AnimationState& s) const {
    if (s.wrapMode != WrapMode::Default) return s.wrapMode;
    if (_wrapMode != WrapMode::Default) return _wrapMode;
    return s.clip ? s.clip->GetWrapMode() : WrapMode::Once;
}

void Animation::SampleState(AnimationState& s) {
    // Wraps a copy for sampling; the state's own time runs on past the length while looping.
    if (s.clip) s.bound.Sample(WrapTime(s.time, s.clip->Length(), ModeOf(s)));
}

void Animation::Sample() {
    EnsureStates();
    for (auto& s : _states)
        if (s->enabled) SampleState(*s);
}

void Animation::Awake() { EnsureStates(); }

void Animation::OnEnable() {
    Media::Enlist(Players(), this);
    if (_playAutomatically && _clip) Play();
}

void Animation::OnDisable() {
    Media::Unlist(Players(), this);
    Stop();
}

void Animation::Advance(float dt) {
    for (size_t i = 0; i < _states.size(); ++i) {
        AnimationState& s = *_states[i];
        if (!s.enabled) continue;
        s.time += dt * s.speed;
        // Must come before the end test, which resets the time. With length 1, a step from 0.95 to
        // 1.05 writes the values at 1 and then stops.
        SampleState(s);
        WrapMode mode = ModeOf(s);
        bool ends = mode == WrapMode::Once || mode == WrapMode::Default;
        // Below 0 is the end for a negative speed. ClampForever does not end here: it stays
        // enabled and goes on writing its last values.
        if (ends && (s.time >= s.Length() || s.time < 0)) {
            s.enabled = false;
            s.time = 0;
        }
    }
}

void Animation::AdvanceAll() { Media::AdvanceEnabled(Players(), Time::DeltaTime()); }

}  // namespace Platform
