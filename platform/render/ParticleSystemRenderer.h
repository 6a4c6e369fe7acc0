#pragma once
#include <optional>

#include "platform/render/Renderer.h"

namespace Platform {

// Draws the particles of the particle system on the same object as billboards with its material.
// The drawing itself is the view's; this is the state it draws from.
class ParticleSystemRenderer : public Renderer {
public:
    // World-space box around the live particles, else the renderer's own.
    Bounds GetBounds() const override;
    // Where the live particles lie, asked of the particle system beside the renderer; installed
    // by the host, as the particles belong to the media module.
    using LiveBoundsOf = std::optional<Bounds> (*)(const Component& renderer);
    static void SetLiveBounds(LiveBoundsOf liveBounds);

    // For a large additive system that changes little from frame to frame (a slowly turning
    // galaxy): what it shades at reduced resolution may stand for this many frames while its
    // camera and view stay put (1: shaded anew every frame).
    int reshadeInterval = 1;

    void Fields(FieldVisitor& v) override;
};

}  // namespace Platform
