#pragma once
#include <vector>

namespace Platform {

class Renderer;
class SceneObject;

// Static batching: objects that never move again are drawn together under a batch root. The
// renderer keeps drawing each mesh on its own; what batching changes is kept as state: the
// objects become static and their mesh renderers name the root they were combined under.
class StaticBatchingUtility {
public:
    StaticBatchingUtility() = delete;

    // Combines the objects and their subtrees (inactive ones included) under root; returns the
    // number of mesh renderers combined. Objects already combined move to the new root.
    static int Combine(const std::vector<SceneObject*>& objects, SceneObject* staticBatchRoot);
    // The root a renderer was combined under, or nothing.
    static SceneObject* BatchRootOf(const Renderer* renderer);
};

}  // namespace Platform
