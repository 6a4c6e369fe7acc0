#include "platform/media/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"


namespace Platform {

// ---- curves

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    std::stable_sort(_keys.begin(), _keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0.0f;
    if (!(time > _keys.front().time)) return _keys.front().value;  // NaN too
    if (time >= _keys.back().time) return _keys.back().value;
    auto hi = std::upper_bound(_keys.begin(), _keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *hi;
    const Keyframe& a = *(hi - 1);
    const float span = b.time - a.time;
    if (span <= 0) return b.value;
    const float s = (time - a.time) / span;
    if (!a.smooth || !b.smooth) return a.value + (b.value - a.value) * s;
    const float s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * a.outTangent + (-2 * s3 + 3 * s2) * b.value +
           (s3 - s2) * span * b.inTangent;
}

float WrapTime(float time, float length, WrapMode mode) {
    if (!std::isfinite(time) || length <= 0) return 0.0f;
    switch (mode) {
        case WrapMode::Loop: return Math::Repeat(time, length);
        case WrapMode::PingPong: return Math::PingPong(time, length);
        default: return std::clamp(time, 0.0f, length);
    }
}

// ---- bindings

namespace {
struct BindingKind {
    std::function<bool(const Component&)> accepts;
    AnimationBindings::Resolver resolve;
};
std::map<std::string, BindingKind, std::less<>>& Kinds();

int Axis(std::string_view s) {
    if (s == "x" || s == "r") return 0;
    if (s == "y" || s == "g") return 1;
    if (s == "z" || s == "b") return 2;
    if (s == "w" || s == "a") return 3;
    return -1;
}

// "name.axis" split at the last dot.
bool SplitAxis(std::string_view property, std::string_view& name, int& axis) {
    auto dot = property.rfind('.');
    if (dot == std::string_view::npos) return false;
    name = property.substr(0, dot);
    axis = Axis(property.substr(dot + 1));
    return axis >= 0;
}

// One axis of a local vector of the transform, read and written whole.
template <const Vector3& (Transform::*Get)() const, void (Transform::*Set)(const Vector3&)>
AnimationBindings::Setter AxisSetter(int axis) {
    return [axis](Component& c, float v) {
        auto& t = static_cast<Transform&>(c);
        Vector3 p = (t.*Get)();
        p[axis] = v;
        (t.*Set)(p);
    };
}

AnimationBindings::Setter TransformSetter(std::string_view property) {
    std::string_view name;
    int axis = 0;
    if (!SplitAxis(property, name, axis) || axis > 2) return {};
    if (name == "localPosition") return AxisSetter<&Transform::LocalPosition, &Transform::SetLocalPosition>(axis);
    if (name == "localScale") return AxisSetter<&Transform::LocalScale, &Transform::SetLocalScale>(axis);
    if (name == "localEulerAngles")
        return [axis](Component& c, float v) {
            auto& t = static_cast<Transform&>(c);
            Vector3 p = t.LocalEulerAngles();
            p[axis] = v;
            t.SetLocalEulerAngles(p);
        };
    return {};
}

AnimationBindings::Setter RendererSetter(std::string_view property) {
    if (property == "enabled") return [](Component& c, float v) { static_cast<Renderer&>(c).SetEnabled(v > 0.5f); };
    if (property.substr(0, 9) != "material.") return {};
    std::string_view rest = property.substr(9), name;
    int axis = 0;
    if (SplitAxis(rest, name, axis)) {
        std::string colour(name);
        return [colour, axis](Component& c, float v) {
            auto m = static_cast<Renderer&>(c).GetMaterial();
            if (!m) return;
            Color col = m->GetColor(colour);
            (&col.r)[axis] = v;
            m->SetColor(colour, col);
        };
    }
    std::string floatName(rest);
    return [floatName](Component& c, float v) {
        if (auto m = static_cast<Renderer&>(c).GetMaterial()) m->SetFloat(floatName, v);
    };
}

std::map<std::string, BindingKind, std::less<>>& Kinds() {
    static std::map<std::string, BindingKind, std::less<>> kinds = {
        {"Transform", {[](const Component& c) { return dynamic_cast<const Transform*>(&c) != nullptr; }, TransformSetter}},
        {"SceneObject",
         {[](const Component& c) { return dynamic_cast<const Transform*>(&c) != nullptr; },
          [](std::string_view p) -> AnimationBindings::Setter {
              if (p != "active") return {};
              return [](Component& c, float v) {
                  SceneObject* o = c.GetSceneObject();
                  if (o->ActiveSelf() != (v > 0.5f)) o->SetActive(v > 0.5f);
              };
          }}},
        {"Renderer", {[](const Component& c) { return dynamic_cast<const Renderer*>(&c) != nullptr; }, RendererSetter}},
        {"Behaviour",
         {[](const Component& c) { return c.IsBehaviour(); },
          [](std::string_view p) -> AnimationBindings::Setter {
              if (p != "enabled") return {};
              return [](Component& c, float v) {
                  auto& b = static_cast<Behaviour&>(c);
                  if (b.Enabled() != (v > 0.5f)) b.SetEnabled(v > 0.5f);
              };
          }}},
    };
    return kinds;
}
}  // namespace

void AnimationBindings::Register(const std::string& type, std::function<bool(const Component&)> accepts,
                                 Resolver resolver) {
    Kinds()[type] = BindingKind{std::move(accepts), std::move(resolver)};
}

bool AnimationBindings::Resolve(SceneObject& object, const std::string& type, std::string_view property,
                                Component*& target, Setter& setter) {
    auto it = Kinds().find(type);
    if (it == Kinds().end()) return false;
    for (auto& c : object.Components())
        if (c->IsAlive() && it->second.accepts(*c)) {
            setter = it->second.resolve(property);
            target = c.get();
            return static_cast<bool>(setter);
        }
    return false;
}

// ---- clips

void AnimationClip::SetLength(float length) { _length = std::isfinite(length) ? std::max(0.0f, length) : 0.0f; }

void AnimationClip::SetCurve(std::string path, std::string type, std::string property, AnimationCurve curve) {
    _length = std::max(_length, curve.Length());
    _curves.push_back(CurveBinding{std::move(path), std::move(type), std::move(property), std::move(curve)});
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const std::string& name, const std::string& text,
                                                       const std::string& file) {
    Json doc;
    if (!ParseJson(text, file, doc)) return nullptr;
    auto fail = [&](const std::string& why) -> std::shared_ptr<AnimationClip> {
        Debug::LogError(file + ": " + why);
        return nullptr;
    };
    if (!doc.is_object() || !doc.contains("curves") || !doc["curves"].is_array())
        return fail("an animation clip needs a 'curves' list");
    auto clip = std::make_shared<AnimationClip>(name);
    if (doc.contains("wrapMode") && !(doc["wrapMode"].is_string() &&
                                      EnumFromName(doc["wrapMode"].get<std::string>(), clip->_wrapMode)))
        return fail("unknown wrapMode");
    size_t keyCount = 0;
    for (size_t i = 0; i < doc["curves"].size(); ++i) {
        const Json& c = doc["curves"][i];
        const std::string where = "curve " + std::to_string(i);
        if (!c.is_object() || !c.value("type", Json()).is_string() || !c.value("property", Json()).is_string() ||
            !c.contains("keys") || !c["keys"].is_array())
            return fail(where + ": needs 'type', 'property' and 'keys'");
        std::string path = c.contains("path") && c["path"].is_string() ? c["path"].get<std::string>() : "";
        std::vector<Keyframe> keys;
        for (const Json& k : c["keys"]) {
            if (++keyCount > MaxKeys) return fail("more than " + std::to_string(MaxKeys) + " keys");
            float v[4] = {0, 0, 0, 0};
            if (!k.is_array() || (k.size() != 2 && k.size() != 4) || !ReadVector(k, v, int(k.size())))
                return fail(where + ": a key is [time, value] or [time, value, inTangent, outTangent] of numbers");
            if (v[0] < 0) return fail(where + ": a key before time 0");
            keys.push_back(Keyframe{v[0], v[1], v[2], v[3], k.size() == 4});
        }
        clip->SetCurve(std::move(path), c["type"].get<std::string>(), c["property"].get<std::string>(),
                       AnimationCurve(std::move(keys)));
    }
    if (doc.contains("length")) {
        float length = 0;
        if (!ReadFloat(doc["length"], length) || length < 0) return fail("'length' must be a number of seconds >= 0");
        clip->_length = length;
    }
    return clip;
}

namespace {
const bool s_clipLoader = [] {
    Resources::RegisterLoader(typeid(AnimationClip), {".anim.json"},
                              [](const std::string& resourcePath, const std::string& file) -> std::shared_ptr<Object> {
                                  std::string text;
                                  if (!ReadFile(file, text)) return nullptr;
                                  return AnimationClip::FromJson(Template::LastPart(resourcePath), text, file);
                              });
    return true;
}();
}  // namespace

// ---- bound clips

void BoundClip::Bind(const AnimationClipPtr& clip, SceneObject& root) {
    _clip = clip;
    _targets.clear();
    if (!clip) return;
    for (const CurveBinding& b : clip->Curves()) {
        Transform* at = b.path.empty() ? root.GetTransform() : root.GetTransform()->Find(b.path);
        Component* target = nullptr;
        AnimationBindings::Setter setter;
        // A curve whose object or property is missing stays silent, as it does in the editor.
        if (at && AnimationBindings::Resolve(*at->GetSceneObject(), b.type, b.property, target, setter))
            _targets.push_back(Target{&b.curve, Ref<Component>(target), std::move(setter)});
    }
}

void BoundClip::Sample(float clipTime) const {
    for (const Target& t : _targets)
        if (Component* c = t.component.Get()) t.setter(*c, t.curve->Evaluate(clipTime));
}

}  // namespace Platform
