/*
 * Fills a test scene with one sample of many on-screen items, so that they can be looked at side
 * by side. Start instantiates the overlay canvas, finds its renderer, builds an object pool under
 * this component and hands it over before the first draw. The handles that come back are kept in
 * one list, while the moving text and the two sprites return none and end on their own timers. A
 * repeating task then flashes the screen edges in turn until OnDestroy stops it.
 */
#include "presentation/onscreen/OnScreenShowcase.h"

#include "foundation/stagecore/pooling/ObjectPool.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"
#include "presentation/onscreen/UIRendererBehaviour.h"

namespace Zephon::Graphics {

VELKORIA_COMPONENT(Zephon::Graphics::OnScreenShowcase);

using ::Thornquill::StageCore::Input::Shapes::ShapeKind;
using ::Thornquill::StageCore::Timers::Scheduler;
using Platform::Color;
using Platform::Vector3;

void OnScreenShowcase::Start() {
    auto canvas = Platform::Resources::Load<Platform::Template>("General/OnScreenCanvas");
    Platform::SceneObject* overlay = canvas ? Platform::Instantiate(canvas) : nullptr;
    _renderer = overlay ? overlay->GetComponent<UIRendererBehaviour>() : nullptr;
    if (!_renderer) return;
    auto* pool = Platform::SceneObject::Create("Object Pool", GetTransform())
                     ->AddComponent<::Thornquill::StageCore::ObjectPooling::ObjectPool>();
    // A template that is drawn below has to be named here, because the renderer draws nothing for
    // a name the pool does not hold.
    for (const char* name : {"DotTarget", "DangerDotTarget", "DynamicDotTarget", "Tutorial/TapGestureTutorial",
                             "Tutorial/SwipeGestureTutorial", "Shapes/MainBackground", "Shapes/HorizontalLine",
                             "Shapes/Circle", "Shapes/TriangleUp", "Shapes/Flash", "Shapes/CircleImpact",
                             "Lines/DefaultLine", "TextTemplate", "ParticleTextTemplate", "TargetSuccessTemplate",
                             "TargetFailedTemplate"})
        pool->Require(name, 2, "OnScreenShowcase");
    UIRendererBehaviour& r = *_renderer;
    // Has to come before the draws: without a pool the renderer's Take returns nothing.
    r.Load(pool);

    const float z = 20.0f;
    // The one marker here with a running label: it starts at 60 - 1 = 59 seconds. The four after
    // it pass disableTimer, so their zero durations do not end them.
    _handles.push_back(r.DrawDot(Vector3(-12, 5, z), 60.0f, 1.0f, "DotTarget", false));
    _handles.push_back(r.DrawDot(Vector3(-6, 5, z), 0.0f, 0.0f, "DangerDotTarget", true));
    _handles.push_back(r.DrawDot(Vector3(0, 5, z), 0.0f, 0.0f, "DynamicDotTarget", true));
    _handles.push_back(r.DrawDot(Vector3(6, 5, z), 0.0f, 0.0f, "Tutorial/TapGestureTutorial", true));
    _handles.push_back(r.DrawDot(Vector3(12, 5, z), 0.0f, 0.0f, "Tutorial/SwipeGestureTutorial", true));
    // Four shapes give five handles, the last one being for the plate behind the cards. The stack
    // shows three cards at a time, so Flash stays transparent at first.
    for (auto& h : r.DrawShapes(Vector3(-10, -6, z),
                                {ShapeKind::HorizontalLine, ShapeKind::Circle, ShapeKind::TriangleUp, ShapeKind::Flash},
                                60.0f, 0.5f, 0.5f, false))
        _handles.push_back(h);
    auto impact = r.DrawPlayerShape(ShapeKind::Circle);
    _handles.push_back(impact);
    Scheduler::Instance().StartAfter(0.8f, [impact] { impact->Destroy(); }, false);
    _handles.push_back(r.DrawLine({{700, 150}, {900, 220}, {1100, 160}, {1300, 240}}, 8.0f, Color(1, 1, 1, 0.9f),
                                  "Lines/DefaultLine"));
    _handles.push_back(r.DrawText("TextTemplate", Vector3(10, -2, z), "Perfect!", Color(0, 0.8f, 1, 1), 0.8f));
    r.DrawMovingText("ParticleTextTemplate", Vector3(10, -6, z), Vector3(10, -6, z + 40), "Great", Color(1, 0.8f, 0.2f, 1),
                     30.0f, 0.6f);
    r.DrawSpriteAt(Vector3(0, -3, z), "TargetSuccessTemplate", 60.0f);
    r.DrawSpriteAt(Vector3(4, -3, z), "TargetFailedTemplate", 60.0f);

    // The repeating task may fire when this component is gone, so it holds a Ref and tests it at
    // each tick.
    Platform::Ref<OnScreenShowcase> self = this;
    _flashes = Scheduler::Instance().StartEvery(
        1.0f,
        [self] {
            if (!self || !self->_renderer) return;
            // Counts on without a reset: 0 is left, 1 bottom, 2 right, 3 top, and 4 is left again.
            switch (self->_edge++ % 4) {
                case 0: self->_renderer->OverdrawLeftEdge(); break;
                case 1: self->_renderer->OverdrawBottomEdge(); break;
                case 2: self->_renderer->OverdrawRightEdge(); break;
                default: self->_renderer->OverdrawTopEdge(); break;
            }
        },
        true, false);
}

void OnScreenShowcase::OnDestroy() {
    if (_flashes) _flashes->Stop();
}

}  // namespace Zephon::Graphics
