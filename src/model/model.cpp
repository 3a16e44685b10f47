/*
 * Keeps the storage and the linked structures of a Model: arcs from growing blocks, node arrays in
 * four groups, arc lists per node, the root list, the iteration log and the search stacks, with
 * clock and date helpers at the end. The New functions size their arrays from M.n, so n has to be
 * set before them, and arcs can be linked only once the arrays of list heads exist. Most
 * structures are joined by raw pointers, and ReleaseProblem is the one place that frees them all
 * together.
 */
#include "model/model.h"

#include <chrono>
#include <ctime>

namespace kaldora {

Model::Model() = default;

// The linked lists hang on raw pointers that no member destructor frees, so they are released
// explicitly here.
Model::~Model() { ReleaseProblem(); }

namespace {
// Records per block: the first block holds kFirstArcBlock, each next one
// twice the one before, up to kLargestArcBlock (some 40 KB: freeing a block
// of 64 KB or more makes the allocator hand memory back to the system, and
// the next problem takes page faults for it again).
constexpr std::size_t kFirstArcBlock = 128;
constexpr std::size_t kLargestArcBlock = 512;
std::size_t ArcBlockSize(std::size_t index) {
    // Gives 128, 256, 512 and then 512 for every later index. The inner minimum limits the shift,
    // so a large index cannot shift beyond the width of the type.
    return std::min(kFirstArcBlock << std::min<std::size_t>(index, 8), kLargestArcBlock);
}
}  // namespace

// Hands out the next record of the newest block and opens a new block when that one is full; the
// 129th arc starts the second block, of 256. Blocks are never resized, so the pointer stays valid
// until ReleaseProblem drops them. The block owns the record: callers must not delete it.
arcpointer Model::NewArc() {
    if (arcBlocks.empty() || arcBlockUsed == ArcBlockSize(arcBlocks.size() - 1)) {
        arcBlocks.push_back(std::make_unique<arcdata[]>(ArcBlockSize(arcBlocks.size())));
        arcBlockUsed = 0;
    }
    arcdata* p = &arcBlocks.back()[arcBlockUsed++];
    arcs.emplace_back(p);
    return p;
}

// Each search record owns its root list, so deleting the record in ReleaseSearch frees that list
// too.
TBBGegType::~TBBGegType() { ReleaseRoots(wortels); }

void Model::ReleaseSearch() {
    bestBound.reset();
    while (takkenstack) {
        Takpointer next = takkenstack->next;
        delete takkenstack;
        takkenstack = next;
    }
    while (S.top) {
        stackpointer next = S.top->nextknoop;
        delete S.top;
        S.top = next;
    }
    // The loop goes over the addresses of the two heads, so that each head itself ends up null and
    // a second release finds nothing to free.
    for (PBBGegType* stack : {&BBTemp, &BBGegevens})
        while (*stack) {
            PBBGegType next = (*stack)->next;
            delete *stack;
            *stack = next;
        }
}

void Model::ReleaseProblem() {
    ReleaseSearch();
    // Emptied before the blocks, because its entries point into them.
    arcs.clear();
    ReleaseRoots(firstwortel);
    ReleaseRoots(oldwortel);
    ReleaseLog(FirstIteratie);
    // The arc blocks last: freed before the log's many small entries, they
    // made the allocator hand memory back to the system at every problem
    // (and the next one took page faults for it).
    arcBlocks.clear();
    arcBlockUsed = 0;
    while (Intflows) {
        TIntFlowPointer next = Intflows->next;
        delete Intflows;
        Intflows = next;
    }
}

namespace {
template <class V> void alloc(std::size_t n, V& v) { v.assign(n, typename V::value_type{}); }
// Swapping with an empty temporary gives the memory back, whereas clear() would keep the capacity.
// On a vector that is already empty it changes nothing.
template <class V> void release(V& v) { V().swap(v); }
}  // namespace

// One slot more than n, so the indexes 0 through n are valid: n = 5 gives 6 slots, and a zero or
// negative n still gives one.
std::size_t NodeCapacity(const Model& M) { return static_cast<std::size_t>(std::max(M.n, 0)) + 1; }

void New1(Model& M) {
    const std::size_t N = NodeCapacity(M);
    if (!M.firsttime1) Dispose1(M);
    alloc(N, M.netcap);
    alloc(N, M.outarcs);
    alloc(N, M.cap);
    alloc(N, M.nodename);
    alloc(N, M.print);
    alloc(N, M.thr);
    alloc(N, M.ithr);
    alloc(N, M.pred);
    alloc(N, M.pre);
    alloc(N, M.pot);
    alloc(N, M.size);
    alloc(N, M.last);
    alloc(N, M.TC);
    alloc(N, M.NWC);
    alloc(N, M.demandnode);
    M.fals = BooleanArray(N);
    M.firsttime1 = false;
    // The run renews group 4 before the reader knows n: a problem beyond
    // nmax nodes needs it as large as the others.
    if (!M.firsttime4 && M.oldthr.size() < N) New4(M);
}
void Dispose1(Model& M) {
    release(M.netcap);
    release(M.outarcs);
    release(M.cap);
    release(M.nodename);
    release(M.print);
    release(M.thr);
    release(M.ithr);
    release(M.pred);
    release(M.pre);
    release(M.pot);
    release(M.size);
    release(M.last);
    release(M.TC);
    release(M.NWC);
    release(M.demandnode);
}
void New2(Model& M) {
    const std::size_t N = NodeCapacity(M);
    if (!M.firsttime2) Dispose2(M);
    alloc(N, M.circuit_factor);
    // oldpred is also allocated by New4, so renewing either group wipes what the other had stored
    // in it.
    alloc(N, M.oldpred);
    M.firsttime2 = false;
}
void Dispose2(Model& M) {
    release(M.circuit_factor);
    release(M.oldpred);
}
void New3(Model& M) {
    const std::size_t N = NodeCapacity(M);
    if (!M.firsttime3) Dispose3(M);
    alloc(N, M.inarcs);
    alloc(N, M.ceilings);
    M.firsttime3 = false;
}
void Dispose3(Model& M) {
    release(M.inarcs);
    release(M.ceilings);
}
void New4(Model& M) {
    const std::size_t N = NodeCapacity(M);
    if (!M.firsttime4) Dispose4(M);
    alloc(N, M.oldTC);
    alloc(N, M.oldthr);
    alloc(N, M.oldithr);
    alloc(N, M.oldpred);
    alloc(N, M.oldsize);
    alloc(N, M.oldlast);
    alloc(N, M.oldnetcap);
    alloc(N, M.oldcap);
    alloc(N, M.oldpot);
    alloc(N, M.oldpre);
    M.firsttime4 = false;
}
void Dispose4(Model& M) {
    release(M.oldTC);
    release(M.oldthr);
    release(M.oldithr);
    release(M.oldpred);
    release(M.oldsize);
    release(M.oldlast);
    release(M.oldnetcap);
    release(M.oldcap);
    release(M.oldpot);
    release(M.oldpre);
}

// Puts the arc at the front of the out-list of v and the in-list of w, so v, w and both head
// arrays must be set first. The pre links lead to older arcs, the post links to newer ones: after
// A and then B from one node, the head is B, B's preout is A and A's postout is B.
void PositionArc(Model& M, arcpointer p) {
    p->preout = M.outarcs[p->v];
    p->postout = nullptr;
    if (p->preout) p->preout->postout = p;
    M.outarcs[p->v] = p;
    p->prein = M.inarcs[p->w];
    p->postin = nullptr;
    if (p->prein) p->prein->postin = p;
    M.inarcs[p->w] = p;
}

// Fills the out-list only; inarcs is not touched, so the arc cannot be found from w through it.
void PositionGenArc(Model& M, arcpointer p) {
    p->preout = M.outarcs[p->v];
    p->postout = nullptr;
    if (p->preout) p->preout->postout = p;
    M.outarcs[p->v] = p;
}

// Reverses the arc by exchanging its ends and negating capacity and cost: cap 10 and c 3 become
// -10 and -3. The arc moves to the front of its new lists, so a walk that flips arcs must fetch
// the next one beforehand.
void FlipArc(Model& M, arcpointer p) {
    // unlink from the out-list of v
    if (M.outarcs[p->v] == p) M.outarcs[p->v] = p->preout;
    if (p->preout) p->preout->postout = p->postout;
    if (p->postout) p->postout->preout = p->preout;
    // unlink from the in-list of w
    if (M.inarcs[p->w] == p) M.inarcs[p->w] = p->prein;
    if (p->prein) p->prein->postin = p->postin;
    if (p->postin) p->postin->prein = p->prein;
    // Has to follow the unlinking, which finds the list heads through the old v and w.
    std::swap(p->v, p->w);
    p->cap = -p->cap;
    p->c = -p->c;
    p->flipped = !p->flipped;
    PositionArc(M, p);
}

// Turns the arc without exchanging its ends, so the arc lists stay as they are. The flow term is
// mirrored against the capacity, which keeps its sign: a = -4 with cap 10 becomes 4 - 10 = -6, and
// a second call gives 6 - 10 = -4 again.
void DraaiTakOm(arcpointer& tak) {
    tak->c = -tak->c;
    tak->multv = -tak->multv;
    tak->multw = -tak->multw;
    tak->a = -tak->a - tak->cap;
    tak->flipped = !tak->flipped;
}

// Appends one entry to the log. The head entry also carries the bookkeeping of the whole list
// (last entry, count, number of the first), which makes appending cheap. The head can change,
// hence the reference.
void VoegIteratieToe(arcpointer k, arcpointer l, node r, node u, node v, node w, double value,
                     bool optimal, bool finished, Iteratiewijzer& firstIteratie) {
    auto* e = new Iteratierecord;
    if (!optimal) {
        e->uitknoop1 = r;
        e->uitknoop2 = u;
        e->uittak = k;
    }
    if (!finished) {
        e->inknoop1 = v;
        e->inknoop2 = w;
        e->intak = l;
        e->value = value;
    }
    if (!firstIteratie) {
        firstIteratie = e;
        e->laatste = e;
        e->aantal = 1;
        return;
    }
    Iteratiewijzer head = firstIteratie;
    Iteratiewijzer p = head->laatste;
    if (!p || p->volgende) {  // not kept up to date: walk
        p = head;
        while (p->volgende) p = p->volgende;
    }
    p->volgende = e;
    head->laatste = e;
    head->aantal += 1;
    if (head->aantal > kMaxLogEntries) {
        // let the oldest entry go; the next one becomes the head
        Iteratiewijzer next = head->volgende;
        // The bookkeeping moves to the new head before the old one is deleted. Raising eerste by
        // one for each dropped entry keeps the numbering of the remaining entries.
        next->laatste = head->laatste;
        next->aantal = head->aantal - 1;
        next->eerste = head->eerste + 1;
        delete head;
        firstIteratie = next;
    }
}

void ReleaseLog(Iteratiewijzer& first) {
    while (first) {
        Iteratiewijzer next = first->volgende;
        delete first;
        first = next;
    }
}

void NieuweWortel(Model& M, node nieuwwortel) {
    auto* e = new wortelrecord;
    e->wortel = nieuwwortel;
    e->next = M.firstwortel;
    if (M.firstwortel) M.firstwortel->prev = e;
    M.firstwortel = e;
}

// Overwrites the node in place, so the record keeps its position in the list; if the old root is
// not listed, nothing happens.
void WijzigWortel(Model& M, node oudewortel, node nieuwwortel) {
    for (wortelwijzer p = M.firstwortel; p; p = p->next)
        if (p->wortel == oudewortel) {
            p->wortel = nieuwwortel;
            return;
        }
}

void VerwijderWortel(Model& M, node oudewortel) {
    for (wortelwijzer p = M.firstwortel; p; p = p->next)
        if (p->wortel == oudewortel) {
            // Without a predecessor the record is the head, and then firstwortel itself has to
            // move on.
            if (p->prev) p->prev->next = p->next;
            else M.firstwortel = p->next;
            if (p->next) p->next->prev = p->prev;
            delete p;
            return;
        }
}

void ReleaseRoots(wortelwijzer& first) {
    while (first) {
        wortelwijzer next = first->next;
        delete first;
        first = next;
    }
}

// Makes a separate copy that the caller must release. Appending at the tail keeps the order, which
// repeated calls of NieuweWortel would reverse. An empty list gives null.
wortelwijzer CopyRoots(wortelwijzer from) {
    wortelwijzer head = nullptr, tail = nullptr;
    for (; from; from = from->next) {
        auto* e = new wortelrecord;
        e->wortel = from->wortel;
        e->prev = tail;
        if (tail) tail->next = e;
        else head = e;
        tail = e;
    }
    return head;
}

// Seconds since midnight: 1:02:03 and 50 hundredths give 3600 + 120 + 3 + 0.5 = 3723.5.
double ClockAt(int hours, int minutes, int seconds, int hundredths) {
    return hours * 3600.0 + minutes * 60.0 + seconds + hundredths / 100.0;
}

double Clock() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    // Runs read the clock around every pivot: the local time of day is worked
    // out once per second, not per reading (localtime_r is the costly part).
    thread_local std::time_t second = -1;
    // Kept per thread, so the cached second and its time of day need no lock.
    thread_local double ofDay = 0;
    if (t != second) {
        std::tm lt{};
        localtime_r(&t, &lt);
        second = t;
        ofDay = ClockAt(lt.tm_hour, lt.tm_min, lt.tm_sec, 0);
    }
    // Milliseconds within the second, cut down to hundredths: 789 becomes 78.
    auto hs = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 10;
    return ofDay + static_cast<int>(hs) / 100.0;
}

std::string DateOf(int day, int month, int year) {
    return Int(day, 2) + "-" + Int(month, 2) + "-" + Int(year - 1900, 2);
}

void Date(std::string& s) {
    std::time_t t = std::time(nullptr);
    std::tm lt{};
    localtime_r(&t, &lt);
    // The library counts months from 0 and years from 1900, while DateOf takes calendar values.
    s = DateOf(lt.tm_mday, lt.tm_mon + 1, lt.tm_year + 1900);
}

}  // namespace kaldora
