#pragma once
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/runtime/Routine.h"
#include "progression/neighbours/MenuServices.h"

namespace Platform::UI {
class Text;
}

namespace Zephon::MenuLogic::Store {

class StoreSlotButton;
class GemsReceivedDialog;

// Sells the three gem packs. While a purchase runs a busy overlay covers the canvas and the
// screen refuses to close. Opened from the main menu and from a level's revival offer.
class StoreScreen : public Platform::Behaviour, public IMenu {
public:
    using GemPurchase = std::function<Platform::Routine()>;

    void Fields(Platform::FieldVisitor& v) override;

    // onPurchase runs after a purchase that added gems.
    void Show(Platform::Action onPurchase);
    // Refused while a purchase runs. Below the menu root it returns to the main menu; inside a
    // level it only closes.
    void Hide() override;
    void UpdateGemAmountText();
    void ShowForAndroid();
    void ShowForIos();
    // Runs the purchase routine on the static routine host; a press while one runs is ignored.
    void WaitForGems(GemPurchase gemPurchase);

    bool IsWaitingForPurchase() const { return _waitingForPurchase; }

private:
    static Platform::Routine WaitForGemsAsync(Platform::Ref<StoreScreen> self, GemPurchase gemPurchase);

    Platform::Ref<StoreSlotButton> _smallGemsPackButton;
    Platform::Ref<StoreSlotButton> _mediumGemsPackButton;
    Platform::Ref<StoreSlotButton> _largeGemsPackButton;
    Platform::Ref<GemsReceivedDialog> _gemsReceivedDialog;
    Platform::Ref<Platform::UI::Text> _currentGemAmount;
    Platform::Action _onPurchase;
    bool _waitingForPurchase = false;
};

}  // namespace Zephon::MenuLogic::Store
