// The one in-memory model of a minimum-cost flow problem and of the state of
// its solution. Everything a run reads or writes lives in one `Model`; the
// solver procedures are free functions taking it as their first argument.
// There is no other mutable global state, so tests and batch runs can hold
// several independent models.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "model/textfile.h"

namespace kaldora {

using node = std::uint16_t;

constexpr int nmax = 500;       // largest node number; arrays have nmax+1 entries
constexpr int namelength = 30;  // capacity of a node name
constexpr double eps = 1e-8;    // the general tolerance for "near zero"
// The largest node range a batch run can ask for: node numbers and subtree
// sizes (n + 1 at the root) must fit in a node.
constexpr int kMaxNodeRange = 65534;

enum class KeuzeUitgaandeTak { Classic = 0, WithoutUpper = 1, WithUpper = 2 };
enum class rowtype { arcs = 0, demand = 1, supply = 2, coord = 3, start = 4 };
enum class SoortNetwerk { Kosten = 0, Stroom = 1, MargC = 2, Capi = 3, Geen = 4 };
// The kinds of a generalized pivot (situatie), by where the leaving arc k and
// the entering arc l stand. "1" keeps the end w of l inside the part cut off
// by k or in the same quasi-tree, "2" joins two quasi-trees.
enum Situatie : int {
    sit1A = 0,  // k on its quasi-tree's circuit, w in the cut part: l closes the new circuit
    sit1B = 1,  // k off the circuit, w in the same quasi-tree outside the cut part
    sit1C = 2,  // k off the circuit, w in the cut part: it becomes a quasi-tree of its own
    sit2A = 3,  // k on the circuit, w in another quasi-tree: the two become one
    sit2B = 4,  // k off the circuit, w in another quasi-tree: the cut part joins it
};

enum class Vensterindeling { NaastElkaar = 0, Trapsgewijs = 1 };

struct VensterSelectie {
    bool network = false;
    bool data = false;
    Vensterindeling indeling = Vensterindeling::Trapsgewijs;
};

// One arc. Field order as the file format documents it (the two pivot
// fields aside).
struct arcdata {
    node v = 0;                  // stored tail
    node w = 0;                  // stored head
    std::int32_t pivotId = -1;   // pure pivots: number in their list copy (fills the padding)
    double a = 0;                // lower bound as read (generalized: rewritten by DraaiTakOm)
    double cap = 0;              // range upper-lower; FlipArc negates it, so |cap| is the range
    double c = 0;                // cost per unit in the stored orientation
    double multv = 0;            // multiplier at v (generalized only)
    double multw = 0;            // multiplier at w (generalized only)
    arcdata* succ = nullptr;     // next arc of the enumeration list headed by print[]
    arcdata* postin = nullptr;   // newer arc of the in-list of w
    arcdata* postout = nullptr;  // newer arc of the out-list of v
    arcdata* prein = nullptr;    // older arc of the in-list of w
    arcdata* preout = nullptr;   // older arc of the out-list of v
    bool integerflow = false;    // flow must be integral (integer generalized)
    bool start = false;          // named in the START section
    bool flipped = false;        // pure: stored reversed; generalized: flow variable negated
    // Pure pivots: a count the pivot that last made this arc a tree arc
    // wrote, so that the pivots see whether the records were put back to an
    // earlier state between two pivots (their compact list copy is then old).
    std::uint32_t pivotStamp = 0;
};
using arcpointer = arcdata*;

struct TLongPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
};

