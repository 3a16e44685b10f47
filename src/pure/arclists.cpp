// The compact copy of the arc lists that the ratio test reads (see ArcLists
// in pivot_parts.h).
#include <algorithm>
#include <cmath>

#include "pure/pivot_parts.h"

namespace kaldora::pivot_detail {

void ArcLists::Build(const Model& M) {
    const std::size_t n1 = static_cast<std::size_t>(M.n) + 1;
    arc.clear();
    arc.reserve(M.arcs.size());
    for (const auto& a : M.arcs) {
        a->pivotId = static_cast<std::int32_t>(arc.size());
        arc.push_back(a.get());
    }
    outPos.assign(arc.size(), -1);
    inPos.assign(arc.size(), -1);
    // the list lengths first: they place every node's lists in the blocks
    out.assign(n1, {});
    in.assign(n1, {});
    turned.assign(n1, {});
    std::size_t ends = 0;
    for (std::size_t x = 0; x < n1; ++x) {
        std::size_t nout = 0, nin = 0;
        for (arcpointer a = M.outarcs[x]; a; a = a->preout) ++nout;
        for (arcpointer a = M.inarcs[x]; a; a = a->prein) ++nin;
        out[x] = EntryList(nullptr, nout);
        in[x] = EntryList(nullptr, nin);
        ends += nout + nin;
    }
    if (blockRoom < 2 * ends || !entryBlock) {
        blockRoom = 2 * ends;
        entryBlock = std::make_unique_for_overwrite<ListEntry[]>(blockRoom + 1);
        turnedBlock = std::make_unique_for_overwrite<ArcLists::TurnedEnd[]>(ends + 1);
    }
    // each list oldest arc first: the linked lists are walked from the newest
    ListEntry* at = entryBlock.get();
    TurnedEnd* tat = turnedBlock.get();
    for (std::size_t x = 0; x < n1; ++x) {
        const std::size_t nout = out[x].size(), nin = in[x].size(), deg = nout + nin;
        out[x] = EntryList(at, nout);
        in[x] = EntryList(at + deg, nin);
        turned[x] = BlockList<TurnedEnd>(tat, 0);
        at += 2 * deg;
        tat += deg;
        std::size_t i = nout;
        for (arcpointer a = M.outarcs[x]; a; a = a->preout) {
            const std::int32_t k = id.at(a);
            outPos[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(--i);
            out[x][i] = {a->c, k, a->w, a->cap < 0};
        }
        i = nin;
        for (arcpointer a = M.inarcs[x]; a; a = a->prein) {
            const std::int32_t k = id.at(a);
            inPos[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(--i);
            in[x][i] = {a->c, k, a->v, a->cap < 0};
        }
    }
    turnedPosV.assign(arc.size(), -1);
    turnedPosW.assign(arc.size(), -1);
    turnedCount = 0;
    turnedArcs.clear();
    turnedAt.assign(arc.size(), -1);
    for (std::size_t i = 0; i < arc.size(); ++i)
        if (arc[i]->cap < 0) AddTurned(arc[i], static_cast<std::int32_t>(i));
    builtFor = M.outarcs.data();
    arcCount = M.arcs.size();
    double sum = 0;
    costsWhole = true;
    for (arcpointer p : arc) {
        costsWhole = costsWhole && std::floor(p->c) == p->c;
        sum += std::fabs(p->c);
    }
    costsWhole = costsWhole && sum < kExactPotLimit;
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
