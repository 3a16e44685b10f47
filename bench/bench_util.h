// Shared by the benchmark programs.
#pragma once

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

// Keeps the memory a solve frees in the process for the next one, for every
// contender alike. By default glibc hands the top of the heap back to the
// system once 128 KiB of it are free, and whether a problem's last free
// reaches that depends on the order its blocks were allocated in: a change
// that moves one array could make the next problem take ten times the page
// faults and a row 30% slower with the solver unchanged. Called first in
// each benchmark's main.
inline void SteadyHeap() {
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);  // (setting one fixes the other: keep large blocks too)
}

// Mean wall-clock seconds of one call of f over `rounds` calls.
template <class F> double Seconds(F f, int rounds) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / rounds;
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t h = v.size() / 2;
    return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

// Paired, interleaved timing: every round times each contender once, in an
// order that turns round by round, so that a disturbance of the machine
// falls on all of them alike. ratio[i] is the median over the rounds of
// contender i's time over the reference's (contender 0) time in the same
// round; seconds[i] is its median time.
struct Paired {
    std::vector<double> seconds, ratio;
};

inline Paired TimePaired(const std::vector<std::function<void()>>& fs, int rounds) {
    const std::size_t k = fs.size();
    std::vector<std::vector<double>> t(k);
    for (int r = 0; r < rounds; ++r) {
        std::vector<double> now(k);
        for (std::size_t j = 0; j < k; ++j) {
            std::size_t i = (j + static_cast<std::size_t>(r)) % k;
            auto t0 = std::chrono::steady_clock::now();
            fs[i]();
            now[i] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
        for (std::size_t i = 0; i < k; ++i) t[i].push_back(now[i]);
    }
    Paired p;
    for (std::size_t i = 0; i < k; ++i) {
        p.seconds.push_back(Median(t[i]));
        std::vector<double> q;
        for (int r = 0; r < rounds; ++r)
            q.push_back(t[i][static_cast<std::size_t>(r)] / t[0][static_cast<std::size_t>(r)]);
        p.ratio.push_back(Median(q));
    }
    return p;
}
