#pragma once
#include <functional>

namespace Zephon::Presentation {

// A handle whose destroy action runs once; later calls only set the flag again.
class DestroyOnceHandle {
public:
    DestroyOnceHandle() = default;
    explicit DestroyOnceHandle(std::function<void()> destroyAction) : _destroyAction(std::move(destroyAction)) {}
    virtual ~DestroyOnceHandle() = default;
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

}  // namespace Zephon::Presentation
