#include "tree/tree.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace kaldora {

double RoundingLevel(const Model& M) {
    double scale = 1;
    for (const auto& a : M.arcs)
        scale = std::max({scale, std::fabs(a->a), std::fabs(a->a) + std::fabs(a->cap)});
    for (int x = 0; x <= M.n; ++x) scale = std::max(scale, std::fabs(M.netcap[x]));
    return 1e-9 * scale;
}

double Bepaalstroom(arcpointer tak, const TPointerArray& pretak, const TRealarray& netcaptak,
                    bool generalized) {
    double r = std::fabs(tak->cap);
    double d = 0;
    if (pretak[tak->v] == tak || pretak[tak->w] == tak) {
        if (pretak[tak->w] == tak) d = r - netcaptak[tak->w];
        else d = generalized ? r - netcaptak[tak->v] : netcaptak[tak->v];
    }
    double flow;
    if (tak->flipped) flow = generalized ? (r - d) - tak->a - tak->cap : (r - d) + tak->a;
    else flow = d + tak->a;
    return std::fabs(flow) < eps ? 0 : flow;
}

void BepaalWortelVan(Model& M, node knoop, node& wortel) {
    std::vector<unsigned char> marked(static_cast<std::size_t>(M.n) + 1, 0);
    node x = knoop;
    while (!marked[x]) {
        marked[x] = 1;
        x = M.pred[x];
    }
    for (wortelwijzer p = M.firstwortel; p; p = p->next)
        if (p->wortel <= M.n && marked[p->wortel]) {
            wortel = p->wortel;
            return;
        }
    // No listed root on the path: the node where the walk closed on itself
    // is the best answer there is.
    wortel = x;
}

bool SpliceStartThreads(Model& M) {
    const int n = M.n;
    for (int x = 0; x <= n; ++x) {
        M.thr[x] = M.ithr[x] = M.last[x] = static_cast<node>(x);
        M.size[x] = 1;
    }
    for (int xi = 1; xi <= n; ++xi) {
        node x = static_cast<node>(xi);
        node wortel = 0;
        if (M.generalized) BepaalWortelVan(M, x, wortel);
        if (x == wortel) continue;
        node p = M.pred[x];
        // splice the block x .. last[x] in right after last[p]
        node oldlast = M.last[p];
        node after = M.thr[oldlast];
        M.thr[M.last[x]] = after;
        M.ithr[after] = M.last[x];
        M.thr[oldlast] = x;
        M.ithr[x] = oldlast;
        // every ancestor whose subtree ended at oldlast now ends at last[x]
        node y = x;
        int steps = 0;
        do {
            M.last[M.pred[y]] = M.last[y];
            y = M.pred[y];
            if (++steps > n + 1) return false;
        } while (M.last[M.pred[y]] == oldlast && y != wortel);
        steps = 0;
        for (y = x; y != wortel; y = M.pred[y]) {
            if (++steps > n + 1) return false;
            M.size[M.pred[y]] += 1;
        }
    }
    return true;
}

bool ReverseStem(Model& M, node from, node top, node newpred, arcpointer newpre) {
    node* pred = M.pred.data();
    arcpointer* pre = M.pre.data();
    node x = from;
    for (int steps = 0; steps <= M.n; ++steps) {
        node oldpred = pred[x];
        arcpointer oldpre = pre[x];
        pred[x] = newpred;
        pre[x] = newpre;
        if (x == top) return true;
        newpred = x;
        newpre = oldpre;
        x = oldpred;
    }
    return false;
}

void Thread(Model& M, node a, node b) {
    node* thr = M.thr.data();
    node* ithr = M.ithr.data();
    node* last = M.last.data();
    thr[ithr[b]] = thr[last[b]];
    ithr[thr[last[b]]] = ithr[b];
    thr[last[b]] = a;
    ithr[a] = last[b];
    thr[last[a]] = b;
    ithr[b] = last[a];
    last[b] = last[a];
}

bool CutOutBlock(Model& M, node u, node r, node root, const TNodearray& P) {
    node* thr = M.thr.data();
    node* ithr = M.ithr.data();
    node* last = M.last.data();
    const int limit = M.n + 1;
    int steps = 0;
    bool ok = true;
    const node q = thr[last[u]];
    node x = r;
    if (q == root && u != root) {
        // T(u) ends the ring: every old ancestor of u up to the root ends
        // its block with T(u); the root's circuit partner may be one of them
        for (;;) {
            last[x] = ithr[u];
            if (x == root) break;
            if (++steps > limit) {
                ok = false;
                break;
            }
            x = P[x];
        }
    } else {
        while (P[q] != x) {
            if (++steps > limit) {
                ok = false;
                break;
            }
            last[x] = ithr[u];
            x = P[x];
        }
    }
    thr[ithr[u]] = thr[last[u]];
    ithr[thr[last[u]]] = ithr[u];
    thr[last[u]] = u;
    ithr[u] = last[u];
    return ok;
}

bool RethreadStem(Model& M, node u, node v) {
    node* thr = M.thr.data();
    node* ithr = M.ithr.data();
    node* last = M.last.data();
    const node* pred = M.pred.data();
    const int limit = M.n + 1;
    int steps = 0;
    node x = u;
    while (x != v) {
        if (++steps > limit) return false;
        node y = pred[x];
        if (last[x] != last[y]) {
            Thread(M, x, y);
        } else if (thr[x] != y) {
            last[x] = ithr[y];
            last[y] = last[x];
        } else {
            last[x] = x;
            last[y] = x;
        }
        x = y;
    }
    return true;
}

