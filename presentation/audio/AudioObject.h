#pragma once
#include <functional>

namespace Zephon::Audio {

// The handle of a looped sound; destroying it stops the sound and returns it to the pool.
class AudioObject {
public:
    explicit AudioObject(std::function<void()> destroyAction) : _destroyAction(std::move(destroyAction)) {}
    bool IsDestroyed() const { return _isDestroyed; }
    // The action runs once; later calls only set the flag again.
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

struct AudioInfo {
    explicit AudioInfo(float duration) : Duration(duration) {}
    float Duration;
};

}  // namespace Zephon::Audio
