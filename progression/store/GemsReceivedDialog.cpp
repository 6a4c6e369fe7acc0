/*
 * Fills the two texts of a dialog with localized wording and switches its scene object on or off.
 * The purchase and referral variants differ only in the reason they pass to Show.
 */
#include "progression/store/GemsReceivedDialog.h"

#include <fmt/format.h>

#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/Graphic.h"
#include "progression/localization/LocalizationManager.h"

namespace Zephon::MenuLogic::Store {

using Zephon::Localization::LocalizationManager;
using Zephon::Localization::StaticResources;

void GemsReceivedDialog::Fields(Platform::FieldVisitor& v) {
    v("_congratulationText", _congratulationText);
    v("_reasonText", _reasonText);
}

// The texts are set before the object is activated, so the dialog does not appear with the wording
// of an earlier grant. An unassigned text field is skipped and the dialog still opens.
void GemsReceivedDialog::Show(int gemCount, const std::string& reason) {
    if (auto* text = _congratulationText.Get()) text->SetText(GetCongratsMessage(gemCount));
    if (auto* text = _reasonText.Get()) text->SetText(reason);
    GetSceneObject()->SetActive(true);
}

void GemsReceivedDialog::ShowForPurchase(int gemCount) { Show(gemCount, GetReasonForPurchase()); }
void GemsReceivedDialog::ShowForReferral(int gemCount) { Show(gemCount, GetReason()); }

std::string GemsReceivedDialog::GetReasonForPurchase() {
    return LocalizationManager::GetStaticText(StaticResources::gemsreceived_dialog_reason_purchase);
}

std::string GemsReceivedDialog::GetReason() {
    return LocalizationManager::GetStaticText(StaticResources::gemsreceived_dialog_reason_share);
}

// The count stands between two separately translated pieces: with 50 gems, a start text A and an
// end text B, the result is "A 50 B".
std::string GemsReceivedDialog::GetCongratsMessage(int gemCount) {
    return fmt::format("{0} {1} {2}", LocalizationManager::GetStaticText(StaticResources::gemsreceived_dialog_congrats_start),
                       gemCount, LocalizationManager::GetStaticText(StaticResources::gemsreceived_dialog_congrats_end));
}

void GemsReceivedDialog::Hide() { GetSceneObject()->SetActive(false); }

}  // namespace Zephon::MenuLogic::Store

VELKORIA_COMPONENT(Zephon::MenuLogic::Store::GemsReceivedDialog);
VELKORIA_METHOD(Zephon::MenuLogic::Store::GemsReceivedDialog, OkButton);