using TNodearray = std::vector<node>;
using TRealarray = std::vector<double>;
using TPointerArray = std::vector<arcpointer>;
using TLongintarray = std::vector<std::int32_t>;
using TNamestrArray = std::vector<std::string>;
using TPointArray = std::vector<TLongPoint>;
// A mark per node, 0..n. Sized like the node arrays (nmax + 1 entries, or
// more for a batch run with a larger node range); assignment copies the
// marks and the size, as the fixed array of the method did.
class BooleanArray {
public:
    BooleanArray() : size_(static_cast<std::size_t>(nmax) + 1), d_(new bool[size_]()) {}
    explicit BooleanArray(std::size_t n) : size_(n), d_(new bool[n]()) {}
    BooleanArray(const BooleanArray& o) : size_(o.size_), d_(new bool[o.size_]) {
        std::copy(o.d_.get(), o.d_.get() + size_, d_.get());
    }
    BooleanArray& operator=(const BooleanArray& o) {
        if (this == &o) return *this;
        if (size_ != o.size_) {
            d_.reset(new bool[o.size_]);
            size_ = o.size_;
        }
        std::copy(o.d_.get(), o.d_.get() + size_, d_.get());
        return *this;
    }
    bool& operator[](std::size_t i) { return d_[i]; }
    bool operator[](std::size_t i) const { return d_[i]; }
    std::size_t size() const { return size_; }
    bool* data() { return d_.get(); }
    const bool* data() const { return d_.get(); }

private:
    std::size_t size_;
    std::unique_ptr<bool[]> d_;
};

// Doubly linked list of (quasi-)tree roots, newest first.
struct wortelrecord {
    node wortel = 0;
    wortelrecord* next = nullptr;
    wortelrecord* prev = nullptr;
};
using wortelwijzer = wortelrecord*;

// One pivot of the iteration log.
struct Iteratierecord {
    node uitknoop1 = 0, uitknoop2 = 0;  // ends of the leaving arc
    node inknoop1 = 0, inknoop2 = 0;    // ends of the entering arc
    arcpointer uittak = nullptr;        // leaving arc
    arcpointer intak = nullptr;         // entering arc
    double value = 0;                   // objective after the step
    Iteratierecord* volgende = nullptr;
    Iteratierecord* laatste = nullptr;  // on the head entry: the last entry, so appends are O(1)
    // On the head entry: how many entries the log holds, and the iteration
    // number of the head (1 unless the oldest entries were let go).
    long aantal = 0;
    long eerste = 1;
};
using Iteratiewijzer = Iteratierecord*;

// Flow of one arc in the best integral solution.
struct PIntFlowPointer {
    node v = 0, w = 0;
    double flow = 0;  // real flow; rounded to an integer only on INT arcs
    PIntFlowPointer* next = nullptr;
};
using TIntFlowPointer = PIntFlowPointer*;

// ---- branch-and-bound records ----
// An arc turned over by a pivot during an integer run; nil separates subproblems.
struct TakStack {
    arcpointer entry = nullptr;
    TakStack* next = nullptr;
};
using Takpointer = TakStack*;

// One branching decision: the bound of `tak` that the branch replaced, in the
// arc's unflipped orientation, and the fractional flow that was branched on.
struct stacknode {
    double bound = 0;
    double stroom = 0;
    node r = 0, u = 0;
    arcpointer tak = nullptr;
    stacknode* nextknoop = nullptr;
};
using stackpointer = stacknode*;
struct stacktype {
    stackpointer top = nullptr;
};

// A stored basis. Owns its arrays and its root-list copy.
struct TBBGegType {
    std::vector<node> pred, thr, ithr, size, last;
    std::vector<double> pot, cap, netcap, circuit_factor;
    std::vector<arcdata*> pre;
    std::vector<TLongPoint> TC, oldTC;
    double value = 0;
    wortelrecord* wortels = nullptr;  // reversed copy, linked through next only
    bool ondergrens = false;          // the lower-bound branch is still to do
    TBBGegType* next = nullptr;
    ~TBBGegType();
};
using PBBGegType = TBBGegType*;

// Run summary.
struct datarecord {
    std::string date;
    std::string source;
    std::string initname;
    std::string inputfile;
    std::string outputfile;
    int nodes = 0;
    int arcs = 0;
    double inittime = 0;  // not filled; the model's inittime/time carry the times
    double time = 0;
    double value = 0;
    int degcount = 0;
    int counter = 0;
    int errorcode = 0;
    std::string error;
};

// The start dialog's transfer record.
struct TTransferBuffer {
    std::string Inputfile = "prob01.znp";  // at most 30 characters
    std::string Outputfile = "solut01.out";
    std::uint16_t RBStapTree = 0;
    std::uint16_t RBStapNetwork = 0;
    std::uint16_t RBDirect = 1;
    std::uint16_t RBInteger = 0;
    std::uint16_t RBGeneralized = 0;
    std::uint16_t RBZuiver = 1;
    // A file chosen by the program for the field (the active editor's file,
    // a Browse result): its absolute path, and the text the field shows for
    // it. While the field still shows that text the run loads the path, so
    // a file in another folder, or a name longer than the field, still loads.
    std::string InputPath;
    std::string InputShown;
};

