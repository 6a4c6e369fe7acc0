#pragma once
#include "platform/core/EnumNames.h"
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/scene/AnimationBindings.h"

namespace Platform {

class Component;
class SceneObject;

enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    bool smooth = false;  // tangents given: Hermite; else straight lines between keys
};

// A float over time through keyframes; outside the keys it holds the end values.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);  // sorted by time
    float Evaluate(float time) const;
    const std::vector<Keyframe>& Keys() const { return _keys; }
    float Length() const { return _keys.empty() ? 0.0f : _keys.back().time; }

private:
    std::vector<Keyframe> _keys;
};

// Time within a clip of the given length for a wrap mode (Default and Once clamp).
float WrapTime(float time, float length, WrapMode mode);

// Where a curve writes: the object at `path` below the animated one ("" for itself), a
// component kind by its registered name ("Transform", "SceneObject", "Renderer", "Behaviour",
// or any kind another module registered) and a property of it ("localPosition.x",
// "active", "material._Color.a", "enabled", "intensity", ...).
struct CurveBinding {
    std::string path;
    std::string type;
    std::string property;
    AnimationCurve curve;
};

// Keyframed curves bound to values of an object and those below it. Content:
// <path>.anim.json: {"wrapMode": "Loop", "length": 2, "curves": [{"path": "Beam", "type":
// "Transform", "property": "localScale.z", "keys": [[0, 1], [1, 3, 0, 0]]}]}; a key is
// [time, value] or [time, value, inTangent, outTangent].
class AnimationClip : public Object {
public:
    static constexpr size_t MaxKeys = 100000;
    explicit AnimationClip(std::string name) : Object(std::move(name)) {}
    float Length() const { return _length; }
    void SetLength(float length);
    WrapMode GetWrapMode() const { return _wrapMode; }
    void SetWrapMode(WrapMode mode) { _wrapMode = mode; }
    bool IsLooping() const { return _wrapMode == WrapMode::Loop || _wrapMode == WrapMode::PingPong; }
    void SetCurve(std::string path, std::string type, std::string property, AnimationCurve curve);
    const std::vector<CurveBinding>& Curves() const { return _curves; }

    // Reads the content form; errors name the file and the clip is refused.
    static std::shared_ptr<AnimationClip> FromJson(const std::string& name, const std::string& text,
                                                   const std::string& file);

private:
    float _length = 0;
    WrapMode _wrapMode = WrapMode::Once;
    std::vector<CurveBinding> _curves;
};

using AnimationClipPtr = std::shared_ptr<AnimationClip>;

// A clip's curves bound to the components of one animated object, resolved once (Rebind), so
// that sampling does no lookups by name.
class BoundClip {
public:
    void Bind(const AnimationClipPtr& clip, SceneObject& root);
    // Writes every bound curve at the clip time (already wrapped).
    void Sample(float clipTime) const;
    const AnimationClipPtr& Clip() const { return _clip; }

private:
    struct Target {
        const AnimationCurve* curve;
        Ref<Component> component;
        AnimationBindings::Setter setter;
    };
    AnimationClipPtr _clip;
    std::vector<Target> _targets;
};

}  // namespace Platform

VELKORIA_ENUM_NAMES(Platform::WrapMode, {Platform::WrapMode::Default, "Default"}, {Platform::WrapMode::Once, "Once"},
                    {Platform::WrapMode::Loop, "Loop"}, {Platform::WrapMode::PingPong, "PingPong"},
                    {Platform::WrapMode::ClampForever, "ClampForever"});
