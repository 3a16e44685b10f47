// The generalized problem echo and solution table of the output report.
// Arcs are listed in file order per tail node (the print lists), in the
// file's terms: a flipped arc shows its given cost, bounds and multipliers.
//
// The tables are built in a local buffer and handed to the report in pieces
// of some tens of kilobytes: one write per piece instead of one per field.
// The fields are the report's own (Str, Real), character for character.
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "files/report.h"
#include "tree/tree.h"

namespace kaldora {

namespace {

constexpr std::size_t kPiece = std::size_t{1} << 16;  // bytes buffered before a write

// s right-aligned in w characters, never cut (Str).
void Pad(std::string& out, std::string_view s, int w) {
    if (static_cast<int>(s.size()) < w) out.append(static_cast<std::size_t>(w) - s.size(), ' ');
    out.append(s);
}

// A real in :w:d, never with a minus sign on zero (Real of x, or of 0 for
// a zero of either sign).
void R(std::string& out, double x, int w, int d = 2) {
    if (x == 0) x = 0.0;
    // A quarter multiple (the bounds, costs and most multipliers of a file)
    // has at most two decimals, exactly: written digit by digit.
    const double quarters = x * 4;
    if (d == 2 && std::fabs(quarters) < 0x1p50 && quarters == std::trunc(quarters)) {
        static constexpr char kFraction[4][2] = {{'0', '0'}, {'2', '5'}, {'5', '0'}, {'7', '5'}};
        const auto q = static_cast<long long>(std::fabs(quarters));
        char buf[24];
        char* end = buf + sizeof buf;
        char* b = end;
        *--b = kFraction[q % 4][1];
        *--b = kFraction[q % 4][0];
        *--b = '.';
        long long whole = q / 4;
        do *--b = static_cast<char>('0' + whole % 10);
        while ((whole /= 10) != 0);
        if (x < 0) *--b = '-';
        Pad(out, std::string_view(b, static_cast<std::size_t>(end - b)), w);
        return;
    }
    if (std::isfinite(x) && w < 100) {
        char buf[400];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, d);
        if (ec == std::errc()) {
            Pad(out, std::string_view(buf, static_cast<std::size_t>(end - buf)), w);
            return;
        }
    }
    out += Real(x, w, d);
}

// Cost and multipliers of the solution table: 0 below 1e-8, else as given.
void Given(std::string& out, double x, bool flipped) {
    if (std::fabs(x) < eps) R(out, 0, 8);
    else R(out, flipped ? -x : x, 8);
}

// Hands a full piece to the report.
void Spill(TextFile& data, std::string& out) {
    if (out.size() < kPiece) return;
    data << out;
    out.clear();
}

// The closing line of a table, "label value" and `end`; the whole rest to
// the report.
void CloseTable(TextFile& data, std::string& out, const char* label, double value,
                const char* end) {
    out += label;
    R(out, value, 12);
    out += end;
    data << out;
}

}  // namespace

void WriteGenProblem(Model& M) {
    std::string out;
    out.reserve(kPiece + 256);
    out += "   arcs              c      a       b  mult_v   mult_w";
    for (int i = 1; i <= M.n; ++i) {
        if (!M.print[i]) continue;
        out += '\n';
        for (arcpointer p = M.print[i]; p; p = p->succ) {
            double s = p->flipped ? -1 : 1;
            double lo = p->flipped ? -p->a - p->cap : p->a;
            double hi = p->flipped ? -p->a : p->a + p->cap;
            Pad(out, M.nodename[p->v], 3);
            Pad(out, M.nodename[p->w], 12);
            R(out, s * p->c, 8);
            R(out, lo, 8);
            R(out, hi, 8);
            R(out, s * p->multv, 8);
            R(out, s * p->multw, 8);
            out += '\n';
            Spill(M.data, out);
        }
    }
    CloseTable(M.data, out, "\nValue : ", M.value, "\n\n");
}

void WriteGenSolution(Model& M) {
    std::string out;
    out.reserve(kPiece + 256);
    out +=
        "   arcs .      a      flow       b       c     mult_v   mult_w   marg.cost  "
        " arctype    pot[v]   pot[w]\n";
    M.value = 0;
    TIntFlowPointer q = M.intgeneral ? M.Intflows : nullptr;
    for (int i = 1; i <= M.n; ++i) {
        if (!M.print[i]) continue;
        out += '\n';
        for (arcpointer p = M.print[i]; p; p = p->succ) {
            double u = std::fabs(p->cap);
            bool tree = M.pre[p->w] == p || M.pre[p->v] == p;
            double flow;
            if (M.intgeneral) {
                flow = q ? q->flow : 0;
                if (q) q = q->next;
            } else {
                flow = Bepaalstroom(p, M.pre, M.netcap, true);
            }
            // a flipped arc shows its given lower bound in a for this row
            const double a = p->flipped ? -p->a - p->cap : p->a;
            double rc = p->c - p->multv * M.pot[p->v] - p->multw * M.pot[p->w];
            if (std::fabs(rc) < eps) rc = 0;
            M.value += p->flipped ? -flow * p->c : flow * p->c;
            // a flow counts as out of its bounds beyond the pivots' 1e-8
            bool outside = flow < a - eps || flow > a + u + eps;
            const char* type = tree ? "tree  " : (p->flipped ? "ceiling " : "bottom ");
            Pad(out, M.nodename[p->v], 4);
            out += "   ";
            Pad(out, M.nodename[p->w], 4);
            R(out, a, 8);
            R(out, flow, 8);
            out += outside ? '*' : ' ';
            R(out, a + u, 7);
            out += "  ";
            Given(out, p->c, p->flipped);
            Given(out, p->multv, p->flipped);
            Given(out, p->multw, p->flipped);
            R(out, rc, 10);
            out += rc < 0 ? '*' : ' ';
            Pad(out, type, 12);
            R(out, M.pot[p->v], 8);
            R(out, M.pot[p->w], 8);
            out += '\n';
            Spill(M.data, out);
        }
    }
    CloseTable(M.data, out, "\nRecalculated Value : ", M.value, "\n");
}

}  // namespace kaldora
