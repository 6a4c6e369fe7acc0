/*
 * Keeps the process-wide list of enabled cameras, derives matrices and coordinate conversions from
 * their fields, and runs the frame's render pass through callbacks held in one shared View.
 * PixelRect feeds Aspect, which feeds ProjectionMatrix; WorldToCameraMatrix supplies the other
 * half of the world and viewport conversions. Matrices are rebuilt on each call, so a moved
 * transform or changed field takes effect at once. Install adds RenderFrame to the engine's render
 * phase, and pixels appear only once SetView has supplied a draw callback.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/DebugLines.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/RenderTarget.h"
#include "platform/runtime/Screen.h"
#include "platform/math/WorldBounds.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

VELKORIA_COMPONENT(Platform::Camera);

namespace Platform {

namespace {
// Non-owning pointers in the order of enabling, not of depth; OnEnable and OnDisable keep the list
// current.
std::vector<Camera*>& EnabledCameras() {
    static std::vector<Camera*> cams;
    return cams;
}

void CallOnObject(SceneObject* o, void (Behaviour::*hook)()) {
    if (!o) return;
    // By index: a hook may add components.
    for (size_t i = 0; i < o->Components().size(); ++i) {
        // Fetched anew each round, since an added component may have moved the container's
        // storage.
        Component* c = o->Components()[i].get();
        if (!c->IsAlive() || !c->IsBehaviour()) continue;
        auto* b = static_cast<Behaviour*>(c);
        if (b->IsActiveAndEnabled()) Guard([b, hook] { (b->*hook)(); }, b);
    }
}
}  // namespace

const std::vector<Camera*>& Camera::AllCameras() { return EnabledCameras(); }

Camera* Camera::Main() {
    Camera* best = nullptr;
    // Ties go to the lowest creation order, so disabling and re-enabling a camera does not change
    // the main one. Null when no enabled camera has the tag.
    for (Camera* c : EnabledCameras())
        if (c->CompareTag("MainCamera") && (!best || c->CreationOrder() < best->CreationOrder())) best = c;
    return best;
}

void Camera::Fields(FieldVisitor& v) {
    v("fieldOfView", fieldOfView);
    v("nearClipPlane", nearClipPlane);
    v("farClipPlane", farClipPlane);
    v("rect", rect);
    v("depth", depth);
    v("orthographic", orthographic);
    v("orthographicSize", orthographicSize);
    v("cullingMask", cullingMask);
    v("clearFlags", clearFlags);
    v("backgroundColor", backgroundColor);
}

void Camera::OnEnable() {
    auto& cams = EnabledCameras();
    // A camera listed twice would be rendered twice in a frame.
    if (std::find(cams.begin(), cams.end(), this) == cams.end()) cams.push_back(this);
}

void Camera::OnDisable() {
    auto& cams = EnabledCameras();
    cams.erase(std::remove(cams.begin(), cams.end(), this), cams.end());
}

Rect Camera::PixelRect() const {
    float w = static_cast<float>(targetTexture ? targetTexture->Width() : Screen::Width());
    float h = static_cast<float>(targetTexture ? targetTexture->Height() : Screen::Height());
    // NaN edges count as 0, as the renderer takes them.
    auto edge = [](float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; };
    float x0 = edge(rect.x), y0 = edge(rect.y);
    // The edges are clamped, not the size: x 0.75 with width 0.5 on an 800 pixel target gives
    // edges 0.75 and 1, so 200 pixels starting at 600. The outer max turns a negative width or
    // height into an empty viewport.
    float x1 = std::max(x0, edge(rect.x + rect.width)), y1 = std::max(y0, edge(rect.y + rect.height));
    return Rect(x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h);
}

float Camera::Aspect() const {
    if (_aspect) return *_aspect;
    Rect r = PixelRect();
    // An empty viewport gives 1, so nothing divides by zero and the projection stays usable.
    return r.height > 0 && r.width > 0 ? r.width / r.height : 1.0f;
}

void Camera::SetAspect(float aspect) {
    // A zero, negative or endless aspect would make the projection meaningless.
    if (!(aspect > 0.0f) || !std::isfinite(aspect)) {
        // NaN lands here too, as it fails the comparison with 0. The aspect used before stays in
        // force.
        Debug::LogError("Camera.aspect: " + FormatFloat(aspect) + " is no usable aspect");
        return;
    }
    _aspect = aspect;
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    // camera space looks along +z, the engine's own convention
    Transform* t = GetTransform();
    // The scale is left at 1 so that a scaled object does not stretch its camera's view.
    Matrix4x4 camToWorld = TRS(t->Position(), t->Rotation(), Vector3(1.0f));
    return glm::inverse(camToWorld);
}

Matrix4x4 Camera::ProjectionMatrix() const {
    if (_projection) return *_projection;
    // left-handed clip space, z mapped to -1..1
    if (orthographic) {
        // orthographicSize is half the height: size 5 at aspect 2 shows 20 by 10 world units.
        float h = orthographicSize, w = h * Aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(fieldOfView * Math::Deg2Rad, Aspect(), nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::ViewProjectionMatrix() const {
    // Multiplied in doubles and rounded once at the end, which loses less precision when the
    // camera is far from the origin.
    return Matrix4x4(glm::dmat4(ProjectionMatrix()) * glm::dmat4(WorldToCameraMatrix()));
}

bool Camera::BeyondCullDistance(const Bounds& b, int layer) const {
    if (layer < 0 || layer >= 32) return false;
    float distance = layerCullDistances[static_cast<size_t>(layer)];
    // Zero, negative and NaN distances all mean the layer has no limit of its own.
    if (!(distance > 0.0f)) return false;
    Transform* t = GetTransform();
    float along = Dot(b.center - t->Position(), t->Forward());
    // The length of the extents is the radius of a sphere around the box, so a box is culled only
    // when wholly beyond, whatever its orientation. Extents (3, 4, 0) give 5: centred 100 ahead,
    // the box goes once the distance is below 95.
    return along - Magnitude(b.extents) > distance;
}

bool Camera::CanSee(const Bounds& b, int layer, const Matrix4x4& viewProjection) const {
    if (!cullingMask.Contains(layer)) return false;
    // NaN boxes show nowhere.
    if (!std::isfinite(b.center.x + b.center.y + b.center.z + b.extents.x + b.extents.y + b.extents.z)) return false;
    return !BeyondCullDistance(b, layer) && !OutsideFrustum(viewProjection, b);
}

// Builds the matrix on each call; to test many boxes, compute it once and use the other overload.
bool Camera::CanSee(const Bounds& b, int layer) const { return CanSee(b, layer, ViewProjectionMatrix()); }

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector3 c = MultiplyPoint3x4(WorldToCameraMatrix(), world);
    Vector4 clip = ProjectionMatrix() * Vector4(c, 1.0f);
    float w = clip.w;
    // With a perspective projection w is 0 for points in the camera's own plane; the tiny value
    // avoids a division by zero.
    if (w == 0.0f) w = 1e-6f;
    // Maps -1..1 to 0..1. z is the camera-space depth, not the clip depth, which is what
    // ViewportToWorldPoint expects back.
    return Vector3((clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, c.z);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    // Back through the projection: the camera-space line of this viewport point, cut at depth v.z.
    glm::dmat4 inv = glm::inverse(glm::dmat4(ProjectionMatrix()));
    double ndcX = v.x * 2.0 - 1.0, ndcY = v.y * 2.0 - 1.0;
    // The same viewport point on the near plane (-1) and on the far plane (1).
    glm::dvec4 a = inv * glm::dvec4(ndcX, ndcY, -1.0, 1.0), b = inv * glm::dvec4(ndcX, ndcY, 1.0, 1.0);
    glm::dvec3 pa = glm::dvec3(a) / a.w, pb = glm::dvec3(b) / b.w;
    double dz = pb.z - pa.z;
    // With planes at 1 and 101, depth 51 gives t = 0.5. Depths outside the planes extrapolate
    // along the same line.
    double t = dz != 0.0 ? (v.z - pa.z) / dz : 0.0;
    Vector3 c(pa + (pb - pa) * t);
    Transform* tr = GetTransform();
    return tr->Position() + tr->Rotation() * c;
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    Rect r = PixelRect();
    return Vector3(r.x + v.x * r.width, r.y + v.y * r.height, v.z);
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    Rect r = PixelRect();
    // An empty viewport has no inverse mapping, so its coordinates become 0.
    return Vector3(r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Ray Camera::ViewportPointToRay(const Vector3& v) const {
    Vector3 nearP = ViewportToWorldPoint(Vector3(v.x, v.y, nearClipPlane));
    // Orthographic rays run parallel and start on the near plane; perspective rays start at the
    // camera itself.
    if (orthographic) return Ray(nearP, GetTransform()->Forward());
    // Only the direction matters here, so one unit past the near plane is far enough.
    Vector3 farP = ViewportToWorldPoint(Vector3(v.x, v.y, 1.0f + nearClipPlane));
    return Ray(GetTransform()->Position(), farP - GetTransform()->Position());
}

Ray Camera::ScreenPointToRay(const Vector3& s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

namespace {
Camera::View& ViewOf() {
    static Camera::View view;
    return view;
}
}  // namespace

void Camera::SetView(View view) { ViewOf() = view; }

void Camera::RenderWithHooks(bool drawPixels) {
    // The hooks run even when no pixels are drawn, so behaviours that count on them work without a
    // window.
    CallOnObject(GetSceneObject(), &Behaviour::OnPreRender);
    if (drawPixels) {
        // Held here: a hook may swap the target while we draw.
        std::shared_ptr<RenderTarget> target = targetTexture ? targetTexture : RenderTarget::ScreenBuffer();
        if (ViewOf().draw) ViewOf().draw(*this, *target);
    }
    CallOnObject(GetSceneObject(), &Behaviour::OnPostRender);
}

// Draws this camera alone: trails do not advance and one-frame debug lines stay for the frame's
// own pass.
void Camera::Render() { RenderWithHooks(true); }

void Camera::Install(Engine& engine) {
    engine.AddPhaseHook(EnginePhase::Render, [] { RenderFrame(); });
}

void Camera::RenderFrame() {
    static std::vector<Camera*> order;  // kept between frames: no allocation once warm
    // A copy, because a hook may enable or disable cameras during the loop. One enabled midway
    // waits for the next frame; one disabled midway is skipped by the check in the loop.
    order = EnabledCameras();
    std::sort(order.begin(), order.end(), [](const Camera* a, const Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        // Equal depths fall back to creation order, as std::sort alone would leave their order
        // unspecified.
        return a->CreationOrder() < b->CreationOrder();
    });
    if (ViewOf().frameStarted) ViewOf().frameStarted();
    TrailRenderer::AdvanceAll();
    // Asked once, so that all cameras of the frame get the same answer.
    const bool screen = ViewOf().hasScreen && ViewOf().hasScreen();
    for (Camera* cam : order)
        if (cam->IsAlive() && cam->IsActiveAndEnabled()) cam->RenderWithHooks(screen || cam->targetTexture != nullptr);
    // Must follow the last camera, or later cameras would miss the one-frame lines.
    DebugLines::EndFrame();
}

}  // namespace Platform
