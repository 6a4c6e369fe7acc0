/*
 * Declares the save-slot screen: a reusable yes/no dialog, a button per slot and the menu that
 * owns the flow between them. Buttons and dialog know nothing of the menu; they just run the
 * functions they were given, so the decisions stay in SaveSlotMenu.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "progression/neighbours/MenuServices.h"

namespace Platform {
class SceneObject;
}
namespace Platform::UI {
class Text;
}

namespace Zephon::MenuLogic::Controls::Dialogs {

// A question with yes and no; yes runs the action after the dialog closed.
class YesNoDialog : public Platform::Behaviour {
public:
    void Fields(Platform::FieldVisitor& v) override;
    void Show(const std::string& title, const std::string& message, std::function<void()> yesAction);
    void YesSelected();
    void NoSelected();
    void Hide();

private:
    Platform::Ref<Platform::UI::Text> _titleText;
    Platform::Ref<Platform::UI::Text> _messageText;
    // Set by Show and moved out when yes is chosen, so one question runs its action at most once.
    std::function<void()> _yesAction;
};

}  // namespace Zephon::MenuLogic::Controls::Dialogs

namespace Zephon::MenuLogic::SaveSlotSelectScreen {

// One slot of the save-slot screen: its progress, select and delete.
class SaveSlotButton : public Platform::Behaviour {
public:
    void Fields(Platform::FieldVisitor& v) override;
    int SaveSlotIndex() const { return _saveSlotIndex; }
    void Render(std::function<void(int)> selectAction, std::function<void()> deleteAction);
    void OnSelect();
    void OnDelete();

private:
    Platform::Ref<Platform::UI::Text> _textMesh;
    // Names the slot this button stands for; it is passed to SaveManager as it is and handed back
    // by the select callback.
    int _saveSlotIndex = 1;
    Platform::Ref<Platform::SceneObject> _deleteButton;
    std::function<void(int)> _selectAction;
    std::function<void()> _deleteAction;
};

// Show has to run before the buttons respond, because until then their callbacks are empty and a
// press does nothing.
class SaveSlotMenu : public Platform::Behaviour, public IMenu {
public:
    void Fields(Platform::FieldVisitor& v) override;
    void Show();
    void Hide() override;
    void SelectSlot(int slotIndex);
    void DeleteSlot(int slotIndex);

private:
    Platform::Ref<Controls::Dialogs::YesNoDialog> _yesNoDialog;
    std::vector<Platform::Ref<SaveSlotButton>> _saveSlotButtons;
};

}  // namespace Zephon::MenuLogic::SaveSlotSelectScreen
