// Shared by the benchmark programs.
#pragma once

#include <chrono>

// Mean wall-clock seconds of one call of f over `rounds` calls.
template <class F> double Seconds(F f, int rounds) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / rounds;
}
