#include "views/numtext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/dc.h"

namespace kaldora {

namespace {

// s right-aligned in w characters into buf.
int Pad(char* buf, const char* s, int len, int w) {
    const int cap = static_cast<int>(kNumTextSize) - 1;
    const int pad = std::max(0, std::min(w, cap) - len);
    std::memset(buf, ' ', static_cast<std::size_t>(pad));
    len = std::min(len, cap - pad);
    std::memcpy(buf + pad, s, static_cast<std::size_t>(len));
    buf[pad + len] = '\0';
    return pad + len;
}

// Decimal digits of v (below 10^19), as to_string and printf write them.
int Digits(char* out, unsigned long long v) {
    char tmp[24];
    int n = 0;
    do tmp[n++] = static_cast<char>('0' + v % 10); while ((v /= 10) != 0);
    for (int i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
    return n;
}

}  // namespace

int FormatInt(char* buf, long long x, int w) {
    char s[32];
    int n = 0;
    unsigned long long v = static_cast<unsigned long long>(x);
    if (x < 0) {
        s[n++] = '-';
        v = 0 - v;
    }
    n += Digits(s + n, v);
    return Pad(buf, s, n, w);
}

int FormatReal(char* buf, double x, int w, int d) {
    if (!std::isfinite(x)) {
        const char* t = std::isnan(x) ? "NaN" : (x > 0 ? "+Inf" : "-Inf");
        return Pad(buf, t, static_cast<int>(std::strlen(t)), w);
    }
    // whole numbers (costs, bounds, the flows of pure networks): the digits,
    // a point and d zeros, exactly what "%.*f" writes for them
    if (d >= 0 && d <= 20 && std::fabs(x) < 1e18 && x == std::trunc(x)) {
        char s[48];
        int n = 0;
        if (std::signbit(x)) s[n++] = '-';  // -0 too, as printf writes it
        n += Digits(s + n, static_cast<unsigned long long>(std::fabs(x)));
        if (d > 0) {
            s[n++] = '.';
            std::memset(s + n, '0', static_cast<std::size_t>(d));
            n += d;
        }
        return Pad(buf, s, n, w);
    }
    char s[kNumTextSize];
    const int n = std::snprintf(s, sizeof s, "%.*f", d, x);
    return Pad(buf, s, std::max(0, std::min(n, static_cast<int>(sizeof s) - 1)), w);
}

void OutTextInt(platform::DC& aDc, int coordX, int coordY, std::int32_t number, int lengte) {
    char buf[kNumTextSize];
    const int n = FormatInt(buf, number, lengte);
    aDc.TextOut(coordX, coordY, buf, n);
}

void OutTextReal(platform::DC& aDc, int coordX, int coordY, double number, int totlengte, int backpoint) {
    char buf[kNumTextSize];
    const int n = FormatReal(buf, number, totlengte, backpoint);
    aDc.TextOut(coordX, coordY, buf, n);
}

}  // namespace kaldora
