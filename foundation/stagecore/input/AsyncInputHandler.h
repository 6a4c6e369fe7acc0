#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/stagecore/input/IStageTouchPointSampler.h"
#include "platform/core/Component.h"
#include "platform/input/NativeMessages.h"

namespace Thornquill::StageCore::Input {

// Ticks the stroke sampler each frame and takes finished strokes from the native input plugin,
// whose messages address the operation "TouchSamples" of the scene object "AsyncInputHandler".
class AsyncInputHandler final : public Platform::Behaviour, public Platform::NativeMessageReceiver {
public:
    // Longer plugin messages are refused unread.
    static constexpr size_t c_maxMessageLength = 4096;

    bool UsesPluginInput() const { return _usesPluginInput; }

    void Awake() override;
    void Update() override;

    // The previous sampler is simply no longer ticked.
    void SetTouchPointSampler(std::shared_ptr<IStageTouchPointSampler> touchPointSampler);
    void RegisterCallback(::Thornquill::StageCore::Input::TouchSamplesReceived touchSamplesReceived);
    void TouchSamplesReceived(const std::vector<Platform::Vector2>& touchSamples);

    // The plugin's entry: "x;y;x;y;..." in hundredths of the viewport.
    void TouchSamples(const std::string& message);
    void TouchSamplesReceivedByPlugin(const std::vector<Platform::Vector2>& touchSamples);
    // The points of a plugin message, or nothing when a paired part is not a whole number that
    // fits an int or the message is too long. A last unpaired part is ignored unread.
    static std::optional<std::vector<Platform::Vector2>> ParseMessage(std::string_view message);

    bool OnNativeMessage(std::string_view operation, const std::string& text) override;

private:
    ::Thornquill::StageCore::Input::TouchSamplesReceived _touchSamplesReceived;
    std::shared_ptr<IStageTouchPointSampler> _stageTouchPointSampler;
    bool _usesPluginInput = false;
};

}  // namespace Thornquill::StageCore::Input
