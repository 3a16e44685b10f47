// The compact copy of the arc lists that the ratio test reads (see ArcLists
// in pivot_parts.h).
#include <algorithm>
#include <cmath>

#include "pure/pivot_parts.h"

namespace kaldora::pivot_detail {

namespace {

// Hands out runs of entries from blocks of 32 KB (a run longer than that gets
// a block of its own); the blocks of the last build go first. Below 64 KB,
// freeing a block leaves the allocator's memory as it is; from there on a
// free consolidates and hands memory back to the system, and the next
// problem takes page faults for it again.
template <class T> struct Carver {
    static constexpr std::size_t kBlock = 32768 / sizeof(T);
    std::vector<std::unique_ptr<T[]>>& blocks;
    T* at = nullptr;
    std::size_t left = 0;

    explicit Carver(std::vector<std::unique_ptr<T[]>>& b) : blocks(b) { blocks.clear(); }
    T* Take(std::size_t n) {
        if (n > left) {
            const std::size_t size = std::max(n, kBlock);
            blocks.push_back(std::make_unique_for_overwrite<T[]>(size));
            at = blocks.back().get();
            left = size;
        }
        T* p = at;
        at += n;
        left -= n;
        return p;
    }
};

}  // namespace

void ArcLists::Build(const Model& M) {
    const std::size_t n1 = static_cast<std::size_t>(M.n) + 1;
    const std::size_t m = M.arcs.size();
    // numbers, costs, and every node's degree, which gives its lists their room
    arc.resize(m);
    out.assign(n1, {});
    in.assign(n1, {});
    turned.assign(n1, {});
    std::vector<std::uint32_t>& deg = degree;
    deg.assign(n1, 0);
    double sum = 0;
    costsWhole = true;
    for (std::size_t i = 0; i < m; ++i) {
        arcdata* a = M.arcs[i].get();
        a->pivotId = static_cast<std::int32_t>(i);
        arc[i] = a;
        ++deg[a->v];
        ++deg[a->w];
        costsWhole = costsWhole && std::floor(a->c) == a->c;
        sum += std::fabs(a->c);
    }
    costsWhole = costsWhole && sum < kExactPotLimit;
    outPos.assign(m, -1);
    inPos.assign(m, -1);
    // Each list oldest arc first: the linked list is walked from the newest,
    // then the entries are turned round. False when the list is longer than
    // its room (an arc linked at a node that is none of its ends).
    auto fill = [&](EntryList& L, arcpointer head, bool outList, std::size_t room) {
        ListEntry* e = L.data();
        std::size_t len = 0;
        for (arcpointer a = head; a; a = outList ? a->preout : a->prein) {
            if (len == room) return false;
            e[len++] = {a->c, id.at(a), outList ? a->w : a->v, a->cap < 0};
        }
        std::reverse(e, e + len);
        std::vector<std::int32_t>& pos = outList ? outPos : inPos;
        for (std::size_t j = 0; j < len; ++j)
            pos[static_cast<std::size_t>(e[j].id)] = static_cast<std::int32_t>(j);
        L = EntryList(e, len);
        return true;
    };
    for (bool counted = false;; counted = true) {
        Carver<ListEntry> entries{entryBlocks};
        Carver<TurnedEnd> turnedEnds{turnedBlocks};
        bool fits = true;
        for (std::size_t x = 0; x < n1 && fits; ++x) {
            const std::size_t d = deg[x];
            ListEntry* at = entries.Take(2 * d);
            out[x] = EntryList(at, 0);
            in[x] = EntryList(at + d, 0);
            turned[x] = BlockList<TurnedEnd>(turnedEnds.Take(d), 0);
            fits = fill(out[x], M.outarcs[x], true, d) && fill(in[x], M.inarcs[x], false, d);
        }
        if (fits || counted) break;
        // room for the lists as they are, too
        for (std::size_t x = 0; x < n1; ++x) {
            std::uint32_t d = 0;
            for (arcpointer a = M.outarcs[x]; a; a = a->preout) ++d;
            for (arcpointer a = M.inarcs[x]; a; a = a->prein) ++d;
            deg[x] = std::max(deg[x], d);
        }
    }
    turnedPosV.assign(m, -1);
    turnedPosW.assign(m, -1);
    turnedCount = 0;
    turnedArcs.clear();
    turnedAt.assign(m, -1);
    for (std::size_t i = 0; i < m; ++i)
        if (arc[i]->cap < 0) AddTurned(arc[i], static_cast<std::int32_t>(i));
    builtFor = M.outarcs.data();
    arcCount = m;
}

// The copy belongs to this model's lists (the stamp is checked by Lists()).
bool ArcLists::Matches(const Model& M) const {
    const std::size_t n1 = static_cast<std::size_t>(M.n) + 1;
    return builtFor == M.outarcs.data() && arcCount == M.arcs.size() && out.size() == n1;
}

void ArcLists::Push(EntryList& L, std::vector<std::int32_t>& pos, arcpointer p, node other) {
    std::int32_t i = id.at(p);
    pos[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(L.size());
    L.push_back({p->c, i, other, p->cap < 0});
}

void ArcLists::Remove(EntryList& L, std::vector<std::int32_t>& pos, std::int32_t i) {
    auto at = static_cast<std::size_t>(pos[static_cast<std::size_t>(i)]);
    L.erase(at);
    for (std::size_t j = at; j < L.size(); ++j)
        pos[static_cast<std::size_t>(L[j].id)] = static_cast<std::int32_t>(j);
}

// FlipArc with the copy kept in step: p becomes the newest arc of the
// lists of its new ends.
void ArcLists::Flip(Model& M, arcpointer p) {
    std::int32_t i = id.at(p);
    node v = p->v, w = p->w;
    Remove(out[v], outPos, i);
    Remove(in[w], inPos, i);
    if (p->cap < 0) RemoveTurned(p, i);
    FlipArc(M, p);
    if (p->cap < 0) AddTurned(p, i);
    Push(out[p->v], outPos, p, p->w);
    Push(in[p->w], inPos, p, p->v);
}

// A loop never crosses a cut: it is left out.
void ArcLists::AddTurned(arcpointer p, std::int32_t i) {
    if (p->v == p->w) return;
    const auto k = static_cast<std::size_t>(i);
    turnedPosV[k] = static_cast<std::int32_t>(turned[p->v].size());
    turned[p->v].push_back({i, p->w, true});
    turnedPosW[k] = static_cast<std::int32_t>(turned[p->w].size());
    turned[p->w].push_back({i, p->v, false});
    ++turnedCount;
    turnedAt[k] = static_cast<std::int32_t>(turnedArcs.size());
    turnedArcs.push_back({p->v, p->w, i});
}

void ArcLists::RemoveTurned(arcpointer p, std::int32_t i) {
    if (p->v == p->w) return;
    const auto k = static_cast<std::size_t>(i);
    auto drop = [&](node x, std::int32_t at) {
        auto& T = turned[x];
        T[static_cast<std::size_t>(at)] = T.back();
        T.pop_back();
        if (static_cast<std::size_t>(at) < T.size()) {
            const TurnedEnd& moved = T[static_cast<std::size_t>(at)];
            (moved.atTail ? turnedPosV : turnedPosW)[static_cast<std::size_t>(moved.id)] = at;
        }
    };
    drop(p->v, turnedPosV[k]);
    drop(p->w, turnedPosW[k]);
    turnedPosV[k] = turnedPosW[k] = -1;
    --turnedCount;
    const auto at = static_cast<std::size_t>(turnedAt[k]);
    turnedArcs[at] = turnedArcs.back();
    turnedAt[static_cast<std::size_t>(turnedArcs[at].id)] = static_cast<std::int32_t>(at);
    turnedArcs.pop_back();
    turnedAt[k] = -1;
}

ListEntry& ArcLists::OutEntry(arcpointer p) {
    auto i = static_cast<std::size_t>(id.at(p));
    return out[p->v][static_cast<std::size_t>(outPos[i])];
}
ListEntry& ArcLists::InEntry(arcpointer p) {
    auto i = static_cast<std::size_t>(id.at(p));
    return in[p->w][static_cast<std::size_t>(inPos[i])];
}

}  // namespace kaldora::pivot_detail
