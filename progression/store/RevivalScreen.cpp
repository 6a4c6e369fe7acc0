/*
 * Prices the offer to continue and reports the player's choice through the callback given to Show.
 * Show stores the callback and the retry data, works out the cost from the streak of revivals and
 * clears _decided; the first of ReviveNow or Skip to run then sets that flag and makes later
 * presses do nothing. The streak is a member, so it carries over from one Show to the next until
 * Skip clears it.
 */
#include "progression/store/RevivalScreen.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/Graphic.h"
#include "progression/localization/LocalizationManager.h"
#include "progression/store/PurchaseManager.h"
#include "progression/store/StoreScreen.h"

namespace Zephon::MenuLogic::Store {

using Platform::Debug;
using Zephon::Localization::LocalizationManager;
using Zephon::Localization::StaticResources;

void RevivalScreen::Fields(Platform::FieldVisitor& v) {
    v("_gemCountText", _gemCountText);
    v("_reviveText", _reviveText);
    v("_storeScreen", _storeScreen);
    v("_reloadScreen", _reloadScreen);
}

void RevivalScreen::UpdateGemCountText() {
    if (auto* text = _gemCountText.Get()) text->SetText(std::to_string(PurchaseManager::GetAvailableGems()));
}

void RevivalScreen::Show(const std::string& text, int retryCount, FinishCallback onFinishCallback) {
    _retryText = text;
    _retryCount = retryCount;
    _onFinishCallback = std::move(onFinishCallback);
    _decided = false;
    UpdateGemCountText();
    // The shift doubles the cost with the streak: a count of 0 gives 1 gem, 3 gives 8. The clamp
    // stops at 30, where the cost is 1073741824, so the shift stays inside a 32-bit int.
    _gemCost = 1 << std::clamp(_reviveCountInARow, 0, c_maxCostExponent);
    if (auto* offer = _reviveText.Get()) {
        offer->SetText(fmt::format("{0} {1} {2}", LocalizationManager::GetStaticText(StaticResources::revivalscreen_revive),
                                   _gemCost,
                                   LocalizationManager::GetStaticText(_gemCost == 1 ? StaticResources::revivalscreen_gem
                                                                                    : StaticResources::revivalscreen_gems)));
    }
    GetSceneObject()->SetActive(true);
}

void RevivalScreen::Hide() { GetSceneObject()->SetActive(false); }

void RevivalScreen::ReviveWithGems() {
    // Tested before paying: the same test in ReviveNow would come after the gems are spent.
    if (_decided) return;
    if (PurchaseManager::UseGems(_gemCost)) {
        ReviveNow();
        return;
    }
    auto* store = _storeScreen.Get();
    if (!store) {
        Debug::LogWarning("RevivalScreen: no store screen set on '" + Name() + "'", GetSceneObject());
        return;
    }
    // The store can call back after this screen is gone, hence the Ref. A purchase only refreshes
    // the balance here; the offer stays open and the player has to press revive again.
    Platform::Ref<RevivalScreen> self(this);
    store->Show([self] {
        if (auto* screen = self.Get()) screen->UpdateGemCountText();
    });
}

void RevivalScreen::ReviveNow() {
    if (_decided) return;
    _decided = true;
    ++_reviveCountInARow;
    // Kept for the next Show; the reload manager may hide the screen from inside the callback.
    FinishCallback callback = _onFinishCallback;
    if (callback) callback(true);
}

void RevivalScreen::Skip() {
    if (_decided) return;
    _decided = true;
    _reviveCountInARow = 0;
    Hide();
    // Copied so that the lambda below needs nothing from this screen once the reload screen has
    // taken over.
    FinishCallback callback = _onFinishCallback;
    auto* reloadScreen = _reloadScreen.Get();
    if (!reloadScreen) {
        // Without its reload screen the level would wait for ever: reload at once.
        Debug::LogWarning("RevivalScreen: no reload screen set on '" + Name() + "'", GetSceneObject());
        if (callback) callback(false);
        return;
    }
    reloadScreen->ShowForFail(_retryText, _retryCount, [callback] {
        if (callback) callback(false);
    });
}

}  // namespace Zephon::MenuLogic::Store

VELKORIA_COMPONENT(Zephon::MenuLogic::Store::RevivalScreen);
VELKORIA_METHOD(Zephon::MenuLogic::Store::RevivalScreen, ReviveWithGems);
VELKORIA_METHOD(Zephon::MenuLogic::Store::RevivalScreen, Skip);
