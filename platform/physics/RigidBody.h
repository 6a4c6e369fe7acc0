#pragma once
#include "platform/core/Component.h"

namespace Platform {

// Marks the colliders of its object and its descendants as one body. Contacts and triggers are
// raised only for pairs in which at least one side belongs to a body; colliders of the same
// body never touch each other. There are no dynamics: bodies go where their transforms are put,
// whether or not they are kinematic.
class RigidBody : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    bool IsKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool kinematic) { _isKinematic = kinematic; }
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity) { _useGravity = useGravity; }

    void Fields(FieldVisitor& v) override;

    // Bodies in existence, so that a world without any skips the contact pass.
    static int Count();

private:
    bool _isKinematic = false;
    bool _useGravity = true;
};

}  // namespace Platform
