#pragma once
#include <functional>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace TestSupport {

// A behaviour whose gui pass runs the test's code.
class GuiPanel : public Platform::Behaviour {
public:
    std::function<void()> draw;
    void OnImmediateGui() override {
        if (draw) draw();
    }
};

inline GuiPanel* AddGuiPanel(std::function<void()> draw) {
    auto* p = Platform::SceneObject::Create("Panel")->AddComponent<GuiPanel>();
    p->draw = std::move(draw);
    return p;
}

}  // namespace TestSupport
