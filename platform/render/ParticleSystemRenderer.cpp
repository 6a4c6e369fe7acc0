/*
 * Lets a particle renderer report bounds around its live particles, through one function pointer
 * shared by all such renderers.
 */
#include "platform/render/ParticleSystemRenderer.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

VELKORIA_COMPONENT(Platform::ParticleSystemRenderer);

namespace Platform {

namespace {
ParticleSystemRenderer::LiveBoundsOf s_liveBounds = nullptr;
}

void ParticleSystemRenderer::SetLiveBounds(LiveBoundsOf liveBounds) { s_liveBounds = liveBounds; }

Bounds ParticleSystemRenderer::GetBounds() const {
    // With no function installed, or an empty answer from it, the base renderer's bounds are used.
    if (s_liveBounds)
        if (auto live = s_liveBounds(*this)) return *live;
    return Renderer::GetBounds();
}

void ParticleSystemRenderer::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    v("reshadeInterval", reshadeInterval);
}

}  // namespace Platform
