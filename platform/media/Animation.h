#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/media/AnimationClip.h"

namespace Platform {

// One clip of a named-clip player, with its own time, speed and wrap mode.
class AnimationState {
public:
    std::string name;
    AnimationClipPtr clip;
    float speed = 1;
    float time = 0;
    bool enabled = false;  // playing
    WrapMode wrapMode = WrapMode::Default;  // Default: the clip's own
    float Length() const { return clip ? clip->Length() : 0.0f; }
    float NormalizedTime() const { return Length() > 0 ? time / Length() : 0.0f; }

    BoundClip bound;
};

// The named-clip player: states by name, a default clip, one state playing at a time. It
// advances with scaled time in the media phase; a clip that does not loop stops at its end
// (after writing its last values).
class Animation : public Behaviour {
public:
    const AnimationClipPtr& Clip() const { return _clip; }  // the default clip
    void SetClip(AnimationClipPtr clip) { _clip = std::move(clip); }
    bool PlayAutomatically() const { return _playAutomatically; }
    void SetPlayAutomatically(bool play) { _playAutomatically = play; }
    WrapMode GetWrapMode() const { return _wrapMode; }
    void SetWrapMode(WrapMode mode) { _wrapMode = mode; }

    void AddClip(AnimationClipPtr clip, std::string name);
    // False when there is no such state (or no default clip).
    bool Play();
    bool Play(std::string_view name);
    bool IsPlaying() const;
    bool IsPlaying(std::string_view name) const;
    void Stop();
    void Stop(std::string_view name);
    // Writes the values of every playing state at its current time, now.
    void Sample();
    AnimationState* GetState(std::string_view name);
    std::vector<AnimationState*> States();
    int GetClipCount() const { return int(_states.size()); }
    // Binds the clips again to the objects below.
    void Rebind();

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    ~Animation() override;

    // Media side.
    void Advance(float dt);
    static void AdvanceAll();

private:
    void EnsureStates();
    void SampleState(AnimationState& s);
    WrapMode ModeOf(const AnimationState& s) const;
    AnimationClipPtr _clip;
    std::vector<AnimationClipPtr> _clips;
    bool _playAutomatically = true;
    WrapMode _wrapMode = WrapMode::Default;
    std::vector<std::unique_ptr<AnimationState>> _states;
    bool _built = false;
};

}  // namespace Platform