// The options dialog's transfer record.
struct TOptionsTransferBuf {
    std::uint16_t RBClassic = 1;
    std::uint16_t RBWithout = 0;
    std::uint16_t RBWith = 0;
};

struct PurePivotState;  // src/pure/pivot.cpp

struct Model {
    Model();
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // ---- problem ----
    int n = 0;                // problem nodes 1..n
    int m = 0;                // arcs read
    double value = 0;         // objective booked so far
    std::string problemname;  // first 6 characters of the input file name
    std::string initname;     // "input" or "trivial"
    std::string inputfile;    // problem file of the run, as the dialog names it
    std::string Outputfile;   // report file of the run, as the dialog names it
    // The same two files as absolute paths, fixed when the run starts: the
    // current folder may change during a run (every confirmed open dialog
    // moves it), the files of the run do not. Empty: use the names.
    std::string inputPath;
    std::string outputPath;

    // Arc records; addresses stay put for the lifetime of a problem. The
    // records live in blocks the model keeps (arcBlocks): a problem of m arcs
    // costs a few allocations, not m. The handles in `arcs` own nothing.
    struct ArcInBlock {
        void operator()(arcdata*) const noexcept {}
    };
    std::vector<std::unique_ptr<arcdata, ArcInBlock>> arcs;
    std::vector<std::unique_ptr<arcdata[]>> arcBlocks;
    std::size_t arcBlockUsed = 0;  // records handed out from arcBlocks.back()
    arcpointer NewArc();    // allocates a record owned by the model
    void ReleaseProblem();  // arcs, roots, log, integer flows of the previous problem

    // ---- node arrays (group 1) ----
    TRealarray netcap, cap, pot;
    TPointerArray outarcs, print, pre;
    TNamestrArray nodename;
    TNodearray thr, ithr, pred, size, last;
    TPointArray TC, NWC;
    TLongintarray demandnode;
    // group 2 (generalized)
    TRealarray circuit_factor;
    // group 3 (pure)
    TPointerArray inarcs;
    // a count of arcs, which can exceed the node range: 32 bits
    std::vector<std::uint32_t> ceilings;
    // group 4 (copies)
    TPointArray oldTC;
    TNodearray oldthr, oldithr, oldpred, oldsize, oldlast;
    TRealarray oldnetcap, oldcap, oldpot;
    TPointerArray oldpre;
    // generalized auxiliary potentials
    TRealarray hulp_pot;

    bool firsttime1 = true, firsttime2 = true, firsttime3 = true, firsttime4 = true;

    // ---- roots and log ----
    wortelwijzer firstwortel = nullptr;
    wortelwijzer oldwortel = nullptr;
    Iteratiewijzer FirstIteratie = nullptr;
    TIntFlowPointer Intflows = nullptr;

    // ---- files ----
    TextFile data;           // the output report
    std::string runlogPath;  // where the run log line goes; empty: nowhere

    // ---- run state ----
    int errorcode = 0;
    std::string error;
    int counter = 0;
    int degcount = 0;
    double Begintijd = 0, inittime = 0, time = 0;
    bool finished = false, optimal = false, infeasible = false;
    bool stepbystep = false;
    bool Dutch = true;
    bool generalized = false;
    bool intgeneral = false;
    bool intoptimal = false;
    bool StartData = false;
    bool NamesInWindows = true;
    bool NWCbekend = false;
    bool firstBB = true;
    bool TekenNetwerk = false;
    bool networkwindow = false, datawindow = false;
    KeuzeUitgaandeTak TakKeuze = KeuzeUitgaandeTak::Classic;
    // The largest node count the readers accept (error 2 above it): nmax,
    // unless a batch run asks for more (kaldora-solve --max-nodes, at most
    // kMaxNodeRange). The node arrays are sized by the problem read, so a
    // larger range costs a problem of up to nmax nodes nothing.
    int maxNodes = nmax;

