#pragma once
#include <memory>
#include <string>

#include "platform/math/Math.h"
#include "presentation/graphics/GraphicsObject.h"

namespace Zephon::Logic::Behaviours {

// The pick-up and text drawings of the graphics controller, used where the controller offers
// them; a controller without them draws nothing for collectibles.
template <class Graphics> void ShowCollected(Graphics* graphics) {
    if constexpr (requires { graphics->CollectedCollectible(); }) {
        if (graphics) graphics->CollectedCollectible();
    }
}

template <class Graphics>
std::shared_ptr<::Zephon::Graphics::GraphicsObject> DrawWorldText(Graphics* graphics, Platform::Vector3 position,
                                                                   const std::string& text, Platform::Color color,
                                                                   float scale) {
    if constexpr (requires { graphics->DrawText(position, text, color, scale); }) {
        if (graphics) return graphics->DrawText(position, text, color, scale);
    }
    return nullptr;
}

}  // namespace Zephon::Logic::Behaviours
