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
    do tmp[n++] = static_cast<char>('0' + v % 10);
    while ((v /= 10) != 0);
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
    // x rounded to d decimals as printf rounds: the exact binary value, ties
    // to even. p + e is |x| * 10^d exactly (e from a fused multiply-add);
    // below 2^52 the fraction p - floor(p) is exact and a multiple of p's
    // unit in the last place, so only a fraction of exactly one half needs e.
    static const double kTen[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
    if (d >= 0 && d <= 6) {
        const double ax = std::fabs(x);
        const double p = ax * kTen[d];
        if (p < 4503599627370496.0) {  // 2^52
            const double e = std::fma(ax, kTen[d], -p);
            const double r = std::floor(p), frac = p - r;
            auto N = static_cast<unsigned long long>(r);
            if (frac > 0.5 || (frac == 0.5 && (e > 0 || (e == 0 && (N & 1))))) ++N;
            const auto scale = static_cast<unsigned long long>(kTen[d]);
            char s[48];
            int n = 0;
            if (std::signbit(x)) s[n++] = '-';  // also when it rounds to 0, as printf writes it
            n += Digits(s + n, N / scale);
            if (d > 0) {
                s[n++] = '.';
                unsigned long long f = N % scale;
                for (int i = d - 1; i >= 0; --i, f /= 10)
                    s[n + i] = static_cast<char>('0' + f % 10);
                n += d;
            }
            return Pad(buf, s, n, w);
        }
    }
    char s[kNumTextSize];
    const int n = std::max(
        0, std::min(std::snprintf(s, sizeof s, "%.*f", d, x), static_cast<int>(sizeof s) - 1));
    return Pad(buf, s, n, w);
}

void OutTextInt(platform::DC& aDc, int coordX, int coordY, std::int32_t number, int lengte) {
    char buf[kNumTextSize];
    const int n = FormatInt(buf, number, lengte);
    aDc.TextOut(coordX, coordY, buf, n);
}

int FormatShownReal(char* buf, double x, int w, int d) {
    const int n = FormatReal(buf, x, w, d);
    if (!std::signbit(x) || !std::isfinite(x)) return n;
    for (int i = 0; i < n; ++i)
        if (buf[i] != ' ' && buf[i] != '-' && buf[i] != '0' && buf[i] != '.') return n;
    return FormatReal(buf, 0.0, w, d);
}

void OutTextReal(platform::DC& aDc, int coordX, int coordY, double number, int totlengte,
                 int backpoint) {
    char buf[kNumTextSize];
    const int n = FormatShownReal(buf, number, totlengte, backpoint);
    aDc.TextOut(coordX, coordY, buf, n);
}

}  // namespace kaldora