    // pivot globals: leaving arc k (ends r,u), entering arc l (ends v,w)
    arcpointer k = nullptr, l = nullptr;
    node r = 0, u = 0, v = 0, w = 0;
    BooleanArray fals{};

    node maxdiepte = 0, oldmaxdiepte = 0;
    double BBvalue = 0, BBupper = 0, BBlower = 0;
    VensterSelectie VensterKeuze;
    datarecord gegevens;
    TTransferBuffer dialogBuffer;
    TOptionsTransferBuf OptionsBuffer;

    // ---- generalized pivot vocabulary ----
    bool ruincircuit = false;
    Situatie situatie = sit1A;
    double minimum = 0;

    // ---- branch and bound ----
    Takpointer takkenstack = nullptr;  // arcs turned by pivots
    stacktype S;                       // branching decisions
    PBBGegType BBTemp = nullptr;       // one snapshot per node branched on
    PBBGegType BBGegevens = nullptr;   // integral solutions found, newest on top
    bool ondergrens = false;
    int BBsubproblems = 0;  // subproblems evaluated in this search
    // The opt-in best-bound search (src/branchbound/bestbound.cpp) for runs
    // started at once; off, every run searches depth first.
    bool BestBoundSearch = false;
    std::shared_ptr<struct BestBoundState> bestBound;  // while that search runs
    void ReleaseSearch();                              // every store above

    // ---- subsystem state added by later layers goes below ----

    // ---- pure pivots (src/pure/pivot.cpp) ----
    // `ceilings` is recounted only when the WithUpper rule is about to read it;
    // true while it lags behind the tree. Cleared by the star tree.
    bool ceilingsStale = false;
    // What the pure pivots keep between calls (the cycling guard, a compact
    // copy of the arc lists for the ratio test); made by the first pivot of
    // a run, dropped by the star tree.
    std::shared_ptr<PurePivotState> purePivot;

    // ---- generalized pivots (src/generalized/gen_pivot.cpp) ----
    // The cycling guard of the quasi-tree pivots; made by the first pivot of
    // a run, dropped by the generalized start.
    std::shared_ptr<struct GenPivotState> genPivot;
};

// ---- array groups: each New frees first when allocated, then allocates whole ----
// Entries of every node array: nmax + 1, or n + 1 for a larger problem.
std::size_t NodeCapacity(const Model& M);
void New1(Model& M);
void Dispose1(Model& M);
void New2(Model& M);
void Dispose2(Model& M);
void New3(Model& M);
void Dispose3(Model& M);
void New4(Model& M);
void Dispose4(Model& M);

// ---- arc lists ----
// Makes p the newest arc of the out-list of p->v and of the in-list of p->w.
void PositionArc(Model& M, arcpointer p);
// Generalized: newest arc of the out-list of p->v only (no in-lists).
void PositionGenArc(Model& M, arcpointer p);
// Pure: turns the arc around (ends swapped, cost and cap negated, relinked).
void FlipArc(Model& M, arcpointer p);
// Generalized: negates the arc's flow variable in place.
void DraaiTakOm(arcpointer& tak);

// ---- iteration log ----
// The log keeps the newest kMaxLogEntries pivots: a search of millions of
// pivots would otherwise fill the memory with entries nobody can read.
constexpr long kMaxLogEntries = 200000;
void VoegIteratieToe(arcpointer k, arcpointer l, node r, node u, node v, node w, double value,
                     bool optimal, bool finished, Iteratiewijzer& firstIteratie);
void ReleaseLog(Iteratiewijzer& first);

// ---- roots ----
void NieuweWortel(Model& M, node nieuwwortel);
void WijzigWortel(Model& M, node oudewortel, node nieuwwortel);
void VerwijderWortel(Model& M, node oudewortel);
void ReleaseRoots(wortelwijzer& first);
// Copies the root list headed by `from` into a fresh list (same order).
wortelwijzer CopyRoots(wortelwijzer from);

// ---- clock and date ----
double Clock();  // seconds since midnight, hundredths resolution
double ClockAt(int hours, int minutes, int seconds, int hundredths);
void Date(std::string& s);
std::string DateOf(int day, int month, int year);

}  // namespace kaldora
