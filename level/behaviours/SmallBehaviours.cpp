/*
 * Holds small level scripts that share no state: a frame counter, a fade by camera distance, an
 * object placed on the rail, a material swap and click handlers. The counter and the fade prepare
 * in Start and work in Update. The placement runs at Start and again when a setter changes a
 * value, and the swap runs when ExchangeInstances is called. A missing label, material, camera or
 * main follower makes a script skip the work that needs it.
 */
#include "level/behaviours/SmallBehaviours.h"

#include <string>

#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "foundation/stagecore/templates/InstanceLoader.h"
#include "level/rail/MainFollower.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/media/Animator.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Widgets.h"
#include "presentation/effects/SceneBehaviours.h"
#include "progression/options/OptionsPersistence.h"
#include "spline/curves/BasicFollower.h"
#include "spline/curves/FollowerController.h"

// ButtonBehaviour is not registered, as its pure virtual OnClicked means no object of that very
// type can exist.
VELKORIA_COMPONENT(Zephon::Logic::Behaviours::FpsDisplay);
VELKORIA_COMPONENT(Zephon::Logic::Behaviours::FadeByDistanceToCamera);
VELKORIA_COMPONENT(Zephon::Logic::Behaviours::TransformAutoPositioner);
VELKORIA_COMPONENT(Zephon::Logic::Behaviours::ContentBundleMaterialSelector);
VELKORIA_COMPONENT(Zephon::Logic::Buttons::ExitGameButton);

