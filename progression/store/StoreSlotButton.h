#pragma once
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/runtime/Routine.h"
#include "progression/store/PurchaseManager.h"

namespace Platform::UI {
class Text;
}

namespace Zephon::MenuLogic::Store {

// One gem pack of the store: its title, the price the purchase service reports, and what a
// press does.
class StoreSlotButton : public Platform::Behaviour {
public:
    using MetadataRoutine = std::function<Platform::Routine(PurchaseManager::MetadataAction)>;

    void Fields(Platform::FieldVisitor& v) override;
    void OnDestroy() override { StopPriceRequest(); }

    // Sets the title and asks for the price on the static routine host; the price text follows
    // whenever the metadata arrives. A request still waiting from an earlier call is dropped, so
    // that visits to the store while the purchase service is down do not pile up.
    void Render(const MetadataRoutine& getProductMetadata, const std::string& title, Platform::Action selectAction);
    // Bound to the button's press.
    void OnSelect();
    // How many gems the pack holds, on its card (skipped when the card has no such text).
    void ShowGemCount(int gems);

    Platform::UI::Text* PriceText() const { return _priceText.Get(); }
    Platform::UI::Text* GemCountText() const { return _gemCountText.Get(); }
    bool IsRequestingPrice() const { return _priceRequest.IsRunning(); }

private:
    void StopPriceRequest();

    Platform::Ref<Platform::UI::Text> _titleText;
    Platform::Ref<Platform::UI::Text> _priceText;
    Platform::Ref<Platform::UI::Text> _gemCountText;  // may be absent
    Platform::Action _selectAction;
    Platform::RoutineHandle _priceRequest;
};

}  // namespace Zephon::MenuLogic::Store
