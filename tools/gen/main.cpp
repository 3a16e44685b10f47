// kaldora-gen: random problems in the problem-file format, the way a teacher
// makes exercises.
//
//   kaldora-gen --kind pure|generalized|integer --nodes N --arcs M [--seed S]
//               [--costs LO:HI] [--caps LO:HI] [--feasible] [--layout levels|circle] -o FILE
//
// The same options give the same bytes on every machine: the random numbers
// come from our own generator (SplitMix64) drawn into ranges by integer
// rejection, never from the standard distributions, whose results differ
// between libraries; every number written is an integer or a multiple of
// 1/4, and the circle layout uses a fixed series in plain double arithmetic.
//
// Feasible problems: a random spanning tree is laid down first and carries a
// flow within its bounds; the other arcs follow at their lower bounds. The
// supplies and demands are what that flow leaves at the nodes, so the flow is
// a solution. On the generalized kinds the flows are multiples of 4, so every
// multiplier (a multiple of 1/4) keeps the amounts integral, as DEM and SUP
// lines need, and on the integer kind the flow is integral on every INT arc.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/textfile.h"
#include "problem_options.h"

namespace {

constexpr int kMaxNodes = 500;  // what a problem file may hold

// SplitMix64: the same sequence everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // Uniform in lo..hi (inclusive) by rejection: no modulo bias.
    std::int64_t Range(std::int64_t lo, std::int64_t hi) {
        std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
        if (span == 0) return lo + static_cast<std::int64_t>(Next());
        std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
        std::uint64_t x;
        do x = Next();
        while (x >= limit);
        return lo + static_cast<std::int64_t>(x % span);
    }
    bool Chance(int percent) { return Range(0, 99) < percent; }

private:
    std::uint64_t state_;
};

struct Interval {
    std::int64_t lo, hi;
};

bool ParseInterval(const std::string& s, Interval& iv) {
    std::size_t colon = s.find(':');
    if (colon == std::string::npos) return false;
    try {
        std::size_t a = 0, b = 0;
        iv.lo = std::stoll(s.substr(0, colon), &a);
        iv.hi = std::stoll(s.substr(colon + 1), &b);
        return a == colon && b == s.size() - colon - 1 && iv.lo <= iv.hi;
    } catch (...) {
        return false;
    }
}

// Readable node names: Dutch towns, numbered once the list runs out; at most
// 10 characters, no blanks, all distinct.
std::vector<std::string> Names(int n) {
    static const char* const towns[] = {
        "Amsterdam",  "Rotterdam",  "Utrecht",    "Eindhoven",  "Groningen", "Tilburg",
        "Almere",     "Breda",      "Nijmegen",   "Apeldoorn",  "Haarlem",   "Arnhem",
        "Enschede",   "Amersfoort", "Zaandam",    "Zwolle",     "Leiden",    "Maastricht",
        "Dordrecht",  "Zoetermeer", "Ede",        "Delft",      "Venlo",     "Deventer",
        "Alkmaar",    "Helmond",    "Emmen",      "Hengelo",    "Gouda",     "Hoorn",
        "Leeuwarden", "Assen",      "Lelystad",   "Oss",        "Roermond",  "Kampen",
        "Sneek",      "Harderwijk", "Middelburg", "Vlissingen", "Tiel",      "Weert",
        "Heerlen",    "Doetinchem", "Meppel",     "Purmerend",  "Schiedam",  "Vlaardinge",
        "Woerden",    "Zeist"};
    constexpr int count = sizeof towns / sizeof towns[0];
    std::vector<std::string> names(n + 1);
    std::set<std::string> used;
    for (int i = 1; i <= n; ++i) {
        std::string base = towns[(i - 1) % count];
        std::string name = base;
        if (i > count) {
            std::string suffix = std::to_string((i - 1) / count + 1);
            name = base.substr(0, 10 - suffix.size()) + suffix;
        }
        if (!used.insert(name).second) name = "N" + std::to_string(i);
        used.insert(name);
        names[i] = name;
    }
    return names;
}

