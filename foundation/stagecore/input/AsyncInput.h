#pragma once
#include <vector>

#include "foundation/stagecore/input/AsyncInputHandler.h"
#include "foundation/stagecore/input/IAsyncInputReceiver.h"

namespace Thornquill::StageCore::Input {

// Where taps and strokes reach the game: a one-point stroke is a tap, a longer one goes through
// the shape matchers. The receiver list lives for the whole run; the input component that feeds
// it is created on demand and kept across scene loads.
class AsyncInput {
public:
    AsyncInput() = delete;

    static void RegisterGestureReceiver(IAsyncInputReceiver* asyncInputReceiver);
    static void UnregisterGestureReceiver(IAsyncInputReceiver* asyncInputReceiver);
    static void ClearGestureReceivers();
    static bool UsesPluginInput();
    static AsyncInputHandler* CheckBehaviourInstance();

    // Receivers are called in list order, the length re-read before each call: one appended
    // during a delivery is called in it, and removing one at or before the current place makes
    // the next one miss it. Destroyed components are skipped and dropped.
    static void TouchSamplesReceived(const std::vector<Platform::Vector2>& touchSamples);
};

}  // namespace Thornquill::StageCore::Input
