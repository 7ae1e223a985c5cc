// The figures of one phase, from the samples it spans: altitudes, distance, and for
// circling the climb, the best 20 s and the drift of the circles, for straight flight
// the glide ratio and the speed.
#pragma once

#include <cstddef>

#include "Analysis/FlightPhaseSamples.h"
#include "Analysis/FlightPhases.h"

// Fills the figures of `phase` (its kind set) from samples a..b.
void measurePhase(const FlightPhaseSamples& samples, std::size_t a, std::size_t b, FlightPhase& phase);
