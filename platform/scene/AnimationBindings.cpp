/*
 * Turns a kind name and a property name into a component and a function that writes one float to
 * it. Resolve looks the kind up in the Kinds table, takes the first live component the kind
 * accepts and asks the kind's resolver for a setter; Register writes to the same table. The
 * built-in setters cast without checking, so a setter must be called with a component its kind
 * accepted, such as the target that came with it.
 */
#include "platform/scene/AnimationBindings.h"

#include <map>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace Platform {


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

// The last dot counts, so the name may hold dots itself: "a.b.x" gives "a.b" and 0. Without a dot
// both outputs stay untouched; with an unknown axis they are overwritten although the result is
// false.
bool SplitAxisOf(std::string_view property, std::string_view& name, int& axis) {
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
        // The whole vector is read again on each call, so curves on x, y and z can run one after
        // another without undoing each other.
        Vector3 p = (t.*Get)();
        p[axis] = v;
        (t.*Set)(p);
    };
}

AnimationBindings::Setter TransformSetter(std::string_view property) {
    std::string_view name;
    int axis = 0;
    // A Vector3 has no fourth axis, so "localPosition.w" gets an empty setter.
    if (!SplitAxisOf(property, name, axis) || axis > 2) return {};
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

std::map<std::string, BindingKind, std::less<>>& Kinds() {
    // Built on first use, so a Register call made during static initialization already finds the
    // built-in kinds here.
    static std::map<std::string, BindingKind, std::less<>> kinds = {
        {"Transform", {[](const Component& c) { return dynamic_cast<const Transform*>(&c) != nullptr; }, TransformSetter}},
        {"SceneObject",
         {[](const Component& c) { return dynamic_cast<const Transform*>(&c) != nullptr; },
          [](std::string_view p) -> AnimationBindings::Setter {
              // This kind accepts the Transform, and the setter goes from there to the owning
              // object.
              if (p != "active") return {};
              return [](Component& c, float v) {
                  SceneObject* o = c.GetSceneObject();
                  // Writes only when the state differs, so a curve that holds its value causes no
                  // repeated SetActive calls. Exactly 0.5 counts as off.
                  if (o->ActiveSelf() != (v > 0.5f)) o->SetActive(v > 0.5f);
              };
          }}},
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
    // A type name that is already present is replaced, built-in kinds included.
    Kinds()[type] = BindingKind{std::move(accepts), std::move(resolver)};
}

bool AnimationBindings::Resolve(SceneObject& object, const std::string& type, std::string_view property,
                                Component*& target, Setter& setter) {
    auto it = Kinds().find(type);
    if (it == Kinds().end()) return false;
    for (auto& c : object.Components())
        if (c->IsAlive() && it->second.accepts(*c)) {
            // The first accepted component decides: if its kind has no such property, no further
            // component is tried, and target and setter have been written although the result is
            // false.
            setter = it->second.resolve(property);
            target = c.get();
            return static_cast<bool>(setter);
        }
    return false;
}

bool AnimationBindings::SplitAxis(std::string_view property, std::string_view& name, int& axis) {
    return SplitAxisOf(property, name, axis);
}

}  // namespace Platform
