/*
 * Watches for the ship entering a trigger volume and moves the ship's model in a small idle
 * wobble. The trigger only sets a flag, which other code has to read. The wobble is set up once in
 * Awake and applied in LateUpdate, which does nothing until both wobble values exist.
 */
#include "level/ship/PlayerParts.h"

#include "level/ship/PlayerBehaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ComponentRegistry.h"
#include "presentation/effects/PlayerAnimationPlayer.h"
#include "presentation/effects/WobbleValue.h"

VELKORIA_COMPONENT(Zephon::Logic::Behaviours::PlayerAnimator);
VELKORIA_COMPONENT(Zephon::Logic::Behaviours::PlayerTrigger);
VELKORIA_COMPONENT(Zephon::Logic::Behaviours::PlayerWobbleBehaviour);

namespace Zephon::Logic::Behaviours {

void PlayerTrigger::OnTriggerEnter(Platform::Collider* other) {
    if (!other) return;
    // The search starts at the parent, so a PlayerBehaviour on the collider's own object does not
    // count.
    for (Platform::SceneObject* o = other->GetSceneObject()->ParentObject(); o; o = o->ParentObject())
        if (o->GetComponent<PlayerBehaviour>()) {
            WasTriggered = true;
            return;
        }
}

PlayerWobbleBehaviour::PlayerWobbleBehaviour() = default;
PlayerWobbleBehaviour::~PlayerWobbleBehaviour() = default;

void PlayerWobbleBehaviour::Awake() {
    // LateUpdate overwrites the local position each frame, so an offset set in the scene would be
    // lost; leaving here also keeps both wobble values null.
    if (GetTransform()->LocalPosition() != Platform::Vector3(0, 0, 0)) {
        Platform::Debug::LogError("PlayerWobbleBehaviour was designed for a zero position - disabling");
        SetEnabled(false);
        return;
    }
    _rollWobble = std::make_unique<::Zephon::Graphics::Behaviours::WobbleValue>(20.0f, 0.5f, true, true);
    _heightWobble = std::make_unique<::Zephon::Graphics::Behaviours::WobbleValue>(0.1f, 0.5f, true, true);
    if (auto* player = GetComponentInChildren<::Zephon::Graphics::PlayerAnimationPlayer>(true))
        _rotationRoot = player->GetTransform();
}

void PlayerWobbleBehaviour::LateUpdate() {
    if (!_rollWobble || !_heightWobble) return;
    _rollWobble->Wobble(1.0f, 1.0f);
    _heightWobble->Wobble(1.0f, 1.0f);
    Platform::Transform* own = GetTransform();
    own->SetLocalPosition(own->Up() * _heightWobble->Value());
    if (auto* root = _rotationRoot.Get()) root->SetLocalRotation(Platform::Euler(0.0f, 0.0f, _rollWobble->Value()));
}

}  // namespace Zephon::Logic::Behaviours