bool SpliceRingAfter(Model& M, node node1, node node2, node root, const TNodearray& P) {
    node* thr = M.thr.data();
    node* ithr = M.ithr.data();
    node* last = M.last.data();
    const node q = thr[last[node2]];
    thr[last[node1]] = q;
    ithr[q] = last[node1];
    thr[last[node2]] = node1;
    ithr[node1] = last[node2];
    const node p = q == root ? root : P[q];
    const int limit = M.n + 1;
    int steps = 0;
    bool ok = true;
    node x = node2;
    while (x != p) {
        if (++steps > limit) {
            ok = false;
            break;
        }
        last[x] = last[node1];
        x = P[x];
    }
    last[root] = ithr[root];
    return ok;
}

void ThreadOrder::Sync(const Model& M, std::vector<std::uint32_t>& pos) {
    const std::size_t n1 = static_cast<std::size_t>(M.n) + 1;
    if (at.size() != n1 || thr.size() != n1 || pos.size() < n1 ||
        std::memcmp(thr.data(), M.thr.data(), n1 * sizeof(node)) != 0)
        Renumber(M, pos);
}

void ThreadOrder::Renumber(const Model& M, std::vector<std::uint32_t>& pos) {
    const std::size_t n1 = static_cast<std::size_t>(M.n) + 1;
    ++renumbered;
    at.resize(n1);
    if (pos.size() < n1) pos.resize(n1);
    thr.assign(M.thr.begin(), M.thr.begin() + static_cast<std::ptrdiff_t>(n1));
    node x = 0;
    for (std::size_t i = 0; i < n1; ++i) {
        at[i] = x;
        pos[x] = static_cast<std::uint32_t>(i);
        x = thr[x];
    }
}

// In the old positions T(u) is the run [a, e). Re-threaded along the stem
// s_0 = v, ..., s_j = u it reads: the old block of v, then for i = 1..j the
// node s_i with the rest of its old block, T(s_{i-1}) left out, in old order
// (each step of RethreadStem moves the block of the stem's next node to the
// front of the ring). It goes in right after the old block of w (w is
// outside T(u); when T(u) ended that block it stays where it is), and the
// nodes between the two places shift by |T(u)|.
// The runs are checked to nest, so that they cut [a, e) into pieces and the
// new order is a permutation of the old: then the kept thread is the
// successor table of the new order whatever the arrays held, and Sync's
// comparison with the model's thread proves the positions.
void ThreadOrder::AfterPivot(const Model& M, std::vector<std::uint32_t>& pos, node u, node v,
                             node w) {
    const std::size_t n1 = static_cast<std::size_t>(M.n) + 1;
    if (at.size() != n1 || thr.size() != n1) return;
    auto unsynced = [&] { thr.clear(); };
    const node* last = M.last.data();
    const node* pred = M.pred.data();
    const std::uint32_t a = pos[u], e = pos[last[u]] + 1;
    if (u == 0 || e <= a || e > n1) return unsynced();
    const std::size_t s = e - a;
    // the runs of old positions that make T(u) re-threaded, from its end
    runs.clear();
    std::size_t total = 0, steps = 0;
    for (node x = u; x != v; x = pred[x]) {
        if (++steps > n1) return unsynced();
        const node y = pred[x];
        const std::uint32_t xa = pos[x], xe = pos[last[x]] + 1;
        const std::uint32_t ya = pos[y], ye = pos[last[y]] + 1;
        if (!(xa < ya && ya < ye && ye <= xe)) return unsynced();  // nested runs
        runs.push_back({ye, xe});
        runs.push_back({xa, ya});
        total += (ya - xa) + (xe - ye);
    }
    const std::uint32_t va = pos[v], ve = pos[last[v]] + 1;
    if (va < a || ve <= va || ve > e || total + (ve - va) != s) return unsynced();
    runs.push_back({va, ve});
    std::reverse(runs.begin(), runs.end());
    const std::uint32_t b = pos[last[w]] + 1;
    if (b > a && b < e) return unsynced();
    // Successors change only where two runs meet; within a run the old ones
    // stand. Read from the old order, before it is moved.
    node* t = thr.data();
    const std::size_t lo = b <= a ? b : a, hi = b <= a ? e : b;
    node prev = at[lo - 1];
    auto chain = [&](std::uint32_t from, std::uint32_t to) {
        if (from >= to) return;
        t[prev] = at[from];
        prev = at[to - 1];
    };
    if (b > a) chain(e, b);
    for (const auto& r : runs) chain(r.first, r.second);
    if (b <= a) chain(b, a);
    t[prev] = hi < n1 ? at[hi] : node{0};
    moved.resize(s);
    node* out = moved.data();
    node* order = at.data();  // (runs may be empty at the end: no element is named)
    for (const auto& r : runs) {
        std::memcpy(out, order + r.first, (r.second - r.first) * sizeof(node));
        out += r.second - r.first;
    }
    if (b <= a) {
        std::memmove(order + b + s, order + b, (a - b) * sizeof(node));
        std::memcpy(order + b, moved.data(), s * sizeof(node));
    } else {
        std::memmove(order + a, order + e, (b - e) * sizeof(node));
        std::memcpy(order + (b - s), moved.data(), s * sizeof(node));
    }
    std::uint32_t* __restrict p = pos.data();
    for (std::size_t i = lo; i < hi; ++i) p[order[i]] = static_cast<std::uint32_t>(i);
}

void StoreTak(Model& M, arcpointer tak) {
    auto* e = new TakStack;
    e->entry = tak;
    e->next = M.takkenstack;
    M.takkenstack = e;
}

void GetTak(Model& M, arcpointer& tak) {
    Takpointer e = M.takkenstack;
    tak = nullptr;
    if (!e) return;
    tak = e->entry;
    M.takkenstack = e->next;
    delete e;
}

}  // namespace kaldora
