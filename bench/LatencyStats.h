// What the latency benchmarks share: a steady clock, durations in microseconds, and the median
// and 95th percentile and the longest of a run's times.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

struct Stats {
    double median = 0, p95 = 0, max = 0;
};

inline Stats Summarise(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    Stats s;
    if (!times.empty()) {
        s.median = times[times.size() / 2];
        s.p95 = times[std::min(times.size() - 1, times.size() * 95 / 100)];
        s.max = times.back();
    }
    return s;
}

}  // namespace bench
