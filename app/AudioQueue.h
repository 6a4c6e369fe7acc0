#pragma once
// How much of the mixer's output the window host queues on the sound device after a frame;
// apart from SDL so that tests can check it.
#include <algorithm>

namespace Velkoria::App {

// About 100 ms at 48 kHz: enough to ride out a slow frame, little enough to stay in step.
inline constexpr int c_audioQueueLimitFrames = 4800;

// The frames to render and queue now, given what the device still holds and what the last frame
// moved the playback state by. Nothing while the device holds more than the limit (the game ran
// ahead of the device), and never more than the limit at once (a long hitch is not caught up).
inline int FramesToQueue(int queuedFrames, int frameFrames, int limitFrames = c_audioQueueLimitFrames) {
    if (frameFrames <= 0 || limitFrames <= 0 || queuedFrames > limitFrames) return 0;
    return std::min(frameFrames, limitFrames);
}

}  // namespace Velkoria::App
