#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "presentation/graphics/GraphicsObject.h"

namespace Thornquill::StageCore::Timers {
class SchedulerTask;
}

namespace Zephon::Graphics {

class UIRendererBehaviour;

// The look of every on-screen item at once, for the scene "onscreen_test": markers, hints, a
// shape stack, the drawn shape's card for the first moments, a finger line, texts, success and
// failure sprites and an edge flash each second, in front of a camera at the origin.
class OnScreenShowcase : public Platform::Behaviour {
public:
    void Start() override;
    void OnDestroy() override;

private:
    Platform::Ref<UIRendererBehaviour> _renderer;
    std::vector<std::shared_ptr<GraphicsObject>> _handles;
    std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask> _flashes;
    int _edge = 0;
};

}  // namespace Zephon::Graphics
