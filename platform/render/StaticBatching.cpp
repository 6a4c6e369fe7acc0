/*
 * Keeps one process-wide list that pairs each combined mesh renderer with its batch root. Combine
 * first drops pairs whose renderer reference has become null, then marks whole subtrees static and
 * adds or updates pairs. BatchRootOf searches the same list and changes nothing.
 */
#include "platform/render/StaticBatching.h"

#include <algorithm>
#include <utility>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"
#include "platform/math/ProcessState.h"

namespace Platform {

namespace {
std::vector<std::pair<Ref<Renderer>, Ref<SceneObject>>>& Batched() {
    static std::vector<std::pair<Ref<Renderer>, Ref<SceneObject>>> s_batched;
    return s_batched;
}
}  // namespace

// Registers the step that empties the list, which otherwise lasts as long as the process.
VELKORIA_PROCESS_STATE("Platform.StaticBatchingUtility", [] { Batched().clear(); });

int StaticBatchingUtility::Combine(const std::vector<SceneObject*>& objects, SceneObject* staticBatchRoot) {
    auto& batched = Batched();
    batched.erase(std::remove_if(batched.begin(), batched.end(), [](const auto& entry) { return !entry.first; }),
                  batched.end());
    int combined = 0;
    for (SceneObject* object : objects) {
        if (!object) continue;
        for (auto* transform : object->GetComponentsInChildren<Transform>(true)) transform->GetSceneObject()->SetStatic(true);
        for (auto* renderer : object->GetComponentsInChildren<MeshRenderer>(true)) {
            // The search keeps one pair per renderer: combining it again replaces its root instead
            // of adding a second pair that BatchRootOf would never reach.
            auto it = std::find_if(batched.begin(), batched.end(),
                                   [renderer](const auto& entry) { return entry.first.Get() == renderer; });
            if (it != batched.end()) it->second = staticBatchRoot;
            else batched.emplace_back(renderer, staticBatchRoot);
            // Renderers that only move to a new root count too.
            ++combined;
        }
    }
    return combined;
}

SceneObject* StaticBatchingUtility::BatchRootOf(const Renderer* renderer) {
    for (const auto& entry : Batched())
        if (entry.first.Get() == renderer) return entry.second.Get();
    return nullptr;
}

}  // namespace Platform
