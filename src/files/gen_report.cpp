// The generalized problem echo and solution table of the output report.
// Arcs are listed in file order per tail node (the print lists), in the
// file's terms: a flipped arc shows its given cost, bounds and multipliers.
//
// The tables are built in a local buffer and handed to the report in pieces
// of 32 KiB: one write per piece instead of one per field.
// The fields are the report's own (Str, Real), character for character.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <string>
#include <string_view>

#include "files/report.h"
#include "tree/tree.h"

namespace kaldora {

namespace {

// The tables are written into a fixed buffer, field by field, and handed to
// the report whenever a field does not fit. (On the stack: a heap block of
// 64 KiB or more is returned with a consolidation of the allocator's free
// lists, which costs a short run as much as the echo itself.)
class Table {
public:
    explicit Table(TextFile& data) : data_(data) {}
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // s right-aligned in w characters, never cut (Str).
    void Pad(std::string_view s, int w) {
        const std::size_t blanks =
            static_cast<int>(s.size()) < w ? static_cast<std::size_t>(w) - s.size() : 0;
        if (blanks + s.size() > static_cast<std::size_t>(buf_ + sizeof buf_ - end_)) {
            Flush();
            if (blanks + s.size() > sizeof buf_) {  // not reached: fields are short
                data_ << std::string(blanks, ' ') << s;
                return;
            }
        }
        if (blanks + s.size() <= kBlock &&
            static_cast<std::size_t>(buf_ + sizeof buf_ - end_) >= kBlock)
            std::memcpy(end_, kBlanks, kBlock);  // a copy of fixed size
        else
            std::memset(end_, ' ', blanks);
        std::memcpy(end_ + blanks, s.data(), s.size());
        end_ += blanks + s.size();
    }
    void Add(std::string_view s) { Pad(s, 0); }
    void Add(char ch) {
        if (end_ == buf_ + sizeof buf_) Flush();
        *end_++ = ch;
    }
    // A real in :w:d, never with a minus sign on zero (Real of x, or of 0
    // for a zero of either sign).
    void R(double x, int w, int d = 2);
    // Everything written so far to the report.
    void Flush() {
        data_ << std::string_view(buf_, static_cast<std::size_t>(end_ - buf_));
        end_ = buf_;
    }

private:
    static constexpr char kBlanks[33] = "                                ";
    static constexpr std::size_t kBlock = sizeof kBlanks - 1;
    TextFile& data_;
    char buf_[std::size_t{1} << 15];
    char* end_ = buf_;
};

void Table::R(double x, int w, int d) {
    if (x == 0) x = 0.0;
    // A quarter multiple (the bounds, costs and most multipliers of a file)
    // has at most two decimals, exactly: written digit by digit. (The test
    // for a whole number of quarters converts to an integer and back:
    // std::trunc is a library call on the baseline instruction set.)
    const double quarters = x * 4;
    if (d == 2 && std::fabs(quarters) < 0x1p50 &&
        static_cast<double>(static_cast<long long>(quarters)) == quarters) {
        static constexpr char kFraction[4][2] = {{'0', '0'}, {'2', '5'}, {'5', '0'}, {'7', '5'}};
        const auto q = static_cast<long long>(std::fabs(quarters));
        long long whole = q / 4;
        std::size_t length = 4 + (x < 0);  // a digit, ".dd", the sign
        for (long long rest = whole; rest >= 10; rest /= 10) ++length;
        const std::size_t field = std::max(length, static_cast<std::size_t>(w > 0 ? w : 0));
        // The field is made blank by a copy of fixed size from a constant
        // block and its characters written into it from the right (not
        // gathered elsewhere and copied: a wide load of narrow stores just
        // made waits for them).
        if (field <= kBlock) {
            if (static_cast<std::size_t>(buf_ + sizeof buf_ - end_) < kBlock) Flush();
            std::memcpy(end_, kBlanks, kBlock);
            char* b = end_ + field;
            *--b = kFraction[q % 4][1];
            *--b = kFraction[q % 4][0];
            *--b = '.';
            do *--b = static_cast<char>('0' + whole % 10);
            while ((whole /= 10) != 0);
            if (x < 0) *--b = '-';
            end_ += field;
            return;
        }
    }
    if (std::isfinite(x) && w < 100) {
        char digits[400];
        auto [end, ec] = std::to_chars(digits, digits + sizeof digits, x, std::chars_format::fixed, d);
        if (ec == std::errc()) {
            Pad(std::string_view(digits, static_cast<std::size_t>(end - digits)), w);
            return;
        }
    }
    Add(Real(x, w, d));
}

// Cost and multipliers of the solution table: 0 below 1e-8, else as given.
void Given(Table& out, double x, bool flipped) {
    if (std::fabs(x) < eps) out.R(0, 8);
    else out.R(flipped ? -x : x, 8);
}

// The closing line of a table, "label value" and `end`; the whole rest to
// the report.
void CloseTable(Table& out, const char* label, double value, const char* end) {
    out.Add(label);
    out.R(value, 12);
    out.Add(end);
    out.Flush();
}

}  // namespace

void WriteGenProblem(Model& M) {
    Table out(M.data);
    out.Add("   arcs              c      a       b  mult_v   mult_w");
    for (int i = 1; i <= M.n; ++i) {
        if (!M.print[i]) continue;
        out.Add('\n');
        for (arcpointer p = M.print[i]; p; p = p->succ) {
            double s = p->flipped ? -1 : 1;
            double lo = p->flipped ? -p->a - p->cap : p->a;
            double hi = p->flipped ? -p->a : p->a + p->cap;
            out.Pad(M.nodename[p->v], 3);
            out.Pad(M.nodename[p->w], 12);
            out.R(s * p->c, 8);
            out.R(lo, 8);
            out.R(hi, 8);
            out.R(s * p->multv, 8);
            out.R(s * p->multw, 8);
            out.Add('\n');
        }
    }
    CloseTable(out, "\nValue : ", M.value, "\n\n");
}

void WriteGenSolution(Model& M) {
    Table out(M.data);
    out.Add(
        "   arcs .      a      flow       b       c     mult_v   mult_w   marg.cost  "
        " arctype    pot[v]   pot[w]\n");
    M.value = 0;
    TIntFlowPointer q = M.intgeneral ? M.Intflows : nullptr;
    for (int i = 1; i <= M.n; ++i) {
        if (!M.print[i]) continue;
        out.Add('\n');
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
            out.Pad(M.nodename[p->v], 4);
            out.Add("   ");
            out.Pad(M.nodename[p->w], 4);
            out.R(a, 8);
            out.R(flow, 8);
            out.Add(outside ? '*' : ' ');
            out.R(a + u, 7);
            out.Add("  ");
            Given(out, p->c, p->flipped);
            Given(out, p->multv, p->flipped);
            Given(out, p->multw, p->flipped);
            out.R(rc, 10);
            out.Add(rc < 0 ? '*' : ' ');
            out.Pad(type, 12);
            out.R(M.pot[p->v], 8);
            out.R(M.pot[p->w], 8);
            out.Add('\n');
        }
    }
    CloseTable(out, "\nRecalculated Value : ", M.value, "\n");
}

}  // namespace kaldora
