#pragma once
#include <memory>
#include <string>

#include "level/controllers/ControllerDeclarations.h"
#include "level/controllers/IZephonBehavior.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "presentation/graphics/Destruction.h"
#include "presentation/graphics/LevelScreens.h"

namespace Platform::UI {
class Text;
}

namespace Zephon::Logic::Behaviours {

// Releases shards where its enemy was destroyed.
class ShardletSpawner : public Platform::Behaviour,
                        public ::Zephon::Graphics::IDestructionHandler,
                        public ::Zephon::Logic::Controllers::IZephonBehavior {
public:
    int Amount() const { return _amount; }
    void Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) override;
    void WasDestroyed() override;
    void Fields(Platform::FieldVisitor& v) override;

private:
    int _amount = 10;
    Platform::Ref<::Zephon::Logic::Controllers::LogicController> _logicController;
};

// The HUD's count of collected shards ("12 Shards"; Novas in ultra-hard runs, Parts in the
// galaxy centre); empty while none is collected.
class ShardletDisplay : public Platform::Behaviour, public ::Zephon::Graphics::IShardletDisplay {
public:
    void Awake() override;
    void Load(std::shared_ptr<::Zephon::Logic::Controllers::DifficultyController> difficultyController,
              bool isGalaxyCenter) override;
    void UpdateShardletCount(int count) override;
    std::string CollectibleName() const;
    static std::string CountText(int count, const std::string& collectibleName);

private:
    Platform::Ref<Platform::UI::Text> _label;
    std::shared_ptr<::Zephon::Logic::Controllers::DifficultyController> _difficultyController;
    bool _isGalaxyCenter = false;
};

}  // namespace Zephon::Logic::Behaviours

namespace Zephon::Logic::Behaviours::LevelHelpers {

// Settings of the editing tools that lay out rows of shards; the game never reads them.
class ShardletDistributionBehaviour : public Platform::Behaviour {
public:
    std::string Template;
    std::string IndicatorTemplate;
    bool IsMultiSelect() const { return false; }
    float DistanceBetweenObjects() const { return 2.0f; }
    void Fields(Platform::FieldVisitor& v) override;
};

}  // namespace Zephon::Logic::Behaviours::LevelHelpers
