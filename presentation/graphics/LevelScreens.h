#pragma once

#include "presentation/script/ControllerDeclarations.h"
// The screens of a level that the graphics controller opens. The pause menu comes with the
// menus library, which implements this on its component in the mapping template; the HUD's
// shard counter comes with the level library.
#include <memory>

namespace Zephon::Graphics {

class IPauseMenu {
public:
    virtual ~IPauseMenu() = default;
    virtual bool IsShown() const = 0;
    virtual void Show() = 0;
    virtual void ShowPauseButton(bool show) = 0;
};

// The HUD's count of the collectibles the player has taken.
class IShardletDisplay {
public:
    virtual ~IShardletDisplay() = default;
    virtual void Load(std::shared_ptr<::Zephon::Logic::Controllers::DifficultyController> difficultyController,
                      bool isGalaxyCenter) = 0;
    virtual void UpdateShardletCount(int count) = 0;
};

}  // namespace Zephon::Graphics
