// Numbers written as text at a pixel position, the way every view puts them on
// the screen: right-aligned in at least the given width (never cut), reals in
// fixed-point notation. The point is the text's top-left corner; colours and
// background mode are the DC's current ones.
#pragma once

#include <cstdint>

namespace kaldora::platform {
class DC;
}

namespace kaldora {

void OutTextInt(platform::DC& aDc, int coordX, int coordY, std::int32_t number, int lengte);
void OutTextReal(platform::DC& aDc, int coordX, int coordY, double number, int totlengte, int backpoint);

}  // namespace kaldora
