/*
 * Draws a laser between two points and fades it, in one variant with a line renderer and in the
 * other by scaling a mesh. Cast places the beam and resets its width and elapsed time; FadeOut
 * then advances width, time and alpha through the shared FadeStep and writes the results to the
 * renderer or transform. Cast has to come first, because FadeOut carries on from the values it
 * finds.
 */
#include "encounters/weapons/beam/BeamEffects.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

VELKORIA_COMPONENT(Zephon::Graphics::Weapons::LineBeamEffect);
VELKORIA_COMPONENT(Zephon::Graphics::Weapons::MeshBeamEffect);

namespace Zephon::Graphics::Weapons {

void AbstractBeamEffect::Fields(Platform::FieldVisitor& v) {
    v("_beginLaserSize", _beginLaserSize);
    v("_fadeSpeed", _fadeSpeed);
    v("_enlargeSpeed", _enlargeSpeed);
    v("_beginTintAlpha", _beginTintAlpha);
    v("_tintColor", _tintColor);
    v("_normalizeUV", _normalizeUV);
    v("_normalizeUVLength", _normalizeUVLength);
}

void AbstractBeamEffect::FadeStep() {
    float dt = Platform::Time::DeltaTime();
    _time += dt;
    // Alpha is worked out from the total time, while the width below is summed step by step. From
    // 0.5 at a fade speed of 1, alpha is 0.3 after 0.2 s and reaches 0 after 0.5 s.
    _alpha = _beginTintAlpha - _time * _fadeSpeed;
    _laserSize += _enlargeSpeed * dt;
}

void AbstractBeamEffect::RepeatTexture(Platform::Renderer* renderer, const Platform::Vector3& begin,
                                       const Platform::Vector3& end) const {
    // A length of 0 would divide by zero below, so it leaves the texture scale as it is.
    if (!_normalizeUV || !renderer || _normalizeUVLength == 0.0f) return;
    auto material = renderer->GetMaterial();
    if (!material) return;
    // A beam 6 units long with a repeat length of 2 gets an x scale of 3; y keeps the material's
    // own value.
    material->SetMainTextureScale(
        {Platform::Magnitude(end - begin) / _normalizeUVLength, material->MainTextureScale().y});
}

void AbstractBeamEffect::Tint(Platform::Renderer* renderer, float alpha) const {
    if (!renderer) return;
    // The alpha of _tintColor is not used: the caller's alpha takes its place.
    if (auto material = renderer->GetMaterial())
        material->SetColor(c_tintColor, Platform::Color(_tintColor.r, _tintColor.g, _tintColor.b, alpha));
}

// A line renderer refuses negative widths; a fade that enlarges by a negative speed ends at 0.
static void SetLineWidth(Platform::LineRenderer* line, float width) {
    if (line) line->SetWidth(std::max(0.0f, width), std::max(0.0f, width));
}

void LineBeamEffect::Cast(const Platform::Vector3& beginPoint, const Platform::Vector3& endPoint) {
    // The line may be missing: each helper called here checks for null, so the cast then just
    // resets the state.
    auto* line = GetComponent<Platform::LineRenderer>();
    SetPosition(beginPoint, endPoint);
    RepeatTexture(line, beginPoint, endPoint);
    _laserSize = _beginLaserSize;
    SetLineWidth(line, _laserSize);
    Tint(line, _beginTintAlpha);
    _time = 0.0f;
}

void LineBeamEffect::SetPosition(const Platform::Vector3& beginPoint, const Platform::Vector3& endPoint) {
    auto* line = GetComponent<Platform::LineRenderer>();
    if (!line) return;
    // Both indices written below must exist. A line that already has more points keeps them.
    if (line->PositionCount() < 2) line->SetPositionCount(2);
    line->SetPosition(0, beginPoint);
    line->SetPosition(1, endPoint);
}

void LineBeamEffect::FadeOut() {
    FadeStep();
    auto* line = GetComponent<Platform::LineRenderer>();
    // _laserSize itself may fall below 0 with a negative enlarge speed; the clamp applies only to
    // the width drawn.
    SetLineWidth(line, _laserSize);
    Tint(line, _alpha);
}

void MeshBeamEffect::ApplyWidth() {
    Platform::Transform* t = GetTransform();
    // z holds the length set by SetPosition and must be kept here, just as SetPosition keeps the x
    // and y set by this method.
    t->SetLocalScale({_laserSize, _laserSize, t->LocalScale().z});
}

void MeshBeamEffect::Cast(const Platform::Vector3& beginPoint, const Platform::Vector3& endPoint) {
    SetPosition(beginPoint, endPoint);
    RepeatTexture(GetComponent<Platform::Renderer>(), beginPoint, endPoint);
    _laserSize = _beginLaserSize;
    ApplyWidth();
    _time = 0.0f;
}

void MeshBeamEffect::SetPosition(const Platform::Vector3& beginPoint, const Platform::Vector3& endPoint) {
    Platform::Transform* t = GetTransform();
    t->SetPosition(beginPoint);
    Platform::Vector3 scale = t->LocalScale();
    // The distance goes in unconverted, so the mesh matches the beam if it is 1 unit long along z
    // and its parents are unscaled: 6 units between the points give a z scale of 6.
    t->SetLocalScale({scale.x, scale.y, Platform::Magnitude(endPoint - beginPoint)});
}

void MeshBeamEffect::FadeOut() {
    FadeStep();
    ApplyWidth();
    Tint(GetComponent<Platform::Renderer>(), _alpha);
}

}  // namespace Zephon::Graphics::Weapons
