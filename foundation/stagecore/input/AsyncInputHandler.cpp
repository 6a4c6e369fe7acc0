/*
 * Brings two sources of strokes together into one callback: a sampler ticked from Update, and text
 * messages from the native plugin. Both end in TouchSamplesReceived, which passes the points on if
 * a callback is registered. The first plugin message that yields points switches the sampler off,
 * and only Awake switches it back on. Messages go from OnNativeMessage through ParseMessage, and a
 * bad one is logged and leaves the current source as it was.
 */
#include "foundation/stagecore/input/AsyncInputHandler.h"

#include "foundation/stagecore/input/StageTouchPointSampler.h"
#include "platform/core/Debug.h"
#include "platform/math/Math.h"
#include "platform/scene/ComponentRegistry.h"

VELKORIA_COMPONENT(Thornquill::StageCore::Input::AsyncInputHandler);

namespace Thornquill::StageCore::Input {

using Platform::Vector2;

namespace {
// A decimal whole number with an optional sign and surrounding white space.
bool ParseWholeNumber(std::string_view part, int& out) {
    constexpr std::string_view c_white = " \t\n\v\f\r";
    size_t first = part.find_first_not_of(c_white);
    // An empty or all-white part fails here, so \"1;;\" is refused: its second part is paired but
    // holds no number.
    if (first == std::string_view::npos) return false;
    return Platform::ParseInt(part.substr(first, part.find_last_not_of(c_white) - first + 1), out);
}
}  // namespace

void AsyncInputHandler::Awake() {
    _usesPluginInput = false;
    SetTouchPointSampler(std::make_shared<StageTouchPointSampler>());
}

void AsyncInputHandler::Update() {
    // Once the plugin delivers, ticking the sampler as well could report the same touch twice.
    if (_usesPluginInput || !_stageTouchPointSampler) return;
    // A receiver may install another sampler while this one delivers.
    auto sampler = _stageTouchPointSampler;
    sampler->Update();
}

void AsyncInputHandler::SetTouchPointSampler(std::shared_ptr<IStageTouchPointSampler> touchPointSampler) {
    if (touchPointSampler) {
        // The listener lives in the sampler, which is shared and can outlive this component. It
        // therefore holds a checked reference instead of a bare this pointer.
        Platform::Ref<AsyncInputHandler> self(this);
        touchPointSampler->SetListener([self](const std::vector<Vector2>& touchSamples) {
            if (self) self->TouchSamplesReceived(touchSamples);
        });
    }
    _stageTouchPointSampler = std::move(touchPointSampler);
}

void AsyncInputHandler::RegisterCallback(::Thornquill::StageCore::Input::TouchSamplesReceived touchSamplesReceived) {
    _touchSamplesReceived = std::move(touchSamplesReceived);
}

void AsyncInputHandler::TouchSamplesReceived(const std::vector<Vector2>& touchSamples) {
    if (_touchSamplesReceived) _touchSamplesReceived(touchSamples);
}

std::optional<std::vector<Vector2>> AsyncInputHandler::ParseMessage(std::string_view message) {
    if (message.size() > c_maxMessageLength) return std::nullopt;
    std::vector<std::string_view> parts;
    size_t start = 0;
    // Empty parts are kept, so the pairing by position stays right. A trailing separator as in
    // \"10;20;\" gives three parts, and the empty third one has no partner and is left out.
    while (true) {
        size_t cut = message.find(';', start);
        parts.push_back(message.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
        if (cut == std::string_view::npos) break;
        start = cut + 1;
    }
    std::vector<Vector2> points;
    // Parts are taken in pairs: \"50;25;75;100\" gives (0.5, 0.25) and (0.75, 1). One bad pair
    // discards the whole message, including the points already read.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        int x = 0, y = 0;
        if (!ParseWholeNumber(parts[i], x) || !ParseWholeNumber(parts[i + 1], y)) return std::nullopt;
        points.emplace_back(static_cast<float>(x) / 100.0f, static_cast<float>(y) / 100.0f);
    }
    return points;
}

void AsyncInputHandler::TouchSamples(const std::string& message) {
    auto points = ParseMessage(message);
    // A message with fewer than two parts parses without failure but holds no points, so the empty
    // list is tested as well as the missing one.
    if (!points || points->empty()) {
        // The echo is cut at the length limit so that a flood does not flood the log as well.
        std::string_view shown = std::string_view(message).substr(0, c_maxMessageLength);
        Platform::Debug::LogError("Received message from plugin: " + std::string(shown) +
                                  " but could not find any touch points!");
        return;
    }
    TouchSamplesReceivedByPlugin(*points);
}

void AsyncInputHandler::TouchSamplesReceivedByPlugin(const std::vector<Vector2>& touchSamples) {
    // Set before the delivery, so a receiver that asks for UsesPluginInput during its call already
    // gets true.
    _usesPluginInput = true;
    TouchSamplesReceived(touchSamples);
}

bool AsyncInputHandler::OnNativeMessage(std::string_view operation, const std::string& text) {
    if (operation != "TouchSamples") return false;
    TouchSamples(text);
    return true;
}

}  // namespace Thornquill::StageCore::Input
