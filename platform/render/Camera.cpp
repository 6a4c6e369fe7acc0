#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/render/Screen.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

VELKORIA_COMPONENT(Platform::Camera);

namespace Platform {

namespace {
std::vector<Camera*>& EnabledCameras() {
    static std::vector<Camera*> cams;
    return cams;
}
}  // namespace

const std::vector<Camera*>& Camera::AllCameras() { return EnabledCameras(); }

Camera* Camera::Main() {
    Camera* best = nullptr;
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
    if (std::find(cams.begin(), cams.end(), this) == cams.end()) cams.push_back(this);
}

void Camera::OnDisable() {
    auto& cams = EnabledCameras();
    cams.erase(std::remove(cams.begin(), cams.end(), this), cams.end());
}

Rect Camera::PixelRect() const {
    float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    return Rect(x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h);
}

float Camera::Aspect() const {
    Rect r = PixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    // camera space looks along +z, the engine's own convention
    Transform* t = GetTransform();
    Matrix4x4 camToWorld = TRS(t->Position(), t->Rotation(), Vector3(1.0f));
    return glm::inverse(camToWorld);
}

Matrix4x4 Camera::ProjectionMatrix() const {
    // left-handed clip space, z mapped to -1..1
    if (orthographic) {
        float h = orthographicSize, w = h * Aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(fieldOfView * Mathf::Deg2Rad, Aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector3 c = MultiplyPoint3x4(WorldToCameraMatrix(), world);
    Vector4 clip = ProjectionMatrix() * Vector4(c, 1.0f);
    float w = orthographic ? 1.0f : clip.w;
    if (w == 0.0f) w = 1e-6f;
    return Vector3((clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, c.z);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    float ndcX = v.x * 2.0f - 1.0f, ndcY = v.y * 2.0f - 1.0f;
    Vector3 c;
    if (orthographic) {
        float h = orthographicSize, w = h * Aspect();
        c = Vector3(ndcX * w, ndcY * h, v.z);
    } else {
        float tanHalf = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
        c = Vector3(ndcX * tanHalf * Aspect() * v.z, ndcY * tanHalf * v.z, v.z);
    }
    Transform* t = GetTransform();
    return t->Position() + t->Rotation() * c;
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    Rect r = PixelRect();
    return Vector3(r.x + v.x * r.width, r.y + v.y * r.height, v.z);
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    Rect r = PixelRect();
    return Vector3(r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Ray Camera::ViewportPointToRay(const Vector3& v) const {
    Vector3 nearP = ViewportToWorldPoint(Vector3(v.x, v.y, nearClipPlane));
    if (orthographic) return Ray(nearP, GetTransform()->Forward());
    Vector3 farP = ViewportToWorldPoint(Vector3(v.x, v.y, 1.0f + nearClipPlane));
    return Ray(GetTransform()->Position(), farP - GetTransform()->Position());
}

Ray Camera::ScreenPointToRay(const Vector3& s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

}  // namespace Platform
