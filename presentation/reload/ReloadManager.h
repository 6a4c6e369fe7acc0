#pragma once
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "presentation/script/ControllerDeclarations.h"

namespace Platform::UI {
class Canvas;
}
namespace Zephon::MenuLogic::Store {
class RevivalScreen;
}

namespace Zephon::Graphics::Behaviours {

class ReloadScreen;

// Chooses between the plain reload fade and the offer to revive after a failure. The boolean
// of the callbacks is the player's decision: true to revive (paid), false to reload.
class ReloadManager : public Platform::Behaviour {
public:
    // A failure up to this rail time never offers a revival.
    static constexpr float c_minRevivalTime = 2.0f;

    void Fields(Platform::FieldVisitor& v) override;
    void Awake() override;

    void Load(::Thornquill::CurveRuntime::FollowerController* followerController);
    void ShowForFail(const std::string& text, int retryCount, std::function<void(bool)> onFinishCallback);
    void ShowForManualReload(std::function<void(bool)> onFinishCallback);
    void Hide();
    void SetCanvasCamera();

    ReloadScreen* GetReloadScreen() const { return _reloadScreen.Get(); }
    ::Zephon::MenuLogic::Store::RevivalScreen* GetRevivalScreen() const { return _revivalScreen.Get(); }

private:
    Platform::Ref<Platform::UI::Canvas> _canvas;
    Platform::Ref<ReloadScreen> _reloadScreen;
    Platform::Ref<::Zephon::MenuLogic::Store::RevivalScreen> _revivalScreen;
    Platform::Ref<::Thornquill::CurveRuntime::FollowerController> _followerController;
};

}  // namespace Zephon::Graphics::Behaviours
