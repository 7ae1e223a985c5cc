// The ticks of a ruler under a value range: a power-of-ten step chosen so that a tick falls
// about every 50 pixels, the tick values from the first whole multiple of the step, and
// their labels (no decimals when the step is above 1, one decimal otherwise).
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ScaleTick {
    double value;
    double x;  // pixels from the start of the usable length
    std::string label;
};

struct ScaleTicks {
    // Most ticks computed; a range beyond that many steps gives none (a hostile range).
    static constexpr std::size_t MAX_TICKS = 1000;

    double step = 0;
    std::vector<ScaleTick> ticks;

    // from..to in the unit written (from < to); length: usable pixels. An empty range, a
    // length of no pixels or a value that is not finite gives no ticks.
    static ScaleTicks compute(double from, double to, double length);

    // Clears the labels that would touch the one before them (long labels such as feet on a
    // wide range): from the left, a label is kept when it starts at least `gap` pixels after
    // the end of the last one kept. widthOf gives a label's width in pixels.
    void dropCrowdedLabels(const std::function<double(const std::string&)>& widthOf, double gap);
};