// A multiple of 1/4 written exactly, without trailing zeros.
std::string Quarter(std::int64_t quarters) {
    std::string s = std::to_string(quarters / 4);
    std::int64_t rest = quarters % 4;
    if (rest < 0) rest = -rest;
    if (quarters < 0 && quarters / 4 == 0) s = "-0";
    static const char* const frac[] = {"", ".25", ".5", ".75"};
    return s + frac[rest];
}

// cos and sin of 2*pi*k/n by a fixed series (plain double operations, the
// same result on every IEEE machine), for the circle layout.
void CosSin(int k, int n, double& c, double& s) {
    // reduce to an angle in [-pi/4, pi/4] around one of the four axes
    const double pi = 3.14159265358979323846;
    int octant = static_cast<int>((8LL * k + n / 2) / n) % 8;  // nearest multiple of pi/4
    int quadrant = ((octant + 1) / 2) % 4;
    double t = 2 * pi * (static_cast<double>(k) / n - quadrant * 0.25);
    double t2 = t * t, cs = 1, sn = t, term_c = 1, term_s = t;
    for (int i = 1; i <= 10; ++i) {
        term_c = -term_c * t2 / ((2 * i - 1) * (2 * i));
        term_s = -term_s * t2 / ((2 * i) * (2 * i + 1));
        cs += term_c;
        sn += term_s;
    }
    switch (quadrant) {
    case 0: c = cs, s = sn; break;
    case 1: c = -sn, s = cs; break;
    case 2: c = -cs, s = -sn; break;
    default: c = sn, s = -cs; break;
    }
}

long Round(double x) { return x < 0 ? -static_cast<long>(-x + 0.5) : static_cast<long>(x + 0.5); }

struct Arc {
    int from, to;
    std::int64_t cost, lower, upper;  // pure: units; generalized: also units
    std::int64_t mvQ = -4, mwQ = 4;   // multipliers in quarters
    bool integer = false;
};

}  // namespace

