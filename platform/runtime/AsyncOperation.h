#pragma once
#include <functional>
#include <memory>

#include "platform/core/Event.h"

namespace Platform {

// Progress of work that finishes later (scene loads, bundle downloads); routines can await it.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    bool IsDone() const { return _done; }
    float Progress() const { return _done ? 1.0f : _progress; }
    void SetProgress(float p) { _progress = p; }
    // Raised once, on the main thread, when the operation ends.
    Event<AsyncOperation*> Completed;
    void Complete() {
        if (_done) return;
        _done = true;
        Completed.Invoke(this);
    }
    bool allowSceneActivation = true;

private:
    bool _done = false;
    float _progress = 0.0f;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace Platform
