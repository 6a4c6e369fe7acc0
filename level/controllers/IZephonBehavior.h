#pragma once
namespace Zephon::Data {
class ZephonScriptContainer;
}

namespace Zephon::Logic::Controllers {

// Takes the level's controllers. Called on inactive components too, again after every reload,
// and possibly before the component's first frame, so implementations tolerate repeats.
class IZephonBehavior {
public:
    virtual ~IZephonBehavior() = default;
    virtual void Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) = 0;
};

}  // namespace Zephon::Logic::Controllers
