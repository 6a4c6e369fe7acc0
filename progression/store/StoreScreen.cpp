/*
 * Fills the three pack buttons and carries a purchase from the press to the dialog for the gems
 * received. Show fills them through ShowForAndroid, which gives each button a price routine and a
 * press action; that action calls WaitForGems, which starts WaitForGemsAsync on the static routine
 * host. The coroutine gets no result from the purchase, so it compares the balance before and
 * after. _waitingForPurchase is set meanwhile and blocks both a second purchase and Hide.
 */
#include "progression/store/StoreScreen.h"

#include <string>

#include "foundation/stagecore/timers/StaticRoutine.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/Graphic.h"
#include "progression/localization/LocalizationManager.h"
#include "progression/store/CanvasProgressIndicator.h"
#include "progression/store/GemsReceivedDialog.h"
#include "progression/store/PurchaseManager.h"
#include "progression/store/StoreSlotButton.h"

namespace Zephon::MenuLogic::Store {

using LoadingScreen::CanvasProgressIndicator;
using Platform::Debug;
using Zephon::Localization::LocalizationManager;
using Zephon::Localization::StaticResources;

void StoreScreen::Fields(Platform::FieldVisitor& v) {
    v("_smallGemsPackButton", _smallGemsPackButton);
    v("_mediumGemsPackButton", _mediumGemsPackButton);
    v("_largeGemsPackButton", _largeGemsPackButton);
    v("_gemsReceivedDialog", _gemsReceivedDialog);
    v("_currentGemAmount", _currentGemAmount);
}

void StoreScreen::Show(Platform::Action onPurchase) {
    _onPurchase = std::move(onPurchase);
    UpdateGemAmountText();
    // Prices are requested anew at each opening. The requests run on the static routine host, so
    // they can start before this object is activated below.
    ShowForAndroid();
    GetSceneObject()->SetActive(true);
}

void StoreScreen::Hide() {
    if (_waitingForPurchase) return;
    GetSceneObject()->SetActive(false);
    if (auto* root = Neighbours::MenuServices::FindMenuRoot(*this)) root->ShowMainMenu();
}

void StoreScreen::UpdateGemAmountText() {
    if (auto* text = _currentGemAmount.Get()) text->SetText(std::to_string(PurchaseManager::GetAvailableGems()));
}

void StoreScreen::ShowForAndroid() {
    struct Pack {
        StoreSlotButton* button;
        StaticResources title;
        StoreSlotButton::MetadataRoutine metadata;
        GemPurchase purchase;
        int gems;  // what a purchase of the pack grants
    };
    const Pack packs[] = {
        {_smallGemsPackButton.Get(), StaticResources::storemenu_smallgempacktext, &PurchaseManager::GetSmallGemPackMetadata,
         &PurchaseManager::RequestSmallGemPackPurchase, PurchaseManager::c_smallGemPackGems},
        {_mediumGemsPackButton.Get(), StaticResources::storemenu_mediumgempacktext,
         &PurchaseManager::GetMediumGemPackMetadata, &PurchaseManager::RequestMediumGemPackPurchase,
         PurchaseManager::c_mediumGemPackGems},
        {_largeGemsPackButton.Get(), StaticResources::storemenu_largegempacktext, &PurchaseManager::GetLargeGemPackMetadata,
         &PurchaseManager::RequestLargeGemPackPurchase, PurchaseManager::c_largeGemPackGems},
    };
    Platform::Ref<StoreScreen> self(this);
    for (const Pack& pack : packs) {
        if (!pack.button) {
            Debug::LogWarning("StoreScreen: a gem pack button is not set on '" + Name() + "'", GetSceneObject());
            continue;
        }
        // For the label only; after a purchase the dialog shows the measured change in the balance
        // instead.
        pack.button->ShowGemCount(pack.gems);
        pack.button->Render(pack.metadata, LocalizationManager::GetStaticText(pack.title),
                            [self, purchase = pack.purchase] {
                                if (auto* screen = self.Get()) screen->WaitForGems(purchase);
                            });
    }
}

// Switches off the pack buttons that are set. ShowForAndroid fills the buttons but does not switch
// them back on.
void StoreScreen::ShowForIos() {
    for (auto* button : {_smallGemsPackButton.Get(), _mediumGemsPackButton.Get(), _largeGemsPackButton.Get()})
        if (button) button->GetSceneObject()->SetActive(false);
}

void StoreScreen::WaitForGems(GemPurchase gemPurchase) {
    // The overlay blocks the other packs; a press by code must not end the running wait early.
    if (_waitingForPurchase || !gemPurchase) return;
    Thornquill::StageCore::Timers::StaticRoutine::Instance()->StartRoutine(
        WaitForGemsAsync(Platform::Ref<StoreScreen>(this), std::move(gemPurchase)));
}

// Static, with its arguments taken by value, so the routine's frame holds its own reference and
// purchase function. The screen can be destroyed while the purchase is awaited, and a member
// coroutine would be left with a dangling `this`.
Platform::Routine StoreScreen::WaitForGemsAsync(Platform::Ref<StoreScreen> self, GemPurchase gemPurchase) {
    // Lives in the routine's frame: a routine stopped before the purchase has ended still takes
    // the overlay down and lets the screen close.
    struct Waiting {
        Platform::Ref<StoreScreen> screen;
        bool done = false;
        // After a normal end done is true and nothing is undone a second time. Without that test,
        // this could clear the flag and the overlay of a new purchase started from _onPurchase.
        ~Waiting() {
            if (done) return;
            CanvasProgressIndicator::Hide();
            if (auto* s = screen.Get()) s->_waitingForPurchase = false;
        }
    } waiting{self};

    self->_waitingForPurchase = true;
    CanvasProgressIndicator::Show(self->GetTransform());
    const int before = PurchaseManager::GetAvailableGems();
    Debug::Log("Start gem purchase... " + std::to_string(before));

    co_await gemPurchase();

    const int after = PurchaseManager::GetAvailableGems();
    Debug::Log("finish gem purchase... " + std::to_string(after));
    // Comes before the screen is looked up, because the overlay has to go even when the screen no
    // longer exists.
    CanvasProgressIndicator::Hide();
    waiting.done = true;
    StoreScreen* screen = self.Get();
    if (!screen) co_return;  // gone with its scene while the purchase ran
    // Cleared before the callback and the dialog, so that code run from them can already close the
    // screen or start another purchase.
    screen->_waitingForPurchase = false;
    screen->UpdateGemAmountText();
    // With 40 gems before and 90 after a medium pack, this is 50. A purchase that ends without a
    // grant leaves 0, and then neither the callback nor the dialog runs.
    const int difference = after - before;
    if (difference > 0) {
        Debug::Log("show gem received dialog! diff:" + std::to_string(difference));
        // When opened from the revival offer, this refreshes the gem count shown there. The
        // callback is kept, so it runs for each successful purchase until the next Show replaces
        // it.
        if (screen->_onPurchase) screen->_onPurchase();
        if (auto* dialog = screen->_gemsReceivedDialog.Get()) dialog->ShowForPurchase(difference);
    }
}

}  // namespace Zephon::MenuLogic::Store

VELKORIA_COMPONENT(Zephon::MenuLogic::Store::StoreScreen);
VELKORIA_METHOD(Zephon::MenuLogic::Store::StoreScreen, Hide);
