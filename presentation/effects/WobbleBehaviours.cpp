/*
 * Moves objects by swinging values: Awake creates the swings and records the resting pose, and
 * Update advances them and writes the pose anew. The offsets are added to the recorded pose, not
 * to the last frame's, so they do not build up. Awake has to come first, because the swings do not
 * exist before it.
 */
#include "presentation/effects/WobbleBehaviours.h"

#include "platform/core/Transform.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

namespace Zephon::Graphics::Behaviours {

VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::DirectionalWobbleBehaviour);
VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::WobblingObjectBehaviour);

void DirectionalWobbleBehaviour::Fields(Platform::FieldVisitor& v) {
    v("Speed", Speed);
    v("Strenght", Strenght);
    v("Direction", Direction);
    v("Randomize", Randomize);
}

void DirectionalWobbleBehaviour::Awake() {
    _wobble.emplace(1.0f, 1.0f, Randomize, true);
    _startPosition = GetTransform()->LocalPosition();
}

void DirectionalWobbleBehaviour::Update() {
    _wobble->Wobble(Strenght, Speed);
    // Normalised, so that the length of Direction does not matter: (0, 2, 0) reaches no farther
    // than (0, 1, 0).
    GetTransform()->SetLocalPosition(_startPosition + Platform::Normalized(Direction) * _wobble->Value());
}

void WobblingObjectBehaviour::Fields(Platform::FieldVisitor& v) {
    v("Speed", Speed);
    v("Strenght", Strenght);
}

void WobblingObjectBehaviour::Awake() {
    _yWobble.emplace(1.0f, 1.0f, true, true);
    _zRotationWobble.emplace(20.0f, 2.0f, true, true);
    _startRotation = GetTransform()->LocalRotation();
    _startPosition = GetTransform()->LocalPosition();
}

void WobblingObjectBehaviour::Update() {
    _yWobble->Wobble(Strenght, Speed);
    _zRotationWobble->Wobble(Strenght, Speed);
    Platform::Transform* t = GetTransform();
    const Platform::Vector3 current = t->LocalPosition();
    // Only y is taken over; x and z pass through, so other code may move the object along them.
    t->SetLocalPosition({current.x, _startPosition.y + _yWobble->Value(), current.z});
    t->SetLocalRotation(_startRotation * Platform::Euler(0.0f, 0.0f, _zRotationWobble->Value()));
}

}  // namespace Zephon::Graphics::Behaviours
