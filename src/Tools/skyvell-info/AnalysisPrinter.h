// The text and JSON forms of a track's analysis in skyvell-info's report: the
// cross-country claim, take-off and landing, thermals and glides.
#pragma once

#include <iosfwd>

#include "Analysis/FlightPhases.h"
#include "XCSummary.h"

// Lines indented for a track's block of the text report.
void printXCText(std::ostream& out, const XCSummary& xc);
// The value of "xcScore": an object, or null for a track without fixes.
void printXCJson(std::ostream& out, const XCSummary& xc);

// Take-off, landing, the thermals and the glides, indented for a track's block.
void printPhasesText(std::ostream& out, const FlightPhases& phases);
// The members "takeOff", "landing", "thermals" and "glides" of a track's object (each
// after a comma).
void printPhasesJson(std::ostream& out, const FlightPhases& phases);
