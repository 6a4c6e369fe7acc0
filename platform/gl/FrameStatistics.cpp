/*
 * Gathers per-frame costs and formats them as one summary line. Add keeps every frame time,
 * because the median and percentile need them all, but only running sums of the rest, which Line
 * divides by the frame count.
 */
#include "platform/gl/FrameStatistics.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace Platform::Gl {

namespace {

// The nearest-rank percentile of sorted values.
double Percentile(const std::vector<double>& sorted, double p) {
    // For 10 values and p = 95 the rank is ceil(9.5) = 10, the largest value. The clamp keeps the
    // rank from 1 to the size, so the list must not be empty.
    const size_t rank = static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

void FrameStatistics::Add(double frameSeconds, double cpuSeconds, int drawCalls, int64_t triangles) {
    _frames.push_back(frameSeconds);
    _cpu += cpuSeconds;
    _drawCalls += drawCalls;
    _triangles += triangles;
}

std::string FrameStatistics::Line(int64_t fragments) const {
    // Leaving here keeps the averages from dividing by zero and Percentile from getting an empty
    // list.
    if (_frames.empty()) return "stats: no frames";
    std::vector<double> sorted = _frames;
    std::sort(sorted.begin(), sorted.end());
    const double n = static_cast<double>(sorted.size());
    // An even count averages the middle two: 1, 2, 3, 4 gives 2.5.
    const double median = sorted.size() % 2 ? sorted[sorted.size() / 2]
                                             : 0.5 * (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]);
    std::string line = fmt::format("stats: {} frames; frame {:.1f} ms median, {:.1f} ms 95th percentile; CPU {:.1f} ms a frame; "
                                   "{:.0f} draw calls, {:.0f} triangles, ",
                                   sorted.size(), median * 1000.0, Percentile(sorted, 95) * 1000.0, _cpu * 1000.0 / n,
                                   static_cast<double>(_drawCalls) / n, static_cast<double>(_triangles) / n);
    if (fragments < 0) return line + "fragment-shader invocations not counted by this driver";
    return line + fmt::format("{:.0f} fragment-shader invocations a frame", static_cast<double>(fragments) / n);
}

}  // namespace Platform::Gl
