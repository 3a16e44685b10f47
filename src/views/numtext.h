// Numbers written as text at a pixel position, the way every view puts them on
// the screen: right-aligned in at least the given width (never cut), reals in
// fixed-point notation. The point is the text's top-left corner; colours and
// background mode are the DC's current ones.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kaldora::platform {
class DC;
}

namespace kaldora {

void OutTextInt(platform::DC& aDc, int coordX, int coordY, std::int32_t number, int lengte);
void OutTextReal(platform::DC& aDc, int coordX, int coordY, double number, int totlengte,
                 int backpoint);

// The texts of OutTextInt and OutTextReal (the same characters as Int and
// Real of the problem files) written into buf; returns their length. A
// picture writes tens of thousands of numbers per paint: these take no heap.
// buf holds kNumTextSize characters, room for any double with the widths and
// decimals the views use.
constexpr std::size_t kNumTextSize = 512;
int FormatInt(char* buf, long long x, int w);
int FormatReal(char* buf, double x, int w, int d);
// FormatReal as the views show it: a value that rounds to zero is written
// as zero, without the minus sign printf gives what rounds to it from below
// (a potential of -1e-12 reads "0.00", not "-0.00").
int FormatShownReal(char* buf, double x, int w, int d);

}  // namespace kaldora
