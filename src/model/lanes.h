// Vectors of doubles for the scans that read the node arrays several nodes
// at a time (GCC and clang vector extensions: one SSE2 register for two
// lanes, one AVX2 register for four), and whether the processor runs the
// four-lane forms, compiled with target("avx2") and chosen at run time.
#pragma once

namespace kaldora {

template <int W> struct WideOf;
template <> struct WideOf<2> {
    typedef double type __attribute__((vector_size(16)));
    typedef long long ints __attribute__((vector_size(16)));
};
template <> struct WideOf<4> {
    typedef double type __attribute__((vector_size(32)));
    typedef long long ints __attribute__((vector_size(32)));
};

// Asked of the processor once.
inline bool ProcessorHasAvx2() {
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return avx2;
#else
    return false;
#endif
}

}  // namespace kaldora
