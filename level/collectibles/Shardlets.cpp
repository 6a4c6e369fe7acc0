/*
 * Releases collectibles where an object is destroyed and shows the collected count as text. The
 * spawner keeps the logic controller from Load and needs it later in WasDestroyed. The display
 * finds its label in Awake, takes its colour and wording from Load, and then rewrites the text on
 * each UpdateShardletCount.
 */
#include "level/collectibles/Shardlets.h"

#include "level/controllers/LogicController.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/ui/Graphic.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/graphics/GraphicsController.h"

namespace Zephon::Logic::Behaviours {

VELKORIA_COMPONENT(Zephon::Logic::Behaviours::ShardletSpawner);
VELKORIA_COMPONENT(Zephon::Logic::Behaviours::ShardletDisplay);

void ShardletSpawner::Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) {
    if (scriptContainer) _logicController = scriptContainer->LogicController();
}

void ShardletSpawner::WasDestroyed() {
    // With no controller loaded, the destruction releases nothing.
    if (auto* logic = _logicController.Get())
        logic->SpawnCollectibles(GetSceneObject()->GetTransform()->Position(), _amount);
}

void ShardletSpawner::Fields(Platform::FieldVisitor& v) { v("_amount", _amount); }

void ShardletDisplay::Awake() {
    _label = GetSceneObject()->GetComponent<Platform::UI::Text>();
    // A count of zero gives an empty text, so whatever the label held in the scene is gone before
    // Load arrives.
    UpdateShardletCount(0);
}

void ShardletDisplay::Load(std::shared_ptr<::Zephon::Logic::Controllers::DifficultyController> difficultyController,
                           bool isGalaxyCenter) {
    _difficultyController = std::move(difficultyController);
    _isGalaxyCenter = isGalaxyCenter;
    // A missing difficulty controller counts as a normal run, here and in CollectibleName.
    const bool ultraHard = _difficultyController && _difficultyController->IsUltraHard();
    if (auto* label = _label.Get()) label->color = ::Zephon::Graphics::GraphicsController::GetShardletColor(_isGalaxyCenter, ultraHard);
    UpdateShardletCount(0);
}

std::string ShardletDisplay::CollectibleName() const {
    // The galaxy centre wins over ultra-hard. The leading space is the separator, as CountText
    // simply appends the name: 12 and " Parts" give "12 Parts".
    if (_isGalaxyCenter) return " Parts";
    return _difficultyController && _difficultyController->IsUltraHard() ? " Novas" : " Shards";
}

std::string ShardletDisplay::CountText(int count, const std::string& collectibleName) {
    // Negative counts are treated like zero and give no text.
    return count <= 0 ? std::string() : std::to_string(count) + collectibleName;
}

void ShardletDisplay::UpdateShardletCount(int count) {
    if (auto* label = _label.Get()) label->SetText(CountText(count, CollectibleName()));
}

}  // namespace Zephon::Logic::Behaviours

namespace Zephon::Logic::Behaviours::LevelHelpers {

VELKORIA_COMPONENT(Zephon::Logic::Behaviours::LevelHelpers::ShardletDistributionBehaviour);

void ShardletDistributionBehaviour::Fields(Platform::FieldVisitor& v) {
    v("Template", Template);
    v("IndicatorTemplate", IndicatorTemplate);
}

}  // namespace Zephon::Logic::Behaviours::LevelHelpers
