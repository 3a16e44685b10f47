/*
 * Saves and restores subproblems for branch and bound, and chooses and bounds the branching arc.
 * geheeltallig finds a fractional basic arc; PasBovengrensAan or PasOndergrensAan tightens it to a
 * whole unit and pushes the old bound, which the matching Herstel function pops. A snapshot holds
 * node arrays, objective and roots but not the arcs' own a, cap and flipped, so GetGegevens alone
 * does not bring a subproblem back: turned arcs and changed bounds must be undone separately.
 */
#include "branchbound/store.h"

#include <cmath>

#include "tree/tree.h"

namespace kaldora {

namespace {
// The basis arrays of nodes 1..n, between the model and a snapshot (both
// name them alike).
template <class From, class To> void CopyBasis(const From& f, To& t, int n) {
    for (int x = 1; x <= n; ++x) {
        t.pred[x] = f.pred[x];
        t.thr[x] = f.thr[x];
        t.ithr[x] = f.ithr[x];
        t.size[x] = f.size[x];
        t.last[x] = f.last[x];
        t.pot[x] = f.pot[x];
        t.cap[x] = f.cap[x];
        t.netcap[x] = f.netcap[x];
        t.pre[x] = f.pre[x];
        t.circuit_factor[x] = f.circuit_factor[x];
        t.TC[x] = f.TC[x];
        t.oldTC[x] = f.oldTC[x];
    }
}
}  // namespace

void HerstelTakken(Model& M) {
    arcpointer tak = nullptr;
    while (M.takkenstack) {
        GetTak(M, tak);
        if (!tak) return;  // the separator
        DraaiTakOm(tak);
    }
}

// Frees the records without turning any arc back; the arcs keep their present orientation.
void ReleaseTakken(Model& M) {
    while (M.takkenstack) {
        Takpointer next = M.takkenstack->next;
        delete M.takkenstack;
        M.takkenstack = next;
    }
}

void Push(double bound, double stroom, node r, node u, arcpointer tak, stacktype& S) {
    auto* e = new stacknode;
    e->bound = bound;
    e->stroom = stroom;
    e->r = r;
    e->u = u;
    e->tak = tak;
    e->nextknoop = S.top;
    S.top = e;
}

void Pop(double& bound, double& stroom, node& r, node& u, arcpointer& tak, stacktype& S) {
    stackpointer e = S.top;
    // On an empty stack the outputs keep the caller's values, so the Herstel functions' null test
    // notices this only if k came in as null.
    if (!e) return;
    bound = e->bound;
    stroom = e->stroom;
    r = e->r;
    u = e->u;
    tak = e->tak;
    S.top = e->nextknoop;
    delete e;
}

void NewGegevens(Model& M, PBBGegType& BBGegevens) {
    const std::size_t N = NodeCapacity(M);
    BBGegevens = new TBBGegType;
    BBGegevens->pred.resize(N);
    BBGegevens->thr.resize(N);
    BBGegevens->ithr.resize(N);
    BBGegevens->size.resize(N);
    BBGegevens->last.resize(N);
    BBGegevens->pot.resize(N);
    BBGegevens->cap.resize(N);
    BBGegevens->netcap.resize(N);
    BBGegevens->circuit_factor.resize(N);
    BBGegevens->pre.resize(N);
    BBGegevens->TC.resize(N);
    BBGegevens->oldTC.resize(N);
    BBGegevens->next = nullptr;
}

void StoreGegevens(Model& M, PBBGegType& stack, bool ookflows, bool ondergrens) {
    PBBGegType g = nullptr;
    NewGegevens(M, g);
    CopyBasis(M, *g, M.n);
    if (ookflows) {
        // Real flows, rounded only where the arc must be integral: the stored
        // solution then balances every node as the basis does.
        TIntFlowPointer q = M.Intflows;
        // q is not reset per node: Intflows must list the arcs in the same order as this walk over
        // the print lists.
        for (int x = 1; x <= M.n; ++x)
            for (arcpointer p = M.print[x]; p && q; p = p->succ, q = q->next) {
                double f = Bepaalstroom(p, M.pre, M.netcap, true);
                q->flow = p->integerflow ? std::round(f) : f;
            }
    }
    g->value = M.BBvalue;
    g->ondergrens = ondergrens;
    for (wortelwijzer p = M.firstwortel; p; p = p->next) {
        auto* e = new wortelrecord;
        e->wortel = p->wortel;
        e->next = g->wortels;
        g->wortels = e;
    }
    g->next = stack;
    stack = g;
}

void GetGegevens(Model& M, PBBGegType& stack, bool& ondergrens) {
    PBBGegType g = stack;
    if (!g) return;
    // A snapshot stored with ondergrens set serves two restores: the first clears the flag, leaves
    // it on the stack and reports true; the second unlinks and deletes it and reports false.
    bool keep = g->ondergrens;
    if (!keep) stack = g->next;
    CopyBasis(*g, M, M.n);
    M.value = M.BBvalue = g->value;
    ReleaseRoots(M.firstwortel);
    for (wortelwijzer p = g->wortels; p; p = p->next) NieuweWortel(M, p->wortel);
    if (keep) {
        g->ondergrens = false;
        ondergrens = true;
    } else {
        ondergrens = false;
        delete g;
    }
}

// Meant for fractional x: 2.4 gives 2 and -1.5 gives -2, but 0 gives -1. geheeltallig skips whole
// flows before calling it.
double lower(double x) {
    double t = std::trunc(x);
    return x > 0 ? t : t - 1;
}

double upper(double x) { return lower(x) + 1; }

bool BasisIntegral(const Model& M) {
    for (int x = 1; x <= M.n && x < static_cast<int>(M.pre.size()); ++x) {
        const arcpointer p = M.pre[x];
        if (p && p->integerflow && !WholeFlow(Bepaalstroom(p, M.pre, M.netcap, true))) return false;
    }
    return true;
}

bool geheeltallig(Model& M, arcpointer& k, node& r, node& u, double& stroom) {
    k = nullptr;
    stroom = 0;
    double maxfractie = 0;
    for (int x = 1; x <= M.n; ++x) {
        arcpointer p = M.pre[x];
        if (!p || !p->integerflow) continue;
        double flow = Bepaalstroom(p, M.pre, M.netcap, true);
        if (WholeFlow(flow)) continue;
        double fractie = std::min(flow - lower(flow), upper(flow) - flow);
        // The fraction is weighed against the flow: 2.4 (0.4/2.4 = 0.17) beats 10.5 (0.5/10.5 =
        // 0.05). A stroom of 0 means no candidate yet, since a fractional flow is never 0; ties
        // keep the lower node.
        if (stroom == 0 || fractie / flow > maxfractie / stroom) {
            k = p;
            stroom = flow;
            maxfractie = fractie;
        }
    }
    if (!k) return true;
    // The child end is the node whose tree arc is k. Testing pred alone picks
    // the wrong end when the two ends are each other's parent (a two-node
    // circuit through a parallel arc).
    u = M.pre[k->w] == k ? k->w : k->v;
    r = M.pred[u];
    return false;
}

// A flipped arc stores its range negated: bounds 0..5 are a = -5, cap = 5. With flow 2.4 the new
// upper bound 2 gives a = -2 and cap = 5 - 5 + 2 = 2, so the lower bound stays 0.
void PasBovengrensAan(Model& M, arcpointer& k, node r, node u, stacktype& S, double stroom) {
    double bound = k->flipped ? -k->a : k->a + k->cap;
    Push(bound, stroom, r, u, k, S);
    double fl = lower(stroom);
    if (k->flipped) {
        double olda = k->a;
        k->a = -fl;
        k->cap = k->cap + olda - k->a;
    } else {
        k->cap = fl - k->a;
    }
    M.cap[u] = std::fabs(k->cap);
    // netcap is the room up to a + cap, here 2 - 2.4 = -0.4, the violation left to repair. On a
    // flipped arc a + cap has not moved, so netcap stands.
    if (!k->flipped) M.netcap[u] = fl - stroom;
}

void PasOndergrensAan(Model& M, arcpointer& k, node r, node u, stacktype& S, double stroom) {
    double bound = k->flipped ? -k->a - k->cap : k->a;
    Push(bound, stroom, r, u, k, S);
    double cu = upper(stroom);
    if (k->flipped) {
        k->cap = -k->a - cu;
    } else {
        double olda = k->a;
        k->a = cu;
        k->cap = k->cap + olda - k->a;
    }
    M.cap[u] = std::fabs(k->cap);
    if (k->flipped) M.netcap[u] = stroom - cu;
}

// The bound was pushed in unflipped terms, so this works whichever way k points now. M.cap and
// M.netcap are left alone; GetGegevens restores those.
void HerstelBovengrens(arcpointer& k, node& r, node& u, double& stroom, stacktype& S) {
    double bound = 0;
    Pop(bound, stroom, r, u, k, S);
    if (!k) return;
    if (k->flipped) {
        double olda = k->a;
        k->a = -bound;
        k->cap = k->cap + olda - k->a;
    } else {
        k->cap = bound - k->a;
    }
}

void HerstelOndergrens(arcpointer& k, node& r, node& u, double& stroom, stacktype& S) {
    double bound = 0;
    Pop(bound, stroom, r, u, k, S);
    if (!k) return;
    if (k->flipped) {
        k->cap = -k->a - bound;
    } else {
        double olda = k->a;
        k->a = bound;
        k->cap = k->cap + olda - k->a;
    }
}

}  // namespace kaldora
