// The views' number texts are the problem files' Int and Real to the
// character: right-aligned, never cut, reals rounded as printf rounds them
// (the exact binary value, ties to even, a minus sign on whatever rounds to
// zero from below).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "model/textfile.h"
#include "views/numtext.h"

namespace kaldora::test {
namespace {

// Formats through FormatReal and returns the text for comparison with Real. The string is built
// from the returned length, so that length is first checked against strlen: a missing terminator
// or a wrong count shows up here. EXPECT is used because ASSERT cannot stand in a function that
// returns a value.
std::string Fast(double x, int w, int d) {
    // Must hold the longest text asked for: -1e300 with 7 decimals takes 310 characters and the
    // terminator.
    char buf[kNumTextSize];
    const int n = FormatReal(buf, x, w, d);
    EXPECT_EQ(static_cast<std::size_t>(n), std::strlen(buf));
    return std::string(buf, static_cast<std::size_t>(n));
}

TEST(NumText, RealsAsThePrintfTexts) {
    const double inf = std::numeric_limits<double>::infinity();
    // 0.25 is exact in binary, so one decimal is a true tie and gives 0.2; 0.35 is stored slightly
    // below itself and gives 0.3. From 4503599627370496 (2^52) on, doubles have no fraction left.
    const double cases[] = {0.0,
                            -0.0,
                            0.05,
                            0.15,
                            0.25,
                            0.35,
                            -0.25,
                            2.5,
                            3.5,
                            -2.5,
                            0.04,
                            -0.04,
                            1.0 / 3,
                            2.675,
                            1.005,
                            0.125,
                            0.375,
                            1e15 + 0.5,
                            4503599627370495.5,
                            4503599627370496.0,
                            9007199254740993.0,
                            1e18,
                            1e22,
                            -1e300,
                            123456.789,
                            5e-324,
                            0.95,
                            9.95,
                            99.95,
                            999.5,
                            -999.5,
                            inf,
                            -inf,
                            std::nan("")};
    for (double x : cases)
        for (int d : {0, 1, 2, 3, 6, 7})
            for (int w : {0, 1, 6, 12})
                EXPECT_EQ(Fast(x, w, d), Real(x, w, d)) << x << " " << w << " " << d;
    // random values of every size, and the halves and tenths that sit on
    // rounding ties or just beside them
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> scale(-8, 17), ticks(-200000, 200000);
    for (int i = 0; i < 60000; ++i) {
        const double x = unit(rng) * std::pow(10.0, scale(rng));
        // Ticks of 0.05 give ties and near ties: tick 5 is 0.25, which rounds to 0.2, while its
        // next double upwards must give 0.3.
        const double t = ticks(rng) / 20.0, u = std::nextafter(t, 1e9), v = std::nextafter(t, -1e9);
        // ASSERT stops at the first mismatch instead of reporting up to twelve for each round.
        for (double y : {x, t, u, v})
            for (int d : {0, 1, 2}) ASSERT_EQ(Fast(y, 1, d), Real(y, 1, d)) << y << " " << d;
    }
}

// Unlike FormatReal, FormatShownReal drops the minus when only zeros remain after rounding.
TEST(NumText, WhatRoundsToZeroIsShownWithoutASign) {
    struct Case {
        double x;
        int w, d;
        const char* shown;
    };
    // The sign depends on the rounded digits: -0.004 becomes 0.00, but -0.005 still reads -0.01.
    // Padding is counted without the dropped sign, so -0.04 in width 5 gets two blanks.
    const Case cases[] = {{-1e-12, 6, 2, "  0.00"}, {-0.0, 1, 2, "0.00"},   {-0.004, 1, 2, "0.00"},
                          {-0.005, 1, 2, "-0.01"},  {-0.4, 1, 0, "0"},      {-0.6, 1, 0, "-1"},
                          {-0.04, 5, 1, "  0.0"},   {-20.001, 6, 2, "-20.00"}, {1e-12, 6, 2, "  0.00"}};
    for (const Case& c : cases) {
        char buf[kNumTextSize];
        const int n = FormatShownReal(buf, c.x, c.w, c.d);
        EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), c.shown) << c.x;
    }
}

TEST(NumText, IntsAsTheProblemFileTexts) {
    // The lowest value is written as a subtraction because its digits without the sign do not fit
    // a long long. Its 20 characters must survive widths 0, 1 and 5 uncut.
    for (long long x : {0LL, 7LL, -7LL, 123456LL, -2147483648LL, 9223372036854775807LL,
                        -9223372036854775807LL - 1})
        for (int w : {0, 1, 5, 30}) {
            char buf[kNumTextSize];
            const int n = FormatInt(buf, x, w);
            EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), Int(x, w)) << x << " " << w;
        }
}

}  // namespace
}  // namespace kaldora::test