int main(int argc, char** argv) {
    kaldora::IgnoreFileSizeSignal();
    std::string kind = "pure", out, costsText = "1:10", capsText = "5:20", layout = "levels";
    int nodes = 0, arcs = 0;
    std::uint64_t seed = 1;
    bool feasible = false;
    CLI::App app{"kaldora-gen: random problems in the problem-file format"};
    app.add_option("--kind", kind, "pure, generalized or integer")
        ->check(CLI::IsMember({"pure", "generalized", "integer"}));
    app.add_option("--nodes", nodes, "number of nodes (2 to 500)")
        ->required()
        ->check(CLI::Range(2, kMaxNodes));
    app.add_option("--arcs", arcs, "number of arcs")->required()->check(CLI::Range(1, 100000));
    // Checked as text: the conversion to 64 bits would wrap -1 and clip larger
    // numbers to the largest seed, so that different seeds gave one file.
    app.add_option("--seed", seed, "seed of the random numbers (the same seed gives the same file)")
        ->check(CLI::Validator(
            [](std::string& text) {
                std::uint64_t v = 0;
                const char* end = text.data() + text.size();
                auto [p, ec] = std::from_chars(text.data(), end, v);
                if (ec == std::errc() && p == end) return std::string();
                return "the seed is a whole number from 0 to " + std::to_string(UINT64_MAX) +
                       ", not " + text;
            },
            "0..18446744073709551615"));
    app.add_option("--costs", costsText, "range of the arc costs, LO:HI (integers)");
    app.add_option("--caps", capsText, "range of the arc capacities, LO:HI (integers, at least 0)");
    app.add_flag("--feasible", feasible, "make a problem that has a solution");
    app.add_option("--layout", layout, "coordinates: levels (left to right) or circle")
        ->check(CLI::IsMember({"levels", "circle"}));
    app.add_option("-o", out, "problem file to write")->required();
    if (int status = kaldora::cli::Parse(app, argc, argv); status >= 0) return status;
    Interval costs{}, caps{};
    if (!ParseInterval(costsText, costs) || costs.lo < -1000000 || costs.hi > 1000000) {
        std::cerr << "kaldora-gen: --costs wants LO:HI, integers from -1000000 to 1000000\n";
        return 64;
    }
    if (!ParseInterval(capsText, caps) || caps.lo < 0 || caps.hi > 1000000) {
        std::cerr << "kaldora-gen: --caps wants LO:HI, integers from 0 to 1000000\n";
        return 64;
    }
    if (arcs < nodes - 1) {
        std::cerr << "kaldora-gen: " << nodes << " nodes need at least " << nodes - 1
                  << " arcs to be connected\n";
        return 64;
    }
    const bool generalized = kind != "pure";
    Random rng(seed);

    // 1. a random spanning tree: node order shuffled, each node hangs from an
    //    earlier one, in a random direction; its depth gives the levels
    std::vector<int> order(nodes);
    for (int i = 0; i < nodes; ++i) order[i] = i + 1;
    for (int i = nodes - 1; i > 0; --i) std::swap(order[i], order[rng.Range(0, i)]);
    std::vector<int> level(nodes + 1, 0);
    std::vector<Arc> list;
    // tail multipliers and head multipliers in quarters (generalized kinds)
    static const std::int64_t tails[] = {-4, -4, -4, -2, -8};
    static const std::int64_t heads[] = {2, 3, 4, 4, 5, 6, 8};
    auto newArc = [&](int f, int t) {
        Arc a{f, t, rng.Range(costs.lo, costs.hi), 0, 0};
        std::int64_t cap = rng.Range(caps.lo, caps.hi);
        a.lower = rng.Chance(15) && cap > 0 ? rng.Range(0, cap / 3) : 0;
        a.upper = cap;
        if (a.lower > a.upper) a.lower = a.upper;
        if (generalized) {
            a.mvQ = tails[rng.Range(0, 4)];
            a.mwQ = heads[rng.Range(0, 6)];
        }
        a.integer = kind == "integer" && rng.Chance(70);
        return a;
    };
    for (int i = 1; i < nodes; ++i) {
        int child = order[i];
        int parent = order[rng.Range(0, i - 1)];
        level[child] = level[parent] + 1;
        // arcs point away from the first node more often than not, so the
        // picture reads left to right
        list.push_back(rng.Chance(75) ? newArc(parent, child) : newArc(child, parent));
    }
    // 2. the other arcs, between distinct nodes, avoiding repeats where possible
    std::set<std::pair<int, int>> seen;
    for (const Arc& a : list) seen.insert({a.from, a.to});
    while (static_cast<int>(list.size()) < arcs) {
        int f = static_cast<int>(rng.Range(1, nodes)),
            t = static_cast<int>(rng.Range(1, nodes - 1));
        if (t >= f) ++t;
        bool fresh = seen.insert({f, t}).second;
        if (!fresh && seen.size() < static_cast<std::size_t>(nodes) * (nodes - 1)) continue;
        list.push_back(newArc(f, t));
    }
    // 3. supplies in quarters of a unit: from a flow (feasible) or at random
    std::vector<std::int64_t> supplyQ(nodes + 1, 0);
    if (feasible) {
        for (std::size_t j = 0; j < list.size(); ++j) {
            Arc& a = list[j];
            std::int64_t flow = a.lower;
            if (j + 1 < static_cast<std::size_t>(nodes)) {
                // a tree arc: a flow within its bounds, a multiple of 4 on the
                // generalized kinds
                std::int64_t lo = a.lower, hi = a.upper;
                if (generalized) {
                    lo = (lo + 3) / 4 * 4;
                    hi = hi / 4 * 4;
                }
                if (lo <= hi)
                    flow = generalized ? 4 * rng.Range(lo / 4, hi / 4) : rng.Range(lo, hi);
            }
            if (generalized && flow % 4 != 0) {
                // a lower bound that is no multiple of 4: round it down to one,
                // so the flow at the lower bound keeps the amounts integral
                a.lower = flow / 4 * 4;
                flow = a.lower;
            }
            // the flow leaves its multiplier times itself at each end
            supplyQ[a.from] -= a.mvQ * flow;
            supplyQ[a.to] -= a.mwQ * flow;
        }
    } else if (!generalized) {
        // balanced random supplies: pairs of a supply and an equal demand
        for (int k = 0; k < std::max(1, nodes / 3); ++k) {
            int s = static_cast<int>(rng.Range(1, nodes)),
                d = static_cast<int>(rng.Range(1, nodes));
            std::int64_t q = 4 * rng.Range(1, std::max<std::int64_t>(1, caps.hi));
            supplyQ[s] += q;
            supplyQ[d] -= q;
        }
    } else {
        for (int x = 1; x <= nodes; ++x)
            if (rng.Chance(40)) supplyQ[x] = 4 * rng.Range(-caps.hi, caps.hi);
    }
    // DEM and SUP amounts are 32-bit
    for (int x = 1; x <= nodes; ++x)
        if (supplyQ[x] / 4 > 2147483647 || supplyQ[x] / 4 < -2147483647) {
            std::cerr
                << "kaldora-gen: a supply or demand beyond the 32-bit amounts of a problem file; "
                   "give fewer arcs or smaller --caps\n";
            return 64;
        }
    // 4. coordinates: levels left to right, or a circle
    std::vector<long> X(nodes + 1), Y(nodes + 1);
    if (layout == "circle") {
        for (int i = 0; i < nodes; ++i) {
            double c, s;
            CosSin(i, nodes, c, s);
            X[order[i]] = 500 + Round(420 * c);
            Y[order[i]] = 500 + Round(420 * s);
        }
    } else {
        int depth = 0;
        for (int x = 1; x <= nodes; ++x) depth = std::max(depth, level[x]);
        std::vector<int> perLevel(depth + 1, 0), placed(depth + 1, 0);
        for (int x = 1; x <= nodes; ++x) ++perLevel[level[x]];
        for (int i = 0; i < nodes; ++i) {
            int x = order[i], l = level[x];
            X[x] = depth == 0 ? 500 : 60 + 880L * l / depth;
            Y[x] = 1000 - (1000L * (2 * placed[l]++ + 1)) / (2 * perLevel[l]);
        }
    }

    // 5. the file
    std::vector<std::string> names = Names(nodes);
    std::ostringstream os;
    os << "random " << kind << " problem made by kaldora-gen, seed " << seed << "\n";
    char header[64];
    std::snprintf(header, sizeof header, "%-15s%-6s%d\n", "Nodes", "GEN", nodes);
    os << header << "ARCS\n";
    for (const Arc& a : list) {
        os << "   " << names[a.from] << " " << names[a.to] << " " << a.cost << " " << a.lower << " "
           << a.upper;
        if (generalized) os << " " << Quarter(a.mvQ) << " " << Quarter(a.mwQ);
        if (a.integer) os << " INT";
        os << "\n";
    }
    // amounts are integers: supplies of a pure problem count in units
    auto amount = [&](int x) { return supplyQ[x] / 4; };
    bool any = false;
    for (int x = 1; x <= nodes; ++x) any |= amount(x) > 0;
    if (any) {
        os << "SUPPLY\n";
        for (int x = 1; x <= nodes; ++x)
            if (amount(x) > 0) os << "   " << names[x] << "       " << amount(x) << "\n";
    }
    any = false;
    for (int x = 1; x <= nodes; ++x) any |= amount(x) < 0;
    if (any) {
        os << "DEMAND\n";
        for (int x = 1; x <= nodes; ++x)
            if (amount(x) < 0) os << "   " << names[x] << "       " << -amount(x) << "\n";
    }
    os << "COORDINATES\n";
    for (int x = 1; x <= nodes; ++x) os << "   " << names[x] << " " << X[x] << " " << Y[x] << "\n";
    os << "END\n";

    // an existing file is replaced only by a whole new one
    if (!kaldora::WriteFileWhole(out, os.str())) {
        std::cerr << "kaldora-gen: cannot write " << out << "\n";
        return 2;
    }
    return 0;
}
