/*
 * Shows the save slots and carries out selecting or deleting one. The menu gives each button two
 * callbacks: selecting goes straight to the menu, while deleting first opens the yes/no dialog and
 * reaches the menu only through its yes action. After a deletion the menu shows itself again,
 * which redraws the buttons from the current saves. The callbacks hold references that are checked
 * before use, since they may run long after they were made.
 */
#include "menus/screens/SaveSlotMenu.h"

#include "menus/screens/MenuBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/Graphic.h"
#include "progression/localization/LocalizationManager.h"
#include "progression/saves/SaveManager.h"
#include "progression/saves/WorldLevelManager.h"

namespace Zephon::MenuLogic::Controls::Dialogs {

void YesNoDialog::Fields(Platform::FieldVisitor& v) {
    v("_titleText", _titleText);
    v("_messageText", _messageText);
}

void YesNoDialog::Show(const std::string& title, const std::string& message, std::function<void()> yesAction) {
    if (auto* t = _titleText.Get()) t->SetText(title);
    if (auto* t = _messageText.Get()) t->SetText(message);
    // Replaces the action of an earlier question, so yes answers only the latest one.
    _yesAction = std::move(yesAction);
    GetSceneObject()->SetActive(true);
}

void YesNoDialog::YesSelected() {
    // Hides before running the action, so an action that opens this dialog again is not closed
    // straight after.
    Hide();
    // Moved into a local first, so the action may call Show and store a new one without
    // overwriting the function that is running.
    if (auto action = std::move(_yesAction)) action();
}

// The stored action is not run; it stays until the next Show replaces it.
void YesNoDialog::NoSelected() { Hide(); }

void YesNoDialog::Hide() { GetSceneObject()->SetActive(false); }

VELKORIA_COMPONENT(Zephon::MenuLogic::Controls::Dialogs::YesNoDialog);
VELKORIA_METHOD(Zephon::MenuLogic::Controls::Dialogs::YesNoDialog, YesSelected);
VELKORIA_METHOD(Zephon::MenuLogic::Controls::Dialogs::YesNoDialog, NoSelected);

}  // namespace Zephon::MenuLogic::Controls::Dialogs

namespace Zephon::MenuLogic::SaveSlotSelectScreen {

using Localization::LocalizationManager;
using Localization::StaticResources;
using Logic::SaveSystem::SaveManager;
using Logic::SaveSystem::WorldLevelManager;

void SaveSlotButton::Fields(Platform::FieldVisitor& v) {
    v("_textMesh", _textMesh);
    v("_saveSlotIndex", _saveSlotIndex);
    v("_deleteButton", _deleteButton);
}

void SaveSlotButton::Render(std::function<void(int)> selectAction, std::function<void()> deleteAction) {
    _selectAction = std::move(selectAction);
    _deleteAction = std::move(deleteAction);
    auto slot = SaveManager::GetSlotAt(_saveSlotIndex);
    const auto galaxy = slot->GetGalaxySave();
    const bool isNew = slot->IsNew();
    const int total = WorldLevelManager::GetGalaxyShardletCount();
    // A new slot has nothing to delete, so its button is hidden. This comes before the text check
    // and so works without a text too.
    if (auto* button = _deleteButton.Get()) button->SetActive(!isNew);
    auto* text = _textMesh.Get();
    if (!text) return;
    if (isNew) {
        text->SetText(LocalizationManager::GetStaticText(StaticResources::saveslot_new));
        return;
    }
    // Both counts are set against the same total. With progress 40, 6 shards, 2 novas and a total
    // of 15, the label ends in 40% on the first line and 6/15 / 2/15 on the second, each figure in
    // its own colour.
    text->SetText(LocalizationManager::GetStaticText(StaticResources::collectable_progress) + ": <#ff0000>" +
                  std::to_string(galaxy.Progress()) + "%</color>\n<#00afff>" + std::to_string(galaxy.ShardsCollected()) +
                  "/" + std::to_string(total) + "</color> / <#b20aff>" + std::to_string(galaxy.NovasCollected()) + "/" +
                  std::to_string(total) + "</color>");
}

void SaveSlotButton::OnSelect() {
    if (_selectAction) _selectAction(_saveSlotIndex);
}

void SaveSlotButton::OnDelete() {
    if (_deleteAction) _deleteAction();
}

void SaveSlotMenu::Fields(Platform::FieldVisitor& v) {
    v("_yesNoDialog", _yesNoDialog);
    v("_saveSlotButtons", _saveSlotButtons);
}

// Serves as the first display and as the refresh, because each call renders every button again and
// replaces its callbacks.
void SaveSlotMenu::Show() {
    GetSceneObject()->SetActive(true);
    Platform::Ref<SaveSlotMenu> self(this);
    for (auto& ref : _saveSlotButtons) {
        auto* button = ref.Get();
        if (!button) continue;
        // Copied by value for the delete callback, which is called without an index, unlike the
        // select callback.
        const int slotIndex = button->SaveSlotIndex();
        button->Render(
            [self](int index) {
                if (auto* menu = self.Get()) menu->SelectSlot(index);
            },
            [self, slotIndex] {
                auto* menu = self.Get();
                auto* dialog = menu ? menu->_yesNoDialog.Get() : nullptr;
                // Without a dialog nothing is deleted, as there would be no way to confirm.
                if (!dialog) return;
                dialog->Show(LocalizationManager::GetStaticText(StaticResources::delete_save_dialog_title),
                             LocalizationManager::GetStaticText(StaticResources::delete_save_dialog_content),
                             [self, slotIndex] {
                                 if (auto* m = self.Get()) m->DeleteSlot(slotIndex);
                             });
            });
    }
}

void SaveSlotMenu::Hide() { GetSceneObject()->SetActive(false); }

void SaveSlotMenu::SelectSlot(int slotIndex) {
    SaveManager::SelectSlot(slotIndex);
    SaveManager::SaveNow();
    // Looked up before this menu hides itself. When there is none, the menu only closes.
    auto* root = MenuBehaviour::Above(*this);
    Hide();
    if (root) root->ShowMainMenu();
}

void SaveSlotMenu::DeleteSlot(int slotIndex) {
    SaveManager::DeleteSlotSave(slotIndex);
    // Runs from the dialog's yes action, after the button's own callback has returned, so
    // replacing the button callbacks here does not disturb a running one.
    Show();
}

VELKORIA_COMPONENT(Zephon::MenuLogic::SaveSlotSelectScreen::SaveSlotButton);
VELKORIA_COMPONENT(Zephon::MenuLogic::SaveSlotSelectScreen::SaveSlotMenu);
VELKORIA_METHOD(Zephon::MenuLogic::SaveSlotSelectScreen::SaveSlotButton, OnSelect);
VELKORIA_METHOD(Zephon::MenuLogic::SaveSlotSelectScreen::SaveSlotButton, OnDelete);

}  // namespace Zephon::MenuLogic::SaveSlotSelectScreen
