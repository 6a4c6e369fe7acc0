#pragma once
#include <functional>

namespace Zephon::Graphics {

// The handle of one drawn item; destroying it returns the drawn parts to their pools once.
class GraphicsObject {
public:
    GraphicsObject() = default;
    explicit GraphicsObject(std::function<void()> destroyAction) : _destroyAction(std::move(destroyAction)) {}
    virtual ~GraphicsObject() = default;
    bool IsDestroyed() const { return _isDestroyed; }
    void Destroy() {
        _isDestroyed = true;
        if (auto action = std::move(_destroyAction)) {
            _destroyAction = nullptr;
            action();
        }
    }

private:
    std::function<void()> _destroyAction;
    bool _isDestroyed = false;
};

}  // namespace Zephon::Graphics
