#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/scene/FieldVisitor.h"

namespace Thornquill::StageCore {

// A persistent integer id stored with the scene, so that tools and the static routine host can
// find their container objects again.
class SceneObjectWithID : public Platform::Component {
public:
    int32_t ID() const { return _id; }
    void SetID(int32_t id) { _id = id; }

    void Fields(Platform::FieldVisitor& v) override { v("_id", _id); }

private:
    int32_t _id = 0;
};

}  // namespace Thornquill::StageCore
