/*
 * Turns JSON text into animation clips and writes their curves to components. FromJson checks the
 * document and gathers keys into curves, and the loader registered at startup calls it for
 * .anim.json resources. BoundClip looks up the target of each curve once in Bind, then Sample
 * evaluates the curves and passes the results to the setters. Callers wrap the time with WrapTime
 * before sampling.
 */
#include "platform/media/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"


namespace Platform {

// ---- curves

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    // A stable sort keeps keys of equal time in their given order, so two such keys make a step
    // from the first value to the second.
    std::stable_sort(_keys.begin(), _keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0.0f;
    if (!(time > _keys.front().time)) return _keys.front().value;  // NaN too
    if (time >= _keys.back().time) return _keys.back().value;
    // The tests above leave time strictly between the first and last key, so hi is neither begin
    // nor end. With keys at 0, 1, 1 and 2, time 1 finds the key at 2, and a is the second key at
    // 1.
    auto hi = std::upper_bound(_keys.begin(), _keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *hi;
    const Keyframe& a = *(hi - 1);
    const float span = b.time - a.time;
    if (span <= 0) return b.value;
    const float s = (time - a.time) / span;
    // One key without tangents is enough to make the whole segment straight.
    if (!a.smooth || !b.smooth) return a.value + (b.value - a.value) * s;
    const float s2 = s * s, s3 = s2 * s;
    // Cubic Hermite; tangents are value per second, so span scales them to the segment. From 1 to
    // 3 with zero tangents, s = 0.25 gives 1.3125, where a straight line gives 1.5.
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * a.outTangent + (-2 * s3 + 3 * s2) * b.value +
           (s3 - s2) * span * b.inTangent;
}

float WrapTime(float time, float length, WrapMode mode) {
    // A time that is not finite, or a clip without length, samples at 0, so the modes below get a
    // positive length.
    if (!std::isfinite(time) || length <= 0) return 0.0f;
    switch (mode) {
        case WrapMode::Loop: return Math::Repeat(time, length);
        case WrapMode::PingPong: return Math::PingPong(time, length);
        // ClampForever lands here as well; it differs from Once in when the player stops, not in
        // the time sampled.
        default: return std::clamp(time, 0.0f, length);
    }
}

// ---- clips

void AnimationClip::SetLength(float length) { _length = std::isfinite(length) ? std::max(0.0f, length) : 0.0f; }

// Grows the length to the last key but never shrinks it. A curve for the same property is added,
// not replaced. BoundClip keeps pointers into this vector, so bind again after adding curves.
void AnimationClip::SetCurve(std::string path, std::string type, std::string property, AnimationCurve curve) {
    _length = std::max(_length, curve.Length());
    _curves.push_back(CurveBinding{std::move(path), std::move(type), std::move(property), std::move(curve)});
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const std::string& name, const std::string& text,
                                                       const std::string& file) {
    Json doc;
    if (!ParseJson(text, file, doc)) return nullptr;
    // Logs the reason and yields null, so each check can return it directly; the partly filled
    // clip is dropped.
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
    // Counts across all curves: MaxKeys limits the clip, not a single curve.
    size_t keyCount = 0;
    for (size_t i = 0; i < doc["curves"].size(); ++i) {
        const Json& c = doc["curves"][i];
        const std::string where = "curve " + std::to_string(i);
        // value() needs an object, hence the is_object test first. A missing entry becomes null
        // and fails the same string test as a wrong type.
        if (!c.is_object() || !c.value("type", Json()).is_string() || !c.value("property", Json()).is_string() ||
            !c.contains("keys") || !c["keys"].is_array())
            return fail(where + ": needs 'type', 'property' and 'keys'");
        std::string path = c.contains("path") && c["path"].is_string() ? c["path"].get<std::string>() : "";
        std::vector<Keyframe> keys;
        for (const Json& k : c["keys"]) {
            if (++keyCount > MaxKeys) return fail("more than " + std::to_string(MaxKeys) + " keys");
            float v[4] = {0, 0, 0, 0};
            // The size test comes before ReadVector, so no more than the four floats of v are
            // asked for.
            if (!k.is_array() || (k.size() != 2 && k.size() != 4) || !ReadVector(k, v, int(k.size())))
                return fail(where + ": a key is [time, value] or [time, value, inTangent, outTangent] of numbers");
            if (v[0] < 0) return fail(where + ": a key before time 0");
            // Four numbers make the key smooth even when both tangents are 0.
            keys.push_back(Keyframe{v[0], v[1], v[2], v[3], k.size() == 4});
        }
        clip->SetCurve(std::move(path), c["type"].get<std::string>(), c["property"].get<std::string>(),
                       AnimationCurve(std::move(keys)));
    }
    // Read after the curves, because SetCurve raises the length. The stated length wins: with a
    // last key at 1 and length 2, the end value holds for the last second, while a length of 0.5
    // cuts the curve short.
    if (doc.contains("length")) {
        float length = 0;
        if (!ReadFloat(doc["length"], length) || length < 0) return fail("'length' must be a number of seconds >= 0");
        clip->_length = length;
    }
    return clip;
}

namespace {
// The constant exists to run the registration during static initialisation.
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
    // Holding the clip keeps its curves alive, since the targets point straight into them.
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
    // A target whose reference yields no component is skipped, and the other curves are still
    // written.
    for (const Target& t : _targets)
        if (Component* c = t.component.Get()) t.setter(*c, t.curve->Evaluate(clipTime));
}

}  // namespace Platform
