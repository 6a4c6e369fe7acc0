#pragma once
#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"
#include "presentation/script/DestroyOnceHandle.h"

namespace Zephon::Graphics {

// The handle of one drawn item; destroying it returns the drawn parts to their pools once.
class GraphicsObject : public ::Zephon::Presentation::DestroyOnceHandle {
public:
    using DestroyOnceHandle::DestroyOnceHandle;
};

// A drawn line: callers replace its points (screen pixels) to extend it while the player draws.
class LineGraphicsObject : public GraphicsObject {
public:
    LineGraphicsObject() = default;
    LineGraphicsObject(std::function<void()> destroyAction, Platform::UI::LineStrip* uiLine)
        : GraphicsObject(std::move(destroyAction)), _uiLine(uiLine) {}
    // Nothing once the line is gone (or for a line that could not be drawn).
    Platform::UI::LineStrip* UiLine() const { return _uiLine.Get(); }

private:
    Platform::Ref<Platform::UI::LineStrip> _uiLine;
};

}  // namespace Zephon::Graphics