namespace Zephon::Logic::Behaviours {

using ::Thornquill::StageCore::ComponentExtensions;
namespace InstanceLoading = ::Thornquill::StageCore::ObjectPooling::InstanceLoading;

void FpsDisplay::Start() {
    _label = GetComponent<Platform::UI::Text>();
    const bool shown = ::Zephon::MenuLogic::Options::OptionsPersistence::Options().ShowFps();
    if (auto* label = _label.Get()) label->GetSceneObject()->SetActive(shown);
    if (!shown) {
        SetEnabled(false);
        return;
    }
    // Stands in until Update has counted its first full second.
    if (auto* label = _label.Get()) label->SetText("60 FPS");
}

void FpsDisplay::Update() {
    _elapsedSeconds += Platform::Time::UnscaledDeltaTime();
    ++_frames;
    // The label shows a plain count of the frames that filled at least one second of unscaled
    // time: 8 frames of 0.125 s read as 8 FPS, even in slow motion.
    if (_elapsedSeconds < 1.0f) return;
    if (auto* label = _label.Get()) label->SetText(std::to_string(_frames) + " FPS");
    _elapsedSeconds = 0.0f;
    _frames = 0;
}

void FadeByDistanceToCamera::Fields(Platform::FieldVisitor& v) {
    v("_startDistance", _startDistance);
    v("_endDistance", _endDistance);
    v("_inverse", _inverse);
    v("_alphaMultiplier", _alphaMultiplier);
}

void FadeByDistanceToCamera::Start() {
    auto* renderer = GetComponent<Platform::Renderer>();
    _material = renderer ? renderer->GetMaterial() : nullptr;
    if (!_material) return;
    Platform::Color c = _material->GetColor();
    // This is the alpha for a camera farther away than _startDistance, and it has to be set here
    // because Update leaves the alpha alone out there.
    c.a = _inverse ? _alphaMultiplier : 0.0f;
    _material->SetColor(c);
}

void FadeByDistanceToCamera::Update() {
    Platform::Camera* camera = Platform::Camera::Main();
    if (!_material || !camera) return;
    const float d = Platform::Distance(GetTransform()->Position(), camera->GetTransform()->Position());
    if (d > _startDistance) return;
    const float span = _startDistance - _endDistance;
    // With distances 10 and 0, a camera 2.5 away gives f = 0.25 and so an alpha of 0.75, or 0.25
    // when inverse, before the multiplier. Equal distances give f = 0 instead of a division by
    // zero.
    const float f = span != 0.0f ? Platform::Math::Clamp01((d - _endDistance) / span) : 0.0f;
    Platform::Color c = _material->GetColor();
    c.a = _alphaMultiplier * (_inverse ? f : 1.0f - f);
    _material->SetColor(c);
}

void TransformAutoPositioner::Fields(Platform::FieldVisitor& v) {
    v("DockToFollower", _dockToFollower);
    v("Distance", _distance);
}

void TransformAutoPositioner::SetDockToFollower(::Thornquill::CurveRuntime::BasicFollower* follower) {
    if (_dockToFollower.Get() == follower) return;
    _dockToFollower = follower;
    Reposition();
}

void TransformAutoPositioner::SetDistance(float distance) {
    if (_distance == distance) return;
    _distance = distance;
    Reposition();
}

void TransformAutoPositioner::Reposition() {
    auto* follower = _dockToFollower.Get();
    if (!follower) {
        // Outside play an empty dock is passed over silently; in both cases the object stays where
        // it is.
        if (Platform::Application::IsPlaying())
            Platform::Debug::LogError("DockToFollower may not be empty (" + ComponentExtensions::GetFullName(this) + ")");
        return;
    }
    auto* mainFollower = ::Zephon::RailRuntime::MainFollower::Instance();
    if (!mainFollower) return;
    const auto point = mainFollower->CalculatePositionAtAbsoluteTime(follower->StartTime());
    Platform::Transform* own = GetTransform();
    // The distance runs straight along the rail point's forward axis, not along the curve: with no
    // rotation and a distance of 10, the object stands 10 units further in z.
    own->SetPosition(point.Position() + point.Rotation() * Platform::Vector3(0, 0, 1) * _distance);
    own->SetRotation(point.Rotation());
}

void ContentBundleMaterialSelector::ExchangeInstances() {
    const std::string requester = ComponentExtensions::GetFullName(this);
    for (auto* renderer : GetComponentsInChildren<Platform::Renderer>(false)) {
        if (!renderer->IsShown()) continue;
        // Swaps go into this local list and reach the renderer only through SetSharedMaterials
        // below.
        std::vector<Platform::MaterialPtr> materials = renderer->SharedMaterials();
        for (auto& material : materials) {
            if (!material) continue;
            std::string name = material->Name();
            // The marker is 10 characters long and may occur more than once, hence the loop. "Rock
            // (Instance)" becomes "Rock " and is then trimmed to "Rock", the name the lookup
            // needs.
            for (size_t at; (at = name.find("(Instance)")) != std::string::npos;) name.erase(at, 10);
            const size_t first = name.find_first_not_of(" \t");
            const size_t last = name.find_last_not_of(" \t");
            name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
            if (name.empty()) continue;
            // A name found in neither place, or a lookup that returns nothing, keeps the material
            // already in the slot.
            if (InstanceLoading::InstanceLoader::IsInContentBundle(name) ||
                InstanceLoading::InstanceLoader::IsInWorld(name))
                if (auto exchanged = InstanceLoading::InstanceLoader::GetInstance<Platform::Material>(name, requester))
                    material = exchanged;
        }
        renderer->SetSharedMaterials(std::move(materials));
    }
}

}  // namespace Zephon::Logic::Behaviours

namespace Zephon::Logic::Buttons {

// A derived class that overrides Awake must call this one, or its OnClicked is never connected to
// the button.
void ButtonBehaviour::Awake() {
    // The handlers test this reference before the call, because the button may outlive the script.
    Platform::Ref<ButtonBehaviour> self = this;
    if (auto* sprite = GetComponent<::Zephon::Graphics::Behaviours::Button>()) {
        sprite->OnClicked = [self] {
            if (self) self->OnClicked();
        };
    } else if (auto* button = GetComponent<Platform::UI::Button>()) {
        button->onClick.AddListener([self] {
            if (self) self->OnClicked();
        });
    }
}

void ExitGameButton::OnClicked() { Platform::Application::Quit(); }

}  // namespace Zephon::Logic::Buttons
