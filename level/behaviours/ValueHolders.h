/*
 * Gives optional positions and rotations a type of their own, while the Holder base keeps the
 * value.
 */
#pragma once
#include "foundation/stagecore/serialization/Holder.h"
#include "platform/math/Math.h"

namespace Zephon::Logic::Behaviours {

// Editor-set optional vector and rotation.
class VectorHolder : public ::Thornquill::StageCore::Holder<Platform::Vector3> {
public:
    VectorHolder() = default;
    // Being explicit, this keeps a plain vector from turning into a holder unnoticed.
    explicit VectorHolder(const Platform::Vector3& value) : Holder(value) {}
};

class QuaternionHolder : public ::Thornquill::StageCore::Holder<Platform::Quaternion> {
public:
    QuaternionHolder() = default;
    explicit QuaternionHolder(const Platform::Quaternion& value) : Holder(value) {}
};

}  // namespace Zephon::Logic::Behaviours
