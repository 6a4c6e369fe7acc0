#pragma once
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "progression/neighbours/PresentationServices.h"

namespace Platform::UI {
class Text;
}

namespace Zephon::MenuLogic::Store {

class StoreScreen;

// After a failure, the offer to continue for gems: 1 gem, doubling with every revival in a row,
// back to 1 after a skip. The decision goes back through the callback of Show: true to revive,
// false (after the failure reload screen has faded in) to reload. One instance per level.
class RevivalScreen : public Platform::Behaviour {
public:
    using FinishCallback = std::function<void(bool)>;
    // 2 to this power is the dearest offer; later revivals in a row cost the same.
    static constexpr int c_maxCostExponent = 30;

    void Fields(Platform::FieldVisitor& v) override;

    void Show(const std::string& text, int retryCount, FinishCallback onFinishCallback);
    void Hide();
    // The revive button: pays and revives, or opens the store when the balance is short. Once
    // the offer is decided, further presses of either button do nothing until the next Show.
    void ReviveWithGems();
    void ReviveNow();
    // The skip button.
    void Skip();

    int GemCost() const { return _gemCost; }
    int ReviveCountInARow() const { return _reviveCountInARow; }

private:
    Platform::Ref<Platform::UI::Text> _gemCountText;
    Platform::Ref<Platform::UI::Text> _reviveText;
    Platform::Ref<StoreScreen> _storeScreen;
    Platform::Ref<Neighbours::IReloadScreen> _reloadScreen;
    int _gemCost = 1;
    int _reviveCountInARow = 0;
    std::string _retryText;
    int _retryCount = 0;
    FinishCallback _onFinishCallback;
    bool _decided = false;

    void UpdateGemCountText();
};

}  // namespace Zephon::MenuLogic::Store
