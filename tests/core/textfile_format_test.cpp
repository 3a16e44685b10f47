// The report's number formatter against printf, byte for byte: Real(x, w, d)
// must write what "%*.*f" writes for every value a report can hold (ties of
// the rounding, tiny and huge magnitudes, negative zero, values that round
// to zero), and Int what "%*lld" writes.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "model/textfile.h"

using namespace kaldora;

namespace {

std::string Printf(double x, int w, int d) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%*.*f", w, d, x);
    return buf;
}

}  // namespace

TEST(ReportNumbers, RealWritesWhatPrintfWrites) {
    std::vector<double> values = {
        0.0,    -0.0,       0.5,      1.5,     2.5,       -2.5,       0.125,         0.375,
        1.005,  2.675,      0.045,    -0.001,  -0.004999, 0.005,      0.015,         0.025,
        1e-300, -1e-300,    4.9e-324, DBL_MAX, -DBL_MAX,  1e15 + 0.5, 123456789.125, 9.995,
        99.995, 999999.995, 1e22,     1e23,    2.0 / 3.0};
    std::mt19937_64 rng(20261224);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> exponent(-12, 18);
    for (int i = 0; i < 30000; ++i) {
        // many magnitudes, hundredths and halves (ties of the rounding), raw bits
        double x = unit(rng) * std::pow(10.0, exponent(rng));
        values.push_back(x);
        values.push_back(std::round(x * 100) / 100 + (i % 2 ? 0.005 : 0.0));
        values.push_back(std::ldexp(std::round(unit(rng) * 4096), -(i % 12)));
        std::uint64_t bits = rng();
        double raw;
        std::memcpy(&raw, &bits, sizeof raw);
        if (std::isfinite(raw) && i % 8 == 0) values.push_back(raw);
    }
    for (double x : values)
        for (int d : {0, 2, 3, 6})
            for (int w : {0, 8, 12})
                if (Real(x, w, d) != Printf(x, w, d))
                    FAIL() << "x " << std::hexfloat << x << " w " << w << " d " << d << ": "
                           << Real(x, w, d) << " vs " << Printf(x, w, d);
}

TEST(ReportNumbers, IntWritesWhatPrintfWrites) {
    std::mt19937_64 rng(7);
    for (int i = 0; i < 100000; ++i) {
        long long x = static_cast<long long>(rng()) >> (i % 60);
        for (int w : {0, 3, 5, 12}) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%*lld", w, x);
            ASSERT_EQ(Int(x, w), buf);
        }
    }
}
