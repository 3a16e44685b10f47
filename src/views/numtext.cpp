#include "views/numtext.h"

#include "model/textfile.h"
#include "platform/dc.h"

namespace kaldora {

void OutTextInt(platform::DC& aDc, int coordX, int coordY, std::int32_t number, int lengte) {
    aDc.TextOut(coordX, coordY, QString::fromStdString(Int(number, lengte)));
}

void OutTextReal(platform::DC& aDc, int coordX, int coordY, double number, int totlengte, int backpoint) {
    aDc.TextOut(coordX, coordY, QString::fromStdString(Real(number, totlengte, backpoint)));
}

}  // namespace kaldora
