/*
 * Draws pooled objects in the world and on the canvas: dots, stacks of shape cards, lines, texts
 * and sprites, and flashes the screen's edge overlays. A draw takes an object from the pool by
 * template name, places and colours it, and leaves later changes to Scheduler tasks. Dots, shapes
 * and lines are also tracked in _graphicsObjects, so that Clear can end them; texts and sprites go
 * back by timer or through the caller's handle. Tasks can outlive what they touch, so their steps
 * test the object first. The pool has to be set before the first draw.
 */
#include "presentation/onscreen/UIRendererBehaviour.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "foundation/stagecore/extensions/SceneObjectExtensions.h"
#include "foundation/stagecore/extensions/TransformExtensions.h"
#include "foundation/stagecore/math/MathfExtensions.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "platform/core/SceneObject.h"
#include "platform/media/ParticleSystem.h"
#include "platform/math/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "presentation/destruction/DisplacedTransform.h"
#include "presentation/effects/WobbleValue.h"
#include "presentation/onscreen/ITimedSprite.h"
#include "presentation/script/MainFollowerRig.h"

namespace Zephon::Graphics {

VELKORIA_COMPONENT(Zephon::Graphics::UIRendererBehaviour);

using ::Thornquill::StageCore::MathfExtensions;
using ::Thornquill::StageCore::SceneObjectExtensions;
using ::Thornquill::StageCore::TimeExtensions;
using ::Thornquill::StageCore::TransformExtensions;
using ::Thornquill::StageCore::Timers::Scheduler;
using ::Thornquill::StageCore::Timers::SchedulerTask;
using Platform::Color;
using Platform::Quaternion;
using Platform::Vector2;
using Platform::Vector3;

namespace {

constexpr float c_degreesToRadians = 0.017453292f;
// Seconds that a destroyed card or its plate stays out before it goes back to the pool.
constexpr float c_cardReleaseDelay = 0.2f;
// How far beside its target a shape stack sits, in units of the cards' scale factor: clear of the
// plate's half width and of the enemy's own outline.
constexpr float c_stackBesideTarget = 1.3f;

// Falls back to the follower rig's camera when no main camera is set. The result can still be
// null, and the helpers here then leave the rotation alone or return an unadjusted value.
Platform::Camera* MainCamera() {
    if (auto* camera = Platform::Camera::Main()) return camera;
    auto* rig = IMainFollowerRig::Instance();
    return rig ? rig->MainCamera() : nullptr;
}

// Front towards the camera: look at it, then turn about the own y axis.
void FaceCamera(Platform::Transform* t) {
    if (auto* camera = MainCamera()) {
        t->LookAt(camera->GetTransform()->Position());
        t->Rotate(Vector3(0.0f, 180.0f, 0.0f), Platform::Space::Self);
    }
}

// Copies the camera's rotation instead of aiming at its position, so that the cards of a stack and
// their plate stay parallel to each other wherever they stand.
void TakeCameraRotation(Platform::Transform* t) {
    if (auto* camera = MainCamera()) t->SetRotation(camera->GetTransform()->Rotation());
}

// Where a stack beside its target stands: to the side of the screen's centre, so that it never
// hides the enemy it marks and stays on screen.
Vector3 BesideTarget(Vector3 target, float scaleFactor) {
    Platform::Camera* camera = MainCamera();
    if (!camera) return target;
    // With a scale factor of 2 and a target at viewport x 0.7, the stack goes 1.3 * 2 = 2.6 units
    // to the left. At exactly 0.5 it goes to the right.
    const bool rightHalf = camera->WorldToViewportPoint(target).x > 0.5f;
    const Vector3 right = camera->GetTransform()->Right();
    return target + right * ((rightHalf ? -1.0f : 1.0f) * c_stackBesideTarget * scaleFactor);
}

// Giving an object back is allowed more than once: a handle, a timer and Clear may all reach the
// same reservation, and the later ones find it released. The pool is held by Ref because a delayed
// release may run after it is gone.
void ReleaseIfReserved(const Platform::Ref<UIRendererBehaviour::ObjectPool>& pool,
                       const UIRendererBehaviour::ReservedObjectPtr& reserved) {
    if (pool && reserved && !reserved->IsReleased()) pool->Release(reserved);
}

// True when there was no reservation, when it has been given back, or when its scene object no
// longer exists. Scheduled steps ask this before they touch Instance().
bool IsGone(const UIRendererBehaviour::ReservedObjectPtr& reserved) {
    return !reserved || reserved->IsReleased() || !reserved->Instance();
}

// A countdown label kept beyond the call: the component may go with its object.
struct Countdown {
    // Holds the label as a Component, since that is what a Ref can watch, and casts back to
    // ITimedSprite at each use. An object without a label leaves this empty, and the calls below
    // then do nothing.
    Platform::Ref<Platform::Component> component;
    explicit Countdown(Platform::SceneObject* object) {
        if (auto* timed = object ? object->GetComponent<ITimedSprite>() : nullptr)
            component = dynamic_cast<Platform::Component*>(timed);
    }
    ITimedSprite* Get() const { return dynamic_cast<ITimedSprite*>(component.Get()); }
    void SetTime(float t) const {
        if (auto* c = Get()) c->SetTime(t);
    }
    void HideTime() const {
        if (auto* c = Get()) c->HideTime();
    }
};

// The task's own handle, for a step that stops it.
struct TaskSlot {
    // Weak on purpose: the task's function holds the slot or the stack that contains it, so a
    // shared pointer back to the task would form a cycle that keeps both alive.
    std::weak_ptr<SchedulerTask> task;
    void Stop() const {
        if (auto t = task.lock()) t->Stop();
    }
};

void SetAlpha(Platform::Renderer* renderer, float alpha) {
    if (!renderer) return;
    auto material = renderer->GetMaterial();
    if (!material) return;
    Color c = material->GetColor();
    c.a = alpha;
    material->SetColor(c);
}

// A missing renderer or material counts as opaque.
float Alpha(Platform::Renderer* renderer) {
    auto material = renderer ? renderer->SharedMaterial() : nullptr;
    return material ? material->GetColor().a : 1.0f;
}

// Keeps red, green and blue, so that a blend from c to this result changes nothing but the alpha.
Color Transparent(Color c) {
    c.a = 0.0f;
    return c;
}

std::string ShapeName(::Thornquill::StageCore::Input::Shapes::ShapeKind shape) {
    return ::Thornquill::StageCore::Input::Shapes::ToString(shape);
}

}  // namespace

// The strings are the names the visitor sees; they do not follow when a member is renamed.
void UIRendererBehaviour::Fields(Platform::FieldVisitor& v) {
    v("_leftOverlay", _leftOverlay);
    v("_rightOverlay", _rightOverlay);
    v("_topOverlay", _topOverlay);
    v("_bottomOverlay", _bottomOverlay);
}

// Keeps the size on screen equal at any distance by taking a share of the view's extent there, 2 *
// d * tan(fov / 2). With a 60 degree view, d = 20 and baseScale 0.75, the extent is about 23.1 and
// the result 23.1 * 0.75 / 50, about 0.35. The callers here apply it once when they draw, so an
// object does not rescale if the camera moves later. Without a camera baseScale comes back as it
// is.
float UIRendererBehaviour::GetDistanceBasedScale(Vector3 targetTransformPosition, float baseScale) {
    Platform::Camera* camera = MainCamera();
    if (!camera) return baseScale;
    float d = Platform::Distance(camera->GetTransform()->Position(), targetTransformPosition);
    return 2.0f * d * std::tan(camera->fieldOfView * c_degreesToRadians / 2.0f) * baseScale / 50.0f;
}

// Finds the point that covers the same spot on screen but lies at depth 5: it projects the
// position, replaces the depth and projects back. Without a camera the position is returned
// unchanged, and without a transform the world origin.
Vector3 UIRendererBehaviour::GetTargetInCloseCameraSpace(const Platform::Transform* transform) {
    Platform::Camera* camera = MainCamera();
    if (!camera || !transform) return transform ? transform->Position() : Vector3(0.0f);
    Vector3 screen = camera->WorldToScreenPoint(transform->Position());
    screen.z = 5.0f;
    return camera->ScreenToWorldPoint(screen);
}

// The draws get their objects from the pool through this method. The result may be null and has to
// be tested; otherwise the caller must arrange for the release, by a handle or by a timer.
UIRendererBehaviour::ReservedObjectPtr UIRendererBehaviour::Take(const std::string& templateName) {
    // An unknown or exhausted pool draws nothing; the pool has told about exhaustion.
    if (!_objectPool || !_objectPool->Has(templateName)) {
        Platform::Debug::LogError("No pool holds " + templateName + "; nothing drawn");
        return nullptr;
    }
    auto reserved = _objectPool->Get(templateName);
    return IsGone(reserved) ? nullptr : reserved;
}

// Captures the pool and the reservation but not this renderer, so the action still works from a
// handle or task that outlives it.
std::function<void()> UIRendererBehaviour::ReleaseAction(const ReservedObjectPtr& reserved) const {
    Platform::Ref<ObjectPool> pool = _objectPool;
    return [pool, reserved] { ReleaseIfReserved(pool, reserved); };
}

// Compares by address and drops the list's share of the handle; it does not destroy it.
void UIRendererBehaviour::Untrack(const GraphicsObject* handle) {
    std::erase_if(_graphicsObjects, [handle](const GraphicsObjectPtr& h) { return h.get() == handle; });
}

// Places a marker and runs its countdown. With the timer on, one task updates the label and a
// second destroys the dot after dotDuration. With it off, the dot stays until its handle is
// destroyed, by the caller or by Clear.
UIRendererBehaviour::GraphicsObjectPtr UIRendererBehaviour::DrawDot(Vector3 position, float dotDuration,
                                                                    float outroTime, const std::string& dotTargetName,
                                                                    bool disableTimer,
                                                                    std::optional<Quaternion> rotation) {
    auto dot = Take(dotTargetName);
    // The caller gets an empty handle, not null, so it need not test the result.
    if (!dot) return std::make_shared<GraphicsObject>();
    auto handle = std::make_shared<GraphicsObject>(ReleaseAction(dot));
    _graphicsObjects.push_back(handle);

    Platform::Transform* t = dot->Instance()->GetTransform();
    t->SetLocalScale(Vector3(GetDistanceBasedScale(position, 0.75f)));
    t->SetPosition(position);
    FaceCamera(t);
    if (rotation) GetDisplacedTransform(t)->SetRotation(*rotation);

    Countdown countdown(dot->Instance());
    if (disableTimer)
        countdown.HideTime();
    else
        countdown.SetTime(dotDuration - outroTime);

    // The slot exists before the task so that the step can capture it; the task is filled in once
    // StartContinous has returned it.
    auto slot = std::make_shared<TaskSlot>();
    // With the timer off the task runs on without a practical end, and stops itself at the first
    // step that finds the dot gone.
    slot->task = Scheduler::Instance().StartContinous(
        disableTimer ? FLT_MAX : dotDuration,
        [dot, slot, countdown, disableTimer, dotDuration, outroTime](float progress) {
            if (IsGone(dot)) {
                slot->Stop();
                return;
            }
            // The label reaches zero outroTime before the dot goes. With 60 and 1, half way
            // through it shows 60 - 1 - 30 = 29; in the last second the difference is negative and
            // is held at 0.
            if (!disableTimer) countdown.SetTime(std::max(0.0f, dotDuration - outroTime - dotDuration * progress));
        },
        true);

    if (!disableTimer) {
        Platform::Ref<UIRendererBehaviour> self = this;
        // The timer must not keep the handle alive: if the caller and the list have both let go of
        // it, there is nothing left to do.
        std::weak_ptr<GraphicsObject> weak = handle;
        Scheduler::Instance().StartAfter(
            dotDuration,
            [self, weak] {
                auto h = weak.lock();
                if (!h) return;
                // The locked pointer h keeps the handle alive while Untrack takes it out of the
                // list. The dot is destroyed even when the renderer itself is gone.
                h->Destroy();
                if (self) self->Untrack(h.get());
            },
            true);
    }
    return handle;
}

namespace {

// One card of a stack, with its renderer looked up once because Step reads the alpha each time it
// runs.
struct ShapeCard {
    UIRendererBehaviour::ReservedObjectPtr reserved;
    Platform::Ref<Platform::Renderer> renderer;
};

// State shared by the stack's task and the destroy actions of its handles, which keep it alive
// through shared pointers. The front of shapeSprites is the current shape, and the order of the
// list is the order in which the shapes were asked for.
struct ShapeStack {
    // Seconds on the current card's clock. It starts at 0 for the first card and at minus
    // overlapDuration after a card has been destroyed.
    float shapeDrawnFor = 0.0f;
    std::vector<std::shared_ptr<ShapeCard>> shapeSprites;
    Vector3 targetPosition{0.0f};
    UIRendererBehaviour::ReservedObjectPtr background;
    float drawShapeFor = 0.0f;
    // True until a first card is destroyed; while it holds, the intro is added to the time.
    bool isFirstShape = true;
    bool disableTimer = false;
    Countdown backgroundTimedSprite{nullptr};
    float introDuration = 0.0f;
    float scaleFactor = 1.0f;
    float overlapDuration = 0.0f;
    TaskSlot drawShapeTask;

