#pragma once
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/core/Exceptions.h"

namespace Thornquill::Core {

// Works through a list a slice per call and starts over at its end. Each call handles
// ceil(count * sliceSize) + 1 items, so at least one even with a fraction of 0.
template <class T>
class PercentageSliceExecutionAction {
public:
    // Keeps the list itself, not a copy; it must outlive this object.
    PercentageSliceExecutionAction(std::vector<T>& list, float sliceSize) : _list(&list), _sliceSize(sliceSize) {
        if (!(sliceSize >= 0.0f && sliceSize <= 1.0f))
            throw Platform::ArgumentException("SliceSize must be between 0 and 1");
    }

    void ExecuteNextSlice(const std::function<void(T&)>& executionAction) {
        if (!executionAction) throw Platform::ArgumentNullException("executionAction");
        int count = static_cast<int>(_list->size());
        int n = static_cast<int>(std::ceil(static_cast<float>(count) * _sliceSize));
        int end = std::min(_currentSliceStart + n + 1, count);
        // The size is read again on each step in case the action shrinks the list.
        for (int i = _currentSliceStart; i < end && i < static_cast<int>(_list->size()); ++i)
            executionAction((*_list)[static_cast<size_t>(i)]);
        _currentSliceStart = end >= count ? 0 : end;
    }

private:
    std::vector<T>* _list;
    float _sliceSize;
    int _currentSliceStart = 0;
};

}  // namespace Thornquill::Core
