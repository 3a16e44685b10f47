// Small networks built by hand for the network picture, and the looks at a
// picture's pixels the tests of the views share.
#pragma once

#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <string>

#include "model/model.h"

namespace kaldora::test {

// A model of n nodes named A, B, C, ... with the arrays allocated, no arcs.
struct HandNet {
    Model M;
    explicit HandNet(int n, bool generalized = false) {
        M.n = n;
        M.generalized = generalized;
        New1(M);
        New4(M);
        for (int x = 1; x <= n; ++x) M.nodename[x] = std::string(1, static_cast<char>('A' + x - 1));
        M.NWCbekend = true;
    }
    // An arc appended to the print chain of v.
    arcpointer Arc(node v, node w, double c = 1, double a = 0, double cap = 10, double multv = -1,
                   double multw = 1) {
        arcpointer p = M.NewArc();
        p->v = v;
        p->w = w;
        p->c = c;
        p->a = a;
        p->cap = cap;
        p->multv = multv;
        p->multw = multw;
        arcpointer* q = &M.print[v];
        while (*q) q = &(*q)->succ;
        *q = p;
        ++M.m;
        return p;
    }
    void At(node x, int X, int Y) { M.NWC[x] = TLongPoint{X, Y}; }
};

// Pixels of one colour inside a box of the picture.
inline int CountColour(const QImage& img, const QRect& box, QRgb c) {
    int k = 0;
    const QRect r = box & img.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF)) ++k;
    return k;
}
// Pixels of the colour or a darker shade of it (text smoothed on black).
inline int CountTint(const QImage& img, const QRect& box, QRgb c) {
    const int cm = std::max({qRed(c), qGreen(c), qBlue(c)});
    int k = 0;
    const QRect r = box & img.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = img.pixel(x, y);
            const int pm = std::max({qRed(p), qGreen(p), qBlue(p)});
            if (pm < 64 || cm == 0) continue;
            const double f = static_cast<double>(pm) / cm;
            if (std::abs(qRed(p) - f * qRed(c)) <= 24 &&
                std::abs(qGreen(p) - f * qGreen(c)) <= 24 &&
                std::abs(qBlue(p) - f * qBlue(c)) <= 24)
                ++k;
        }
    return k;
}
// The colour is at (x, y) or one pixel beside it.
inline bool ColourNear(const QImage& img, int x, int y, QRgb c) {
    return CountColour(img, QRect(x - 1, y - 1, 3, 3), c) > 0;
}

}  // namespace kaldora::test
