#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "progression/neighbours/MenuServices.h"
#include "progression/saves/LevelInfo.h"

namespace Platform::UI {
class Dropdown;
}

namespace Zephon::MenuLogic::Cheats {

// A developer screen that sets the current slot's progress to that of a player who has played up
// to the chosen level. Close applies the choice and returns to the main menu; Hide, which every
// screen switch calls, only hides.
class CheatMenu : public Platform::Behaviour, public IMenu {
public:
    void Fields(Platform::FieldVisitor& v) override;
    void Start() override;

    void Show();
    void Hide() override;
    void Close();
    void OnWorldSelected(int index);
    void OnLevelSelected(int index);

    // The walk over the level table for a target level.
    static void UnlockAllIncluding(const Logic::SaveSystem::LevelInfo& target);

    const Logic::SaveSystem::LevelInfo* SelectedLevelInfo() const { return _selectedLevelInfo.get(); }

private:
    Platform::Ref<Platform::UI::Dropdown> _worldDropdown;
    Platform::Ref<Platform::UI::Dropdown> _levelDropdown;
    std::vector<std::string> _worldNames;
    std::vector<std::shared_ptr<const Logic::SaveSystem::LevelInfo>> _levelInfos;
    std::shared_ptr<const Logic::SaveSystem::LevelInfo> _selectedLevelInfo;
};

}  // namespace Zephon::MenuLogic::Cheats
