#include "Elevation/VoidFill.h"

#include <cmath>
#include <vector>

namespace {

constexpr int NEIGHBOURS = 8;
constexpr int DX[NEIGHBOURS] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int DY[NEIGHBOURS] = {-1, -1, -1, 0, 0, 1, 1, 1};

class Filler {
  public:
    Filler(short* s, int c, int r, short m)
        : samples(s), columns(c), rows(r), missing(m), seen(static_cast<std::size_t>(c) * r, false),
          queued(seen.size(), false) {}

    void run() {
        const std::size_t total = static_cast<std::size_t>(columns) * rows;
        for (std::size_t i = 0; i < total; ++i) {
            if (samples[i] != missing || seen[i]) continue;
            collectVoid(i);
            if (cells.size() <= VoidFill::LARGEST_FILLED) fillFromRim();
        }
    }

  private:
    template <typename F> void forNeighbours(std::size_t index, F&& call) const {
        const int x = static_cast<int>(index % static_cast<std::size_t>(columns));
        const int y = static_cast<int>(index / static_cast<std::size_t>(columns));
        for (int k = 0; k < NEIGHBOURS; ++k) {
            const int nx = x + DX[k];
            const int ny = y + DY[k];
            if (nx >= 0 && ny >= 0 && nx < columns && ny < rows)
                call(static_cast<std::size_t>(ny) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(nx));
        }
    }

    // The void holding sample start, into cells.
    void collectVoid(std::size_t start) {
        cells.clear();
        cells.push_back(start);
        seen[start] = true;
        for (std::size_t next = 0; next < cells.size(); ++next) {
            forNeighbours(cells[next], [&](std::size_t n) {
                if (samples[n] == missing && !seen[n]) {
                    seen[n] = true;
                    cells.push_back(n);
                }
            });
        }
    }

    // Rings from the rim inward: each ring takes the means of the samples known before it,
    // so the result does not depend on the order of the samples within a ring. A sample
    // joins the next ring when a neighbour of it is filled, so each is looked at a bounded
    // number of times.
    void fillFromRim() {
        std::vector<std::size_t> ring;
        for (std::size_t cell : cells) {
            bool besideKnown = false;
            forNeighbours(cell, [&](std::size_t n) { besideKnown = besideKnown || samples[n] != missing; });
            if (besideKnown) {
                ring.push_back(cell);
                queued[cell] = true;
            }
        }
        // A void with no known sample beside it (a block that is all void) stays missing.
        std::vector<short> values;
        std::vector<std::size_t> next;
        while (!ring.empty()) {
            values.clear();
            for (std::size_t cell : ring) {
                long sum = 0;
                int known = 0;
                forNeighbours(cell, [&](std::size_t n) {
                    if (samples[n] != missing) {
                        sum += samples[n];
                        ++known;
                    }
                });
                values.push_back(static_cast<short>(std::lround(static_cast<double>(sum) / known)));
            }
            next.clear();
            for (std::size_t i = 0; i < ring.size(); ++i) {
                samples[ring[i]] = values[i];
                forNeighbours(ring[i], [&](std::size_t n) {
                    if (samples[n] == missing && !queued[n]) {
                        queued[n] = true;
                        next.push_back(n);
                    }
                });
            }
            ring.swap(next);
        }
    }

    short* samples;
    int columns;
    int rows;
    short missing;
    std::vector<bool> seen;
    std::vector<bool> queued;
    std::vector<std::size_t> cells;
};

}  // namespace

void VoidFill::fill(short* samples, int columns, int rows, short missing) {
    if (columns <= 0 || rows <= 0) return;
    Filler(samples, columns, rows, missing).run();
}
