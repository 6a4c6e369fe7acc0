#pragma once
#include <vector>

#include "foundation/stagecore/gestures/ShapeKind.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace Platform {
class FieldVisitor;
}

namespace Zephon::Logic::ActionZones::OffensiveAction {

// One enemy of a pattern and the shapes to draw at it, in order; none makes it a tap target.
class EnemyWithShapes {
public:
    using ShapeKind = ::Thornquill::StageCore::Input::Shapes::ShapeKind;
    Platform::Ref<Platform::SceneObject> Enemy;
    std::vector<ShapeKind> Shapes;

    EnemyWithShapes() = default;
    EnemyWithShapes(Platform::SceneObject* enemy, std::vector<ShapeKind> shapes)
        : Enemy(enemy), Shapes(std::move(shapes)) {}
    EnemyWithShapes Clone() const { return *this; }
    void Fields(Platform::FieldVisitor& v);
};

}  // namespace Zephon::Logic::ActionZones::OffensiveAction
