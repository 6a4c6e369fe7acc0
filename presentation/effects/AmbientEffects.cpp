#include "presentation/effects/AmbientEffects.h"

#include "foundation/stagecore/timers/StaticRoutine.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Routine.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

namespace Zephon::Graphics::Behaviours {

VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::ActivateDeferred);

namespace {

Platform::Routine ActivateInSteps(std::vector<Platform::Ref<Platform::SceneObject>> objects) {
    constexpr size_t perFrame = 10;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i]) objects[i]->SetActive(true);
        if (i % perFrame == 0 && i + 1 < objects.size()) co_await Platform::Wait::EndOfFrame();
    }
}

}  // namespace

std::vector<Platform::Ref<Platform::SceneObject>> ActivateDeferred::RenderedObjects() const {
    std::vector<Platform::Ref<Platform::SceneObject>> objects;
    const Platform::SceneObject* own = GetSceneObject();
    for (auto* renderer : GetComponentsInChildren<Platform::Renderer>(true))
        if (renderer->GetSceneObject() != own) objects.emplace_back(renderer->GetSceneObject());
    return objects;
}

void ActivateDeferred::SetAllActive(bool active) {
    for (auto& object : RenderedObjects())
        if (object) object->SetActive(active);
}

void ActivateDeferred::Awake() {
    if (!_loaded) SetAllActive(false);
}

void ActivateDeferred::Load(const ::Zephon::Data::ZephonScriptContainer*) {
    if (!_loaded) SetAllActive(false);
    _loaded = true;
    ::Thornquill::StageCore::Timers::StaticRoutine::Instance()->StartRoutine(ActivateInSteps(RenderedObjects()));
}

}  // namespace Zephon::Graphics::Behaviours

namespace Zephon::Graphics {

VELKORIA_COMPONENT(Zephon::Graphics::BoundsAlignedBillboard);
VELKORIA_COMPONENT(Zephon::Graphics::CustomBillboardRenderer);

void BoundsAlignedBillboard::Fields(Platform::FieldVisitor& v) { v("_transform", _transform); }

void BoundsAlignedBillboard::LateUpdate() {
    Platform::Camera* camera = Platform::Camera::Main();
    if (!camera) return;
    Platform::Transform* own = GetTransform();
    if (_transform) own->SetPosition(_transform->Position());
    const Platform::Quaternion view = camera->GetTransform()->Rotation();
    own->LookAt(own->Position() + view * _direction, view * Platform::Vec::Up);
}

void CustomBillboardRenderer::Fields(Platform::FieldVisitor& v) {
    v("_billboards", _billboards);
    v("invertZ", invertZ);
}

void CustomBillboardRenderer::LateUpdate() {
    Platform::Camera* camera = Platform::Camera::Main();
    if (!camera) return;
    const Platform::Quaternion view = camera->GetTransform()->Rotation();
    const Platform::Vector3 target = GetTransform()->Position() + view * _direction;
    const Platform::Vector3 up = view * Platform::Vec::Up;
    for (auto& billboard : _billboards)
        if (billboard) billboard->LookAt(target, up);
}

}  // namespace Zephon::Graphics
