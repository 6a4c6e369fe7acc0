#pragma once
#include <cstdint>
#include <vector>

#include "platform/runtime/Engine.h"

namespace Platform::Media {

// Adds the media phase to the engine: animation, then particles, then audio advance every
// frame. The host calls it once per engine it starts.
void Install(Engine& engine);

// Adds a component to its kind's registry of enabled ones, once.
template <class V, class T> void Enlist(V& list, T* item) {
    for (auto* x : list)
        if (x == item) return;
    list.push_back(item);
}

// Advances every listed component that is active and enabled; by index, as advancing may
// enable or disable others.
template <class T> void AdvanceEnabled(const std::vector<T*>& list, float dt) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->IsActiveAndEnabled()) list[i]->Advance(dt);
}

// Removes one pointer from a registry, keeping the order of the rest.
template <class V, class T> void Unlist(V& list, T* item) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == item) {
            list.erase(list.begin() + std::ptrdiff_t(i));
            return;
        }
}

}  // namespace Platform::Media
