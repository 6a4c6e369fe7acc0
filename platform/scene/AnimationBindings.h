#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace Platform {

class Component;
class SceneObject;

// Named float properties of components that curves can drive. Modules register their own
// kinds (lights, canvas groups) beside the built-in ones.
class AnimationBindings {
public:
    using Setter = std::function<void(Component&, float)>;
    // For a property name: the setter, or an empty function when the kind has no such property.
    using Resolver = std::function<Setter(std::string_view property)>;
    // accepts tells whether a component is of the kind.
    static void Register(const std::string& type, std::function<bool(const Component&)> accepts, Resolver resolver);
    // The component of the kind on the object, with the setter; false when either is missing.
    static bool Resolve(SceneObject& object, const std::string& type, std::string_view property, Component*& target,
                        Setter& setter);
    // "name.axis" split at the last dot (x/r, y/g, z/b, w/a).
    static bool SplitAxis(std::string_view property, std::string_view& name, int& axis);
};

}  // namespace Platform
