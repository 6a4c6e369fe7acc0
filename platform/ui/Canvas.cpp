/*
 * Lays out canvas elements, scales them to the screen and answers group and canvas queries.
 * Frame() resolves an element by recursing through its parents up to the root canvas, whose Size()
 * is its pixel area divided by the scale factor, or its sizeDelta in world space. ScreenToCanvas()
 * and CanvasToScreen() then link canvas space to pixels. Enabled canvases stand in one
 * process-wide list, from which the drawing order is rebuilt at each request. Frames are kept only
 * while a LayoutPass lives, so nothing may change the layout during one.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/SceneObject.h"
#include "platform/scene/AnimationBindings.h"
#include "platform/core/CameraView.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Application.h"
#include "platform/math/ProcessState.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/ui/Graphic.h"

namespace Platform::UI {

namespace {

// Holds plain pointers without owning them: OnEnable() adds a canvas, OnDisable() and OnDestroy()
// take it out. The local static is built at first use, so callers do not depend on the order of
// static initialisation.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> s_all;
    return s_all;
}

// glm stores columns, so m[2] is the third column, which carries the translation.
glm::mat3 Translate(Vector2 t) {
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(t, 1.0f);
    return m;
}

// The columns are where the x and y axes end up: at 90 degrees x turns to (0, 1),
// counter-clockwise with y up.
glm::mat3 Rotate(float degrees) {
    const float r = degrees * Math::Deg2Rad, c = std::cos(r), s = std::sin(r);
    glm::mat3 m(1.0f);
    m[0] = glm::vec3(c, s, 0.0f);
    m[1] = glm::vec3(-s, c, 0.0f);
    return m;
}

// The project's resolution together with the content path it was read for; a different path makes
// it stale.
struct Reference {
    std::string contentPath;
    bool read = false;
    Vector2 resolution{1920.0f, 1080.0f};
};
Reference& Ref_() {
    static Reference s_ref;
    return s_ref;
}
VELKORIA_PROCESS_STATE("Platform.UI.Canvas", [] { Ref_() = Reference{}; });

}  // namespace

// ---- RectTransform

void RectTransform::Fields(FieldVisitor& v) {
    v("anchorMin", anchorMin);
    v("anchorMax", anchorMax);
    v("anchoredPosition", anchoredPosition);
    v("sizeDelta", sizeDelta);
    v("pivot", pivot);
    v("rotation", rotation);
}

void RectTransform::Stretch() {
    anchorMin = Vector2(0.0f);
    anchorMax = Vector2(1.0f);
    anchoredPosition = Vector2(0.0f);
    sizeDelta = Vector2(0.0f);
}

// The search starts at the element's own object and passes over nested canvases, since only a root
// canvas defines canvas space.
Canvas* RectTransform::GetCanvas() const {
    for (SceneObject* o = GetSceneObject(); o; o = o->ParentObject())
        if (auto* c = o->GetComponent<Canvas>(); c && c->IsRootCanvas()) return c;
    return nullptr;
}

// Looks at the direct parent only. If that has no RectTransform, Frame() falls back to a default
// Rect and the identity matrix instead of searching higher.
RectTransform* RectTransform::ParentRect() const {
    SceneObject* p = GetSceneObject() ? GetSceneObject()->ParentObject() : nullptr;
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

namespace {
// The id of the running pass, 0 when there is none, and the last id given out. Ids only grow, so a
// frame kept in an earlier pass does not match a later one.
uint64_t s_layoutPass = 0, s_lastPass = 0;
}

// A nested pass keeps the outer one's id and leaves it set when it ends, so frames already worked
// out stay usable until the outermost pass is over.
RectTransform::LayoutPass::LayoutPass() : _outer(s_layoutPass == 0) {
    if (_outer) s_layoutPass = ++s_lastPass;
}
RectTransform::LayoutPass::~LayoutPass() {
    if (_outer) s_layoutPass = 0;
}

// The rect ignores rotation, while the matrix carries it. With a parent rect of 400 x 200 at the
// origin, both anchors and the pivot at 0.5, position (10, 0) and size delta (100, 50), the
// anchors meet at (200, 100), the pivot lands at (210, 100) and the rect starts at (160, 75).
void RectTransform::Frame(Rect& rect, glm::mat3& toCanvas) const {
    if (s_layoutPass && _cachePass == s_layoutPass) {
        rect = _cachedRect;
        toCanvas = _cachedMatrix;
        return;
    }
    // A root canvas ends the recursion: its rect starts at the origin, and its own anchors,
    // anchored position and rotation play no part.
    if (auto* c = GetComponent<Canvas>(); c && c->IsRootCanvas()) {
        const Vector2 size = c->Size();
        rect = Rect(0.0f, 0.0f, size.x, size.y);
        toCanvas = Translate(size * pivot);
    } else {
        Rect pr;
        glm::mat3 pm(1.0f);
        if (RectTransform* parent = ParentRect()) {
            parent->Frame(pr, pm);
            // The parent's matrix expects points relative to its pivot, but the child's pivot is
            // worked out in unrotated canvas coordinates. Taking off the parent's pivot position
            // first keeps that offset from counting twice and makes the child turn about the
            // parent's pivot.
            pm = pm * Translate(-(pr.Position() + pr.Size() * parent->pivot));
        }
        const Vector2 amin = pr.Position() + anchorMin * pr.Size();
        const Vector2 amax = pr.Position() + anchorMax * pr.Size();
        // The size delta is added to the span between the anchors: anchors at 0 and 1 in a parent
        // 400 wide with a delta of -20 give 380.
        const Vector2 size = (amax - amin) + sizeDelta;
        const Vector2 pivotAt = amin + (amax - amin) * pivot + anchoredPosition;
        const Vector2 min = pivotAt - size * pivot;
        rect = Rect(min.x, min.y, size.x, size.y);
        toCanvas = pm * Translate(pivotAt) * Rotate(rotation);
    }
    if (s_layoutPass) {
        _cachePass = s_layoutPass;
        _cachedRect = rect;
        _cachedMatrix = toCanvas;
    }
}

Rect RectTransform::CanvasRect() const {
    Rect r;
    glm::mat3 m;
    Frame(r, m);
    return r;
}

// A rect of 100 x 50 with its pivot in the middle becomes (-50, -25, 100, 50), the space
// LocalToCanvas() takes its points in.
Rect RectTransform::GetRect() const {
    Rect r = CanvasRect();
    return Rect(-pivot.x * r.width, -pivot.y * r.height, r.width, r.height);
}

glm::mat3 RectTransform::LocalToCanvas() const {
    Rect r;
    glm::mat3 m;
    Frame(r, m);
    return m;
}

// Moving the point back through the inverse matrix undoes all rotations, so a plain comparison
// with the unrotated rect is enough. Points on the edge count as inside.
bool RectTransform::ContainsCanvasPoint(Vector2 p) const {
    const glm::mat3 inv = glm::inverse(LocalToCanvas());
    const Vector2 local = Apply(inv, p);
    const Rect r = GetRect();
    return local.x >= r.x && local.x <= r.xMax() && local.y >= r.y && local.y <= r.yMax();
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = GetRect();
    const glm::mat3 m = LocalToCanvas();
    const Vector2 local[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    std::array<Vector3, 4> out{};
    Canvas* canvas = GetCanvas();
    for (int i = 0; i < 4; ++i) {
        Vector2 c = Apply(m, local[i]);
        // Without a root canvas above there is no mapping to screen or world, so the corners stay
        // in layout coordinates.
        if (!canvas) {
            out[static_cast<size_t>(i)] = Vector3(c, 0.0f);
        } else if (canvas->EffectiveRenderMode() == RenderMode::ScreenSpaceOverlay) {
            out[static_cast<size_t>(i)] = Vector3(canvas->CanvasToScreen(c), 0.0f);
        } else {
            out[static_cast<size_t>(i)] = MultiplyPoint3x4(canvas->CanvasToWorld(), Vector3(c, 0.0f));
        }
    }
    return out;
}

// ---- CanvasScaler

void CanvasScaler::Fields(FieldVisitor& v) {
    v("uiScaleMode", uiScaleMode);
    v("scaleFactor", scaleFactor);
    v("referenceResolution", referenceResolution);
    v("matchWidthOrHeight", matchWidthOrHeight);
}

Vector2 CanvasScaler::ProjectReferenceResolution() {
    Reference& r = Ref_();
    if (!r.read || r.contentPath != Application::ContentPath()) {
        r = Reference{};
        // Marked as read before the file is tried, so a missing or faulty file leaves 1920 x 1080
        // in place and is not opened again at every scale query.
        r.read = true;
        r.contentPath = Application::ContentPath();
        Json doc;
        const std::string file = r.contentPath + "/project.json";
        std::string text, parseError;
        // A missing or broken file is the project settings' to report, once.
        if (ReadFile(file, text) && ParseJsonText(text, doc, parseError) && doc.is_object() &&
            doc.contains("referenceResolution")) {
            Vector2 v;
            // ScaleFor() divides by both numbers and takes logarithms, so zero or negative values
            // are refused.
            if (ReadVector(doc["referenceResolution"], &v.x, 2) && v.x > 0.0f && v.y > 0.0f) r.resolution = v;
            else Debug::LogError(file + ": 'referenceResolution' must be two positive numbers");
        }
    }
    return r.resolution;
}

float CanvasScaler::ScaleFor(Vector2 screen) const {
    // Canvas::Size() divides by this factor, so one that is zero, negative or not finite is
    // replaced by 1.
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0.0f && std::isfinite(scaleFactor) ? scaleFactor : 1.0f;
    Vector2 ref = referenceResolution.x > 0.0f && referenceResolution.y > 0.0f ? referenceResolution : ProjectReferenceResolution();
    if (screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
    // Blending logarithms treats doubling and halving as equal opposites: against 1920 x 1080, a
    // screen of 3840 x 540 gives logs of 1 and -1, and a match of 0.5 gives 2^0 = 1. A plain
    // average of the factors 2 and 0.5 would give 1.25.
    const float logW = std::log2(screen.x / ref.x), logH = std::log2(screen.y / ref.y);
    const float match = Math::Clamp01(matchWidthOrHeight);
    return std::exp2(logW + (logH - logW) * match);
}

// ---- Canvas

void Canvas::Fields(FieldVisitor& v) {
    v("renderMode", renderMode);
    v("worldCamera", worldCamera);
    v("planeDistance", planeDistance);
    v("sortingOrder", sortingOrder);
}

void Canvas::Awake() {
    // A canvas is laid out by rect transforms; one is added when the content gave none.
    if (!GetComponent<RectTransform>()) GetSceneObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    auto& all = Registry();
    // The search keeps a canvas from being listed twice if it is enabled again while still in the
    // list.
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}
void Canvas::OnDisable() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}
// Removing a canvas that is no longer listed does nothing, so this may follow OnDisable(); it
// keeps a dead pointer from staying in the list.
void Canvas::OnDestroy() { OnDisable(); }

const std::vector<Canvas*>& Canvas::AllCanvases() { return Registry(); }

// Returns one shared vector that the next call refills, so a caller that reorders it or holds on
// to it needs its own copy.
const std::vector<Canvas*>& Canvas::RootCanvasesInOrder() {
    static std::vector<Canvas*> order;
    order.clear();
    for (Canvas* c : Registry())
        if (c->IsAlive() && c->IsActiveAndEnabled() && c->IsRootCanvas()) order.push_back(c);
    std::stable_sort(order.begin(), order.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->CreationOrder() < b->CreationOrder();
    });
    return order;
}

// Any Canvas component on an ancestor counts, enabled or not, so switching off an outer canvas
// does not turn a nested one into a root.
bool Canvas::IsRootCanvas() const {
    for (SceneObject* o = GetSceneObject()->ParentObject(); o; o = o->ParentObject())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

// When this returns ScreenSpaceCamera, worldCamera is set; the code below relies on that when it
// dereferences it.
RenderMode Canvas::EffectiveRenderMode() const {
    if (renderMode == RenderMode::ScreenSpaceCamera && !worldCamera) return RenderMode::ScreenSpaceOverlay;
    return renderMode;
}

Rect Canvas::PixelArea() const {
    switch (EffectiveRenderMode()) {
        case RenderMode::ScreenSpaceCamera: return worldCamera->PixelRect();
        // World space has no pixels of its own, so the size in canvas units stands in, in line
        // with its scale factor of 1.
        case RenderMode::WorldSpace: {
            Vector2 s = Size();
            return Rect(0.0f, 0.0f, s.x, s.y);
        }
        default: return Rect(0.0f, 0.0f, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    }
}

float Canvas::ScaleFactor() const {
    if (EffectiveRenderMode() == RenderMode::WorldSpace) return 1.0f;
    const Rect area = EffectiveRenderMode() == RenderMode::ScreenSpaceCamera
                          ? worldCamera->PixelRect()
                          : Rect(0.0f, 0.0f, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    auto* scaler = GetComponent<CanvasScaler>();
    return scaler && scaler->Enabled() ? scaler->ScaleFor(area.Size()) : 1.0f;
}

// PixelArea() calls this for world space, and this calls PixelArea() for the other modes; the
// early return here keeps the two from calling each other endlessly. A 2560 x 1440 screen matched
// by width to 1920 x 1080 has a factor of 1.333 and a size of 1920 x 1080.
Vector2 Canvas::Size() const {
    if (EffectiveRenderMode() == RenderMode::WorldSpace) {
        auto* rt = GetComponent<RectTransform>();
        return rt ? rt->sizeDelta : Vector2(100.0f);
    }
    return PixelArea().Size() / ScaleFactor();
}

Matrix4x4 Canvas::CanvasToWorld() const {
    if (EffectiveRenderMode() == RenderMode::ScreenSpaceCamera) {
        // The plane at planeDistance filling the camera's view: canvas units to world along it.
        const CameraView& cam = *worldCamera;
        const Rect area = PixelArea();
        const float s = ScaleFactor();
        const Vector3 o = cam.ScreenToWorldPoint(Vector3(area.x, area.y, planeDistance));
        // A step of s pixels is one canvas unit, so the differences from the origin are the world
        // vectors of one unit along x and y, and the matrix includes the scale.
        const Vector3 x = cam.ScreenToWorldPoint(Vector3(area.x + s, area.y, planeDistance)) - o;
        const Vector3 y = cam.ScreenToWorldPoint(Vector3(area.x, area.y + s, planeDistance)) - o;
        Matrix4x4 m(1.0f);
        m[0] = Vector4(x, 0.0f);
        m[1] = Vector4(y, 0.0f);
        m[2] = Vector4(cam.GetTransform()->Forward(), 0.0f);
        m[3] = Vector4(o, 1.0f);
        return m;
    }
    auto* rt = GetComponent<RectTransform>();
    const Vector2 size = Size();
    const Vector2 pivot = rt ? rt->pivot : Vector2(0.5f);
    Matrix4x4 shift(1.0f);
    // Canvas space starts at the bottom left corner while the transform sits at the pivot: with
    // size 100 x 100 and pivot 0.5, canvas point (50, 50) falls on the transform's position.
    shift[3] = Vector4(-pivot.x * size.x, -pivot.y * size.y, 0.0f, 1.0f);
    return GetTransform()->LocalToWorldMatrix() * shift;
}

bool Canvas::ScreenToCanvas(Vector2 screen, Vector2& out) const {
    const RenderMode mode = EffectiveRenderMode();
    if (mode != RenderMode::WorldSpace) {
        const Rect area = PixelArea();
        out = (screen - area.Position()) / ScaleFactor();
        return true;
    }
    CameraView* cam = worldCamera ? worldCamera.Get() : CameraView::Main();
    if (!cam) return false;
    const Ray ray = cam->ScreenPointToRay(Vector3(screen, 0.0f));
    const Matrix4x4 inv = glm::inverse(CanvasToWorld());
    // In canvas space the canvas is the plane z = 0, so the hit lies where o.z + d.z * t is 0:
    // from z -5 with a direction of 0.5, t is 10. A ray nearly parallel to the plane is refused
    // before the division, and a negative t means the plane lies behind the ray's origin.
    const Vector3 o = MultiplyPoint3x4(inv, ray.origin), d = MultiplyVector(inv, ray.direction);
    if (std::abs(d.z) < 1e-9f) return false;
    const float t = -o.z / d.z;
    if (t < 0.0f) return false;
    out = Vector2(o.x + d.x * t, o.y + d.y * t);
    return true;
}

Vector2 Canvas::CanvasToScreen(Vector2 p) const {
    if (EffectiveRenderMode() == RenderMode::WorldSpace) {
        CameraView* cam = worldCamera ? worldCamera.Get() : CameraView::Main();
        // With no camera to project through, the point is returned unchanged.
        if (!cam) return p;
        const Vector3 s = cam->WorldToScreenPoint(MultiplyPoint3x4(CanvasToWorld(), Vector3(p, 0.0f)));
        return Vector2(s.x, s.y);
    }
    return PixelArea().Position() + p * ScaleFactor();
}

void Canvas::CollectGraphics(std::vector<Graphic*>& out) const {
    // Cleared before the activity check, so an inactive canvas yields an empty list and not the
    // caller's previous contents.
    out.clear();
    const SceneObject* root = GetSceneObject();
    if (!root->ActiveInHierarchy()) return;
    root->Walk(false, [&](const SceneObject& o) {
        for (auto& c : o.Components())
            if (c->IsAlive())
                if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->Enabled()) out.push_back(g);
        return true;
    });
}

// ---- CanvasGroup

void CanvasGroup::Fields(FieldVisitor& v) {
    v("alpha", alpha);
    v("interactable", interactable);
    v("blocksRaycasts", blocksRaycasts);
    v("ignoreParentGroups", ignoreParentGroups);
}

// Visits enabled groups from the object upwards until f returns false. A group with
// ignoreParentGroups is still applied itself, but ends the walk there.
template <class F> static void ForGroups(const SceneObject& object, F&& f) {
    for (const SceneObject* o = &object; o; o = o->ParentObject())
        for (auto& c : o->Components())
            if (auto* g = dynamic_cast<CanvasGroup*>(c.get()); g && g->IsAlive() && g->Enabled()) {
                if (!f(*g) || g->ignoreParentGroups) return;
            }
}

// Each alpha is clamped before multiplying, so two nested groups at 0.5 give 0.25 and a value
// above 1 cannot brighten what another group dims.
float CanvasGroup::AlphaFor(const SceneObject& object) {
    float a = 1.0f;
    ForGroups(object, [&](const CanvasGroup& g) {
        a *= Math::Clamp01(g.alpha);
        return true;
    });
    return a;
}

bool CanvasGroup::InteractableFor(const SceneObject& object) {
    bool yes = true;
    // The assignment is also the return value: the first group that says no stops the walk and its
    // answer stands. With no group at all the answer is yes.
    ForGroups(object, [&](const CanvasGroup& g) { return (yes = g.interactable); });
    return yes;
}

bool CanvasGroup::BlocksRaycastsFor(const SceneObject& object) {
    bool yes = true;
    ForGroups(object, [&](const CanvasGroup& g) { return (yes = g.blocksRaycasts); });
    return yes;
}

namespace {
// Runs during static initialisation and makes alpha the one property animation can set on a group;
// other names get an empty setter. The setter's static_cast relies on the type test registered
// beside it.
const bool s_groupBinding = [] {
    AnimationBindings::Register(
        "CanvasGroup", [](const Component& c) { return dynamic_cast<const CanvasGroup*>(&c) != nullptr; },
        [](std::string_view property) -> AnimationBindings::Setter {
            if (property != "alpha") return {};
            return [](Component& c, float v) { static_cast<CanvasGroup&>(c).alpha = v; };
        });
    return true;
}();
}  // namespace

}  // namespace Platform::UI

VELKORIA_COMPONENT(Platform::UI::RectTransform);
VELKORIA_COMPONENT(Platform::UI::CanvasScaler);
VELKORIA_COMPONENT(Platform::UI::Canvas);
VELKORIA_COMPONENT(Platform::UI::CanvasGroup);