    void Step() {
        float dt = TimeExtensions::DeltaTime();
        shapeDrawnFor += dt;
        // Share of the remaining way covered in this step: at 0.02 seconds it is a tenth, so moves
        // start fast and ease out towards their goal.
        float factor = 5.0f * dt;
        if (!shapeSprites.empty() && !IsGone(background)) {
            Platform::Transform* bt = background->Instance()->GetTransform();
            // The plate's goal lies 0.1 beyond the front card's along world z, which keeps the two
            // from sharing a plane.
            bt->SetPosition(Platform::Lerp(bt->Position(), targetPosition + Vector3(0.0f, 0.0f, 0.1f), factor));
        }
        bool inIntro = false;
        float end = drawShapeFor;
        // For the first card the label is set to the full time; once the intro is over, the loop
        // below overwrites this with the running count.
        if (isFirstShape) {
            if (disableTimer)
                backgroundTimedSprite.HideTime();
            else
                backgroundTimedSprite.SetTime(drawShapeFor);
            inIntro = shapeDrawnFor < introDuration;
            end = drawShapeFor + introDuration;
        }
        float offset = 0.0f;
        // Cards past the third are not touched here: they keep the zero alpha from DrawShapes and
        // wait at the target until they move up in the list.
        size_t shown = std::min<size_t>(3, shapeSprites.size());
        for (size_t i = 0; i < shown; ++i) {
            // Gives 1/2, 1/3 and 1/6 for the three places. A fourth would come out at 0, so this
            // goes together with the limit of three.
            float s = 0.5f - static_cast<float>(i) / 6.0f;
            ShapeCard& card = *shapeSprites[i];
            if (!IsGone(card.reserved)) {
                Platform::Transform* ct = card.reserved->Instance()->GetTransform();
                ct->SetLocalScale(Platform::Lerp(ct->LocalScale(), Vector3(s * scaleFactor), factor));
                Vector3 goal = targetPosition + Vector3(0.0f, offset, 0.1f * static_cast<float>(i));
                ct->SetPosition(Platform::Lerp(ct->Position(), goal, factor));
            }
            // Only the front card drives the label. With 3 seconds to draw and a 0.5 intro, end is
            // 3.5, and one second in it shows 3.5 - 1 - 0.5 = 2. For a later card with an overlap
            // of 0.5 the clock starts at -0.5, so the label begins at the full 3.
            if (i == 0 && !inIntro && !disableTimer)
                backgroundTimedSprite.SetTime(std::max(0.0f, end - shapeDrawnFor - 0.5f));
            // Gives 1, 0.5 and 0.2; the cap of 0.8 keeps the third card faintly visible, where 0.5
            // * 2 would hide it.
            float alpha = 1.0f - std::min(0.8f, 0.5f * static_cast<float>(i));
            // Writes the material only when the alpha really differs, which is mostly after a card
            // has changed place.
            if (std::fabs(Alpha(card.renderer.Get()) - alpha) > 0.001f) SetAlpha(card.renderer.Get(), alpha);
            // Each card stands above the one before by that one's scale. With a scale factor of 2
            // the heights are 0, 1 and about 1.67.
            offset += s * scaleFactor;
        }
    }
};

}  // namespace

// Returns one handle per shape, in the order given, and one more at the end for the plate.
// Destroying a shape's handle takes its card off the stack and lets the others move up. The plate
// has its own handle, so it stays until that one is destroyed too.
std::vector<UIRendererBehaviour::GraphicsObjectPtr> UIRendererBehaviour::DrawShapes(
    Vector3 targetPosition, const std::vector<ShapeKind>& shapes, float drawShapeFor, float introDuration,
    float overlapDuration, bool disableTimer) {
    auto stack = std::make_shared<ShapeStack>();
    stack->targetPosition = targetPosition;
    stack->drawShapeFor = drawShapeFor;
    stack->disableTimer = disableTimer;
    stack->introDuration = introDuration;
    stack->overlapDuration = overlapDuration;
    // Measured at the target itself and not at the place beside it, because BesideTarget needs
    // this factor to work out that place.
    stack->scaleFactor = GetDistanceBasedScale(targetPosition, 7.0f);
    // The cards and their plate slide out from the enemy to stand beside it.
    stack->targetPosition = BesideTarget(targetPosition, stack->scaleFactor);

    std::vector<GraphicsObjectPtr> result;
    stack->background = Take("Shapes/MainBackground");
    if (stack->background) {
        Platform::Transform* bt = stack->background->Instance()->GetTransform();
        bt->SetLocalScale(Vector3(GetDistanceBasedScale(targetPosition, 4.5f)));
        bt->SetPosition(targetPosition);
        TakeCameraRotation(bt);
        stack->backgroundTimedSprite = Countdown(stack->background->Instance());
        if (disableTimer)
            stack->backgroundTimedSprite.HideTime();
        else
            stack->backgroundTimedSprite.SetTime(drawShapeFor);
    }

    // Has no end of its own: it stops when the last card is destroyed or when Clear runs. The
    // captured pointer keeps the stack alive until then.
    auto task = Scheduler::Instance().StartContinous(FLT_MAX, [stack](float) { stack->Step(); }, true);
    stack->drawShapeTask.task = task;
    _allTasks.push_back(task);

    Platform::Ref<ObjectPool> pool = _objectPool;
    auto stackHandle = std::make_shared<GraphicsObject>([pool, stack] {
        auto background = stack->background;
        Scheduler::Instance().StartAfter(
            c_cardReleaseDelay, [pool, background] { ReleaseIfReserved(pool, background); }, true);
    });

    for (ShapeKind shape : shapes) {
        auto reserved = Take("Shapes/" + ShapeName(shape));
        if (!reserved) {
            // The empty handle holds the place, so that result[i] still belongs to shapes[i]. The
            // stack itself gets no card for it.
            result.push_back(std::make_shared<GraphicsObject>());
            continue;
        }
        auto card = std::make_shared<ShapeCard>();
        card->reserved = reserved;
        Platform::SceneObject* object = reserved->Instance();
        card->renderer = object->GetComponentInChildren<Platform::Renderer>(true);
        Platform::Transform* ct = object->GetTransform();
        // Starts at twice the front card's final scale and at the target, from where Step shrinks
        // it and slides it to its place.
        ct->SetLocalScale(Vector3(stack->scaleFactor));
        ct->SetPosition(targetPosition);
        TakeCameraRotation(ct);
        // Hides the card until Step gives it one of the three visible places.
        SetAlpha(card->renderer.Get(), 0.0f);
        stack->shapeSprites.push_back(card);
        // The stack's list owns the card; the handle merely needs to recognise it there.
        std::weak_ptr<ShapeCard> weakCard = card;
        auto handle = std::make_shared<GraphicsObject>([pool, stack, weakCard, reserved] {
            // A card that is already back in the pool must not restart the stack's clock again.
            if (reserved->IsReleased()) return;
            stack->isFirstShape = false;
            std::erase_if(stack->shapeSprites,
                          [&weakCard](const std::shared_ptr<ShapeCard>& c) { return c == weakCard.lock(); });
            // The next card's time begins overlapDuration before zero, which gives it that much
            // extra on the clock.
            stack->shapeDrawnFor = -stack->overlapDuration;
            // With no card left there is nothing to move; stopping the task also lets go of its
            // hold on the stack.
            if (stack->shapeSprites.empty()) stack->drawShapeTask.Stop();
            stack->backgroundTimedSprite.SetTime(stack->drawShapeFor);
            // Hiding comes last because SetTime shows the label. If cards remain and the timer is
            // on, the next Step shows it again; after the last card it stays hidden.
            stack->backgroundTimedSprite.HideTime();
            Scheduler::Instance().StartAfter(
                c_cardReleaseDelay, [pool, reserved] { ReleaseIfReserved(pool, reserved); }, true);
        });
        result.push_back(handle);
        _graphicsObjects.push_back(handle);
    }
    _graphicsObjects.push_back(stackHandle);
    result.push_back(stackHandle);
    return result;
}

// Shows the card of the shape the player drew, from the template with "Impact" after the shape's
// name, such as "Shapes/CircleImpact". It has no timer and stays until its handle is destroyed.
UIRendererBehaviour::GraphicsObjectPtr UIRendererBehaviour::DrawPlayerShape(ShapeKind shape) {
    auto reserved = Take("Shapes/" + ShapeName(shape) + "Impact");
    if (!reserved) return std::make_shared<GraphicsObject>();
    Platform::Transform* t = reserved->Instance()->GetTransform();
    if (auto* camera = MainCamera()) {
        // As the camera's child the card moves with the view. The reset has to follow the new
        // parent and precede the scale and the two units forward, which it would otherwise wipe
        // out.
        t->SetParent(camera->GetTransform(), false);
        TransformExtensions::Reset(t);
        t->SetLocalScale(Vector3(2.0f));
        t->SetPosition(t->Position() + camera->GetTransform()->Forward() * 2.0f);
    }
    auto handle = std::make_shared<GraphicsObject>(ReleaseAction(reserved));
    _graphicsObjects.push_back(handle);
    return handle;
}

// Shared by the still and the animated line. SetPoints replaces whatever the pooled strip showed
// in its last use, also when the list is empty, as it is at the start of an animation.
void UIRendererBehaviour::DrawLineInternal(const std::vector<Vector2>& points, float lineThickness, Color color,
                                           Platform::SceneObject* line) {
    Platform::Transform* t = line->GetTransform();
    t->SetParent(GetTransform(), false);
    SceneObjectExtensions::FindUniqueName(line, "UILine");
    TransformExtensions::Reset(t);
    if (auto* rect = line->GetComponent<Platform::UI::RectTransform>()) rect->Stretch();
    if (auto* strip = line->GetComponentInChildren<Platform::UI::LineStrip>(true)) {
        strip->SetPoints(points);
        strip->color = color;
        strip->thickness = lineThickness;
    }
}

std::shared_ptr<LineGraphicsObject> UIRendererBehaviour::DrawLine(std::vector<Vector2> points, float lineThickness,
                                                                  Color color, const std::string& lineName) {
    auto line = Take(lineName);
    if (!line) return std::make_shared<LineGraphicsObject>();
    DrawLineInternal(points, lineThickness, color, line->Instance());
    auto handle = std::make_shared<LineGraphicsObject>(
        ReleaseAction(line), line->Instance()->GetComponentInChildren<Platform::UI::LineStrip>(true));
    _graphicsObjects.push_back(handle);
    return handle;
}

// Draws the line point by point over animationDuration. The line stays after the animation, until
// its handle is destroyed, and with no points the handle comes back without a task.
std::shared_ptr<LineGraphicsObject> UIRendererBehaviour::DrawLineAnimated(float animationDuration,
                                                                          float lineThickness, Color color,
                                                                          std::vector<Vector2> points,
                                                                          const std::string& lineName) {
    auto line = Take(lineName);
    if (!line) return std::make_shared<LineGraphicsObject>();
    DrawLineInternal({}, lineThickness, color, line->Instance());
    Platform::Ref<Platform::UI::LineStrip> strip = line->Instance()->GetComponentInChildren<Platform::UI::LineStrip>(true);
    auto handle = std::make_shared<LineGraphicsObject>(ReleaseAction(line), strip.Get());
    _graphicsObjects.push_back(handle);
    size_t n = points.size();
    if (n == 0) return handle;
    // The share of the progress that one segment takes: five points make four segments of 0.25
    // each. A single point would divide by zero, so it gets 1.
    float segmentLength = n > 1 ? 1.0f / static_cast<float>(n - 1) : 1.0f;
    // Reads the first point before the next line moves the vector away; n was taken earlier for
    // the same reason.
    auto drawnPoints = std::make_shared<std::vector<Vector2>>(1, points[0]);
    auto all = std::make_shared<const std::vector<Vector2>>(std::move(points));
    Scheduler::Instance().StartContinous(
        animationDuration,
        [line, strip, all, drawnPoints, segmentLength, n](float t) {
            if (IsGone(line) || !strip || n < 2) return;
            size_t b = static_cast<size_t>(std::floor(t / segmentLength));
            // Keeps b + 1 inside the list. With five points, t = 1 gives b = 4, which has no
            // successor, so the strip keeps the points of the step before.
            if (b + 1 >= n) return;
            drawnPoints->assign(all->begin(), all->begin() + static_cast<std::ptrdiff_t>(b) + 1);
            // How far the tip is along segment b. With five points and t = 0.6, b is 2 and local
            // is (0.6 - 0.5) / 0.25 = 0.4, so points 0 to 2 are drawn plus a tip 40 percent of the
            // way to point 3.
            float local = Platform::Math::Clamp01((t - static_cast<float>(b) * segmentLength) / segmentLength);
            drawnPoints->push_back(Platform::Lerp((*all)[b], (*all)[b + 1], local));
            strip->SetPoints(*drawnPoints);
        },
        true);
    return handle;
}

// Common start of the text draws: text, colour, place and the camera's rotation. Scale and release
// are left to the caller, which has to test for null. Particles in the template get the text's
// colour as well.
UIRendererBehaviour::ReservedObjectPtr UIRendererBehaviour::CreateTextInternal(const std::string& textTemplateName,
                                                                               Vector3 targetPosition,
                                                                               const std::string& text, Color color) {
    auto reserved = Take(textTemplateName);
    if (!reserved) return nullptr;
    Platform::SceneObject* object = reserved->Instance();
    if (auto* mesh = object->GetComponentInChildren<Platform::TextMesh>(true)) {
        mesh->SetText(text);
        mesh->color = color;
    }
    if (auto* particles = object->GetComponentInChildren<Platform::ParticleSystem>(true))
        particles->Main().startColor.SetColor(color);
    object->GetTransform()->SetPosition(targetPosition);
    TakeCameraRotation(object->GetTransform());
    return reserved;
}

// The handle is not put in _graphicsObjects, so Clear leaves this text alone and the caller has to
// end it.
UIRendererBehaviour::GraphicsObjectPtr UIRendererBehaviour::DrawText(const std::string& textTemplateName,
                                                                     Vector3 position, const std::string& text,
                                                                     Color color, float scale) {
    auto reserved = CreateTextInternal(textTemplateName, position, text, color);
    if (!reserved) return std::make_shared<GraphicsObject>();
    reserved->Instance()->GetTransform()->SetLocalScale(Vector3(scale));
    return std::make_shared<GraphicsObject>(ReleaseAction(reserved));
}

namespace {

// The text's colour over a task, toward transparent.
struct FadingText {
    // Copied by value into the tasks. Fade does nothing once the object has been given back or if
    // the template has no TextMesh.
    UIRendererBehaviour::ReservedObjectPtr reserved;
    Platform::Ref<Platform::TextMesh> mesh;
    Color startColor, targetColor;
    void Fade(float t) const {
        if (!IsGone(reserved) && mesh) mesh->color = Color::Lerp(startColor, targetColor, t);
    }
};

}  // namespace

void UIRendererBehaviour::DrawFadingText(const std::string& textTemplateName, Vector3 position,
                                         const std::string& text, Color color, float fadeDuration, float scale) {
    auto reserved = CreateTextInternal(textTemplateName, position, text, color);
    if (!reserved) return;
    reserved->Instance()->GetTransform()->SetLocalScale(Vector3(scale));
    FadingText fade{reserved, reserved->Instance()->GetComponentInChildren<Platform::TextMesh>(true), color,
                    Transparent(color)};
    // Fade and release share one duration. Which of them runs first at the end does not matter,
    // since Fade tests the reservation.
    Scheduler::Instance().StartContinous(fadeDuration, [fade](float t) { fade.Fade(t); }, true);
    Scheduler::Instance().StartAfter(fadeDuration, ReleaseAction(reserved), true);
}

void UIRendererBehaviour::DrawMovingText(const std::string& textTemplateName, Vector3 startPosition,
                                         Vector3 targetPosition, const std::string& text, Color color, float duration,
                                         float scale) {
    auto reserved = CreateTextInternal(textTemplateName, startPosition, text, color);
    if (!reserved) return;
    reserved->Instance()->GetTransform()->SetLocalScale(Vector3(scale));
    FadingText fade{reserved, reserved->Instance()->GetComponentInChildren<Platform::TextMesh>(true), color,
                    Transparent(color)};
    Scheduler::Instance().StartContinous(
        duration,
        [fade, startPosition, targetPosition](float t) {
            if (IsGone(fade.reserved)) return;
            // The text moves evenly, but its fade follows a curve of its own over the same
            // progress.
            fade.Fade(MathfExtensions::Exponentialify(t, 4.0f));
            fade.reserved->Instance()->GetTransform()->SetPosition(Platform::Lerp(startPosition, targetPosition, t));
        },
        true);
    Scheduler::Instance().StartAfter(duration, ReleaseAction(reserved), true);
}

// Lets a text rise and sway for one second ahead of the ship, or ahead of the rail if there is no
// ship. Without a rig or its rail nothing is drawn.
void UIRendererBehaviour::DrawWobbleAnimatedText(const std::string& textTemplateName, const std::string& text,
                                                 Color color, float scale) {
    auto* rig = IMainFollowerRig::Instance();
    Platform::Transform* rail = rig ? rig->FollowerTransform() : nullptr;
    if (!rail) return;
    Platform::Transform* ship = rig->ShipTransform();
    Vector3 origin = ship ? ship->Position() : rail->Position();
    // Six units ahead along the rail, plus a random offset of at most one unit so that texts in
    // quick succession do not cover each other exactly.
    Vector3 position = origin + rail->Forward() * 6.0f + Platform::Random::InsideUnitSphere();
    auto reserved = CreateTextInternal(textTemplateName, position, text, color);
    if (!reserved) return;
    Platform::Transform* t = reserved->Instance()->GetTransform();
    // Replaces the camera's rotation that CreateTextInternal has set.
    t->SetRotation(rail->Rotation());
    t->SetLocalScale(Vector3(scale));
    FadingText fade{reserved, reserved->Instance()->GetComponentInChildren<Platform::TextMesh>(true), color,
                    Transparent(color)};
    // Shared because the wobble's state has to carry over from one step to the next.
    auto wobble = std::make_shared<Behaviours::WobbleValue>(1.0f, 1.0f, true, true);
    // Read once, so the text keeps its direction of drift even if the rail turns meanwhile.
    Vector3 up = rail->Up(), right = rail->Right();
    Scheduler::Instance().StartContinous(
        1.0f,
        [fade, wobble, up, right](float t) {
            if (IsGone(fade.reserved)) return;
            wobble->Wobble(1.0f, 1.0f);
            Platform::Transform* tt = fade.reserved->Instance()->GetTransform();
            // Adds a speed times the frame's time: about 2 units upwards over the whole second,
            // with the wobble's value as the sideways speed.
            tt->SetPosition(tt->Position() + (up * 2.0f + right * wobble->Value()) * TimeExtensions::DeltaTime());
            fade.Fade(t);
        },
        true);
    Scheduler::Instance().StartAfter(1.0f, ReleaseAction(reserved), true);
}

void UIRendererBehaviour::DrawSpriteAt(Vector3 targetPosition, const std::string& spriteTemplateName, float duration) {
    auto reserved = Take(spriteTemplateName);
    if (!reserved) return;
    Platform::Transform* t = reserved->Instance()->GetTransform();
    t->SetPosition(targetPosition);
    // Comes after the position, because the direction to the camera depends on it.
    FaceCamera(t);
    t->SetLocalScale(Vector3(GetDistanceBasedScale(targetPosition, 1.0f)));
    Scheduler::Instance().StartAfter(duration, ReleaseAction(reserved), false);
}

// Stops the tasks before it hides the overlays, so that no pending step can start the second half
// of a flash afterwards.
void UIRendererBehaviour::RemoveAllOverlays() {
    for (auto& task : _overdrawTasks)
        if (task) task->Stop();
    _overdrawTasks.clear();
    for (auto* overlay : {_leftOverlay.Get(), _rightOverlay.Get(), _topOverlay.Get(), _bottomOverlay.Get()})
        if (overlay) overlay->GetSceneObject()->SetActive(false);
}

// Fades one edge in and out again, each half lasting c_overdrawFadeDuration. The alpha rises from
// 0 to c_overdrawAlphaFactor and falls back to 0. A new flash cuts off a running one, whichever
// edge that was on.
void UIRendererBehaviour::DrawOverlay(Platform::UI::Graphic* overlay) {
    if (!overlay) return;
    // Has to come before SetActive, since it switches off all four overlays, this one included.
    RemoveAllOverlays();
    overlay->GetSceneObject()->SetActive(true);
    overlay->color.a = 0.0f;
    Platform::Ref<Platform::UI::Graphic> ref = overlay;
    auto& scheduler = Scheduler::Instance();
    auto setAlpha = [ref](float alpha) {
        if (ref) ref->color.a = alpha;
    };
    _overdrawTasks.push_back(scheduler.StartContinous(
        c_overdrawFadeDuration, [setAlpha](float t) { setAlpha(c_overdrawAlphaFactor * t); }, false));
    // The second half starts from here, once the first is over. Its tasks join the same list, so
    // RemoveAllOverlays can end the flash in either half.
    _overdrawTasks.push_back(scheduler.StartAfter(
        c_overdrawFadeDuration,
        [this, setAlpha, ref] {
            auto& s = Scheduler::Instance();
            _overdrawTasks.push_back(s.StartContinous(
                c_overdrawFadeDuration, [setAlpha](float t) { setAlpha(c_overdrawAlphaFactor * (1.0f - t)); }, false));
            _overdrawTasks.push_back(s.StartAfter(
                c_overdrawFadeDuration,
                [ref] {
                    if (ref) ref->GetSceneObject()->SetActive(false);
                },
                false));
        },
        false));
}

// Ends the tracked dots, shapes and lines, the stacks' tasks and a running flash. Cards and plates
// go back a moment later, through delayed releases that are not in _allTasks and so are not
// stopped here.
void UIRendererBehaviour::Clear() {
    // Walks a local list, so that a handle's destruction cannot disturb the loop by changing the
    // member. The clear after it is needed because a moved-from vector has no guaranteed content.
    auto handles = std::move(_graphicsObjects);
    _graphicsObjects.clear();
    for (auto& handle : handles)
        if (handle) handle->Destroy();
    for (auto& task : _allTasks)
        if (task) task->Stop();
    _allTasks.clear();
    RemoveAllOverlays();
}

}  // namespace Zephon::Graphics
