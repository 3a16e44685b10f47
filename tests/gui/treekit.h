// A spanning structure built by hand for the tree layout and tree picture
// tests.
#pragma once

#include <algorithm>
#include <vector>

#include "model/model.h"

namespace kaldora::test {

// A spanning structure from its pred array (children in increasing number),
// threaded in preorder per component; `roots` in root-list order. A root's
// pred is its own number (a loop) or another node of its component (the
// other end of its circuit), which is never counted as its parent.
struct Forest {
    explicit Forest(Model& M, int n, const std::vector<int>& pred, const std::vector<int>& roots,
                    bool gen)
        : M(M) {
        M.n = n;
        M.generalized = gen;
        New1(M);
        std::vector<std::vector<int>> kids(n + 1);
        auto isRoot = [&](int x) {
            return std::find(roots.begin(), roots.end(), x) != roots.end();
        };
        for (int x = 0; x <= n; ++x) {
            M.pred[x] = static_cast<node>(pred[x]);
            if (!isRoot(x)) kids[pred[x]].push_back(x);
        }
        for (int r : roots) {
            std::vector<int> order;
            std::vector<int> stack{r};
            while (!stack.empty()) {
                int x = stack.back();
                stack.pop_back();
                order.push_back(x);
                for (auto it = kids[x].rbegin(); it != kids[x].rend(); ++it) stack.push_back(*it);
            }
            for (std::size_t i = 0; i < order.size(); ++i) {
                M.thr[order[i]] = static_cast<node>(order[(i + 1) % order.size()]);
                M.ithr[order[(i + 1) % order.size()]] = static_cast<node>(order[i]);
            }
            // last: the last node of each subtree in preorder
            for (auto it = order.rbegin(); it != order.rend(); ++it) {
                int x = *it;
                M.last[x] = static_cast<node>(kids[x].empty() ? x : M.last[kids[x].back()]);
            }
        }
        ReleaseRoots(M.firstwortel);
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
            NieuweWortel(M, static_cast<node>(*it));
    }
    Model& M;
};

}  // namespace kaldora::test
