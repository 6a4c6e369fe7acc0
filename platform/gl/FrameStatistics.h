#pragma once
// What a run's frames cost, gathered frame by frame and told in one line at its end: the frame
// time (median and 95th percentile), CPU time a frame over all threads, draw calls, triangles
// and fragment-shader invocations a frame.
#include <cstdint>
#include <string>
#include <vector>

namespace Platform::Gl {

class FrameStatistics {
public:
    // One frame: its wall time, the CPU time of the process over it (both in seconds) and what
    // the renderer drew.
    void Add(double frameSeconds, double cpuSeconds, int drawCalls, int64_t triangles);
    size_t Frames() const { return _frames.size(); }
    // "stats: 120 frames; frame 16.7 ms median, 18.2 ms 95th percentile; CPU 30.1 ms a frame;
    // 40 draw calls, 12000 triangles, 1200000 fragment-shader invocations a frame". The
    // fragments are the total counted over the run (negative: the driver cannot count them).
    std::string Line(int64_t fragments) const;

private:
    std::vector<double> _frames;
    double _cpu = 0;
    int64_t _drawCalls = 0, _triangles = 0;
};

}  // namespace Platform::Gl
