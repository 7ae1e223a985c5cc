// The search both route optimisers share: best first over cells of three tree nodes,
// each cell taken down to a leaf along its better child (so that a good route is known
// early and bounds prune), stopping when no cell left can beat the best route found by
// more than XC_SEARCH_TOLERANCE.
//
// The work is bounded whatever the input: past MAX_CELLS cells, or with more than MAX_OPEN
// cells waiting, the search stops with the best route so far, marked not optimal.
//
// Search provides: double bound(int, int, int, double bar) (at most bar when nothing there
// beats bar),
// bool isLeaf(const XCCell&) and void evaluate(const XCCell&, XCCandidate&).
#pragma once

#include <algorithm>
#include <vector>

#include "Analysis/XCCandidate.h"
#include "Analysis/XCRangeTree.h"

constexpr long XC_MAX_CELLS = 30000000;       // about 10 s
constexpr std::size_t XC_MAX_OPEN = 4000000;  // about 100 MB
constexpr std::size_t XC_RESERVE_FROM_FIXES = 16384;

// `heap` holds the open cells: a caller that searches several times passes the same one,
// so that its memory is not given back and faulted in again each time.
template <class Search>
XCCandidate xcBranchAndBound(const XCRangeTree& tree, Search& search, std::size_t leafFixes,
                             std::vector<XCCell>& heap) {
    XCCandidate best;
    auto bar = [&] { return best.found ? best.value * (1 + XC_SEARCH_TOLERANCE) : -0.5; };
    auto ordered = [&](const int* n) {
        return !tree.empty(n[0]) && !tree.empty(n[1]) && !tree.empty(n[2]) && tree.first(n[0]) <= tree.last(n[1]) &&
               tree.first(n[1]) <= tree.last(n[2]) && tree.first(n[0]) <= tree.last(n[2]);
    };
    auto extent = [&](int node) {
        const XCBox b = tree.box(node);
        return std::max({b.hi[0] - b.lo[0], b.hi[1] - b.lo[1], b.hi[2] - b.lo[2]});
    };

    // On long logs, room for every cell the limit allows, reserved untouched: the heap's
    // memory grows page by page as it fills, without the copies of a growing vector.
    heap.clear();
    if (tree.size() >= XC_RESERVE_FROM_FIXES) heap.reserve(XC_MAX_OPEN + 64);
    const int root = XCRangeTree::ROOT;
    if (tree.size() == 0) return best;
    const double rootBound = search.bound(root, root, root, bar());
    if (rootBound > bar()) heap.push_back({rootBound, {root, root, root}});
    long cells = 0;
    while (!heap.empty()) {
        if (cells > XC_MAX_CELLS || heap.size() > XC_MAX_OPEN) {
            best.optimal = false;
            break;
        }
        std::pop_heap(heap.begin(), heap.end());
        XCCell cell = heap.back();
        heap.pop_back();
        if (cell.bound <= bar()) break;
        while (true) {
            ++cells;
            if (search.isLeaf(cell)) {
                search.evaluate(cell, best);
                break;
            }
            // Split the turnpoint whose fixes spread widest.
            int slot = -1;
            float widest = -1;
            for (int s = 0; s < 3; ++s) {
                if (tree.count(cell.node[s]) <= leafFixes) continue;
                const float e = extent(cell.node[s]);
                if (e > widest) widest = e, slot = s;
            }
            XCCell children[2];
            int kept = 0;
            for (int half = 0; half < 2; ++half) {
                XCCell child = cell;
                child.node[slot] = 2 * cell.node[slot] + half;
                if (!ordered(child.node)) continue;
                child.bound = search.bound(child.node[0], child.node[1], child.node[2], bar());
                if (child.bound > bar()) children[kept++] = child;
            }
            if (kept == 0) break;
            if (kept == 2 && children[1].bound > children[0].bound) std::swap(children[0], children[1]);
            if (kept == 2) {
                heap.push_back(children[1]);
                std::push_heap(heap.begin(), heap.end());
            }
            cell = children[0];
        }
    }
    return best;
}
