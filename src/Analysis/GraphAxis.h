// One axis of a graph: where its three levels of divisions fall, which of them get grid
// lines, ticks and labels at the plot's size, and the label texts. The painting is left
// to the view; this is the arithmetic.
#pragma once

#include <string>
#include <vector>

enum GraphScaleType { GraphLinearScale = 0, GraphTimeScale = 1 };

// One division level, largest first.
struct DivInfo {
    double size = 0.0;     // spacing in data units
    float width = 1.0f;    // line width [pt]
    float tickSize = 0.0;  // [pt]
    bool drawGrid = false;
    bool drawLabel = false;
    bool drawTick = false;
};

// A position on the axis that gets a mark.
struct AxisMark {
    double value = 0.0;  // data units
    int level = 0;       // index into the levels, 0 the largest
    bool grid = false;   // a line across the plot
    bool tick = false;   // a tick from the axis line
    std::string label;   // empty when the level draws no label
};

class GraphAxis {
  public:
    static constexpr int LEVELS = 3;
    static constexpr double LEVEL_TOLERANCE = 0.0001;  // of a division, to count as a multiple
    static constexpr double MIN_MARK_SPACING = 10.0;   // [pt] closer marks are left out
    static constexpr double X_LABEL_SPACING = 30.0;    // [pt] closest labels along x
    static constexpr double Y_LABEL_SPACING = 10.0;    // [pt] closest labels along y

    // Spacings of the three levels: hours, quarter hours and five minutes on a time scale;
    // 10^p, 10^p / 2 and 10^p / 10 on a linear one, p the nearest integer to log10(max - min).
    static void divisionSizes(GraphScaleType type, double min, double max, double sizes[LEVELS]);
    // The first level (largest first) of which v is a multiple, or -1.
    static int levelOf(double v, const double sizes[LEVELS]);
    // "%d:%02d" of tOffset + v seconds in UTC on a time scale; "%0.f" (levelSize above 1)
    // or "%0.1f" on a linear one.
    static std::string labelText(GraphScaleType type, double v, double levelSize, double tOffset);
    // Where the other axis crosses this one: 0 inside the range, else the bound nearest 0.
    static double crossing(double min, double max);

    // min < max; plotLength: the plot's size along the axis [pt]; grid: grid lines instead
    // of ticks; labelSpacing: X_ or Y_LABEL_SPACING.
    GraphAxis(GraphScaleType type, double min, double max, double plotLength, bool grid, double labelSpacing,
              double tOffset = 0.0);

    const DivInfo& level(int i) const { return levels[i]; }
    double getCrossing() const { return cross; }
    // The marks from min to max (the crossing itself left out), in increasing order,
    // only of the levels spaced at least MIN_MARK_SPACING apart.
    const std::vector<AxisMark>& getMarks() const { return marks; }
    // Positions on the walk that matched no level (logged by the caller).
    const std::vector<double>& getUnmatched() const { return unmatched; }

  private:
    DivInfo levels[LEVELS];
    double cross = 0.0;
    std::vector<AxisMark> marks;
    std::vector<double> unmatched;
};
