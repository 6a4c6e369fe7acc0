#include "level/ship/MovementTutorialComponent.h"

#include <algorithm>

#include "level/collision/CollisionDetectorComponent.h"
#include "level/ship/PlayerData.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/controllers/RailController.h"
#include "presentation/graphics/GraphicsController.h"
#include "spline/curves/MainContainer.h"

VELKORIA_COMPONENT(Zephon::Logic::Behaviours::EnableMovementTutorialMarker);
VELKORIA_COMPONENT(Zephon::Logic::Behaviours::ShipComponents::MovementTutorialComponent);

namespace Zephon::Logic::Behaviours::ShipComponents {

void MovementTutorialComponent::InitComponent(PlayerData* playerData) {
    AbstractShipComponent::InitComponent(playerData);
    // A reset (reload, revival) must not keep the rail of the attempt before slowed or a hint up.
    EndSlowDown();
    auto* root = MainContainer();
    const auto& difficulty = DifficultyController();
    _enabled = root && root->GetComponent<EnableMovementTutorialMarker>() && difficulty && difficulty->EnableTutorial();
    _collisionDetector = GetComponent<Collision::CollisionDetectorComponent>();
}

void MovementTutorialComponent::UpdateComponent() {
    if (!_enabled) return;
    auto* detector = _collisionDetector.Get();
    const auto* data = GetPlayerData();
    // A dead ship teaches nothing: its reload sets the rail itself.
    if (!detector || (data && data->IsDead)) {
        EndSlowDown();
        return;
    }
    const auto info = detector->GetCellOccupationInfoForPlayer();
    if (info.IsOccupied && info.DistanceToObstacle < c_minDistanceToOstacle) {
        // Below 3 units the scale turns negative and the rail backs off to the resting gap.
        if (const auto& rail = RailController())
            rail->SetRailTimeScale((info.DistanceToObstacle - c_maxDistanceToObstacle) * 0.125f);
        _slowingDown = true;
        std::vector<GridDirection> directions;
        for (GridDirection d : detector->GetDirectionToFreeCells(20.0f, false))
            if (d != GridDirection::Stay && std::find(directions.begin(), directions.end(), d) == directions.end())
                directions.push_back(d);
        DrawSwipeTutorial(directions);
        return;
    }
    EndSlowDown();
}

void MovementTutorialComponent::EndSlowDown() {
    if (_slowingDown) {
        _slowingDown = false;
        if (const auto& rail = RailController()) rail->SetRailTimeScale(1.0f);
    }
    DestroySwipeTutorial();
}

std::optional<MovementTutorialComponent::GridDirection> MovementTutorialComponent::Normalize(
    const std::vector<GridDirection>& directions) {
    if (directions.size() == 1) return directions.front();
    for (GridDirection preferred : {GridDirection::Left, GridDirection::Right})
        if (std::find(directions.begin(), directions.end(), preferred) != directions.end()) return preferred;
    return std::nullopt;
}

void MovementTutorialComponent::DrawSwipeTutorial(const std::vector<GridDirection>& directions) {
    if (_swipeTutorial) return;
    const auto direction = Normalize(directions);
    auto* graphics = GraphicsController();
    if (!direction || !graphics) return;
    // Ten units ahead the hint lies behind the block the rail rests before: lifted above the
    // block's row, the player sees it.
    const Platform::Transform* ship = GetTransform();
    const Platform::Vector3 at = ship->Position() + ship->Forward() * 10.0f + ship->Up() * c_hintLift;
    _swipeTutorial = graphics->DrawSwipeTutorial(at, static_cast<int>(*direction));
    _shownDirection = direction;
}

void MovementTutorialComponent::DestroySwipeTutorial() {
    if (_swipeTutorial) _swipeTutorial->Destroy();
    _swipeTutorial.reset();
    _shownDirection.reset();
}

}  // namespace Zephon::Logic::Behaviours::ShipComponents
