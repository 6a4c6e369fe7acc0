#pragma once

namespace Zephon::Data {

class PresentationScriptContainer;

// A presentation component that takes the level's controllers it knows; the level hands them
// over together with its own components', under the same rules.
class IPresentationBehavior {
public:
    virtual ~IPresentationBehavior() = default;
    virtual void Load(const PresentationScriptContainer* scriptContainer) = 0;
};

}  // namespace Zephon::Data
