// The text and JSON forms of a track's analysis in skyvell-info's report: the
// cross-country claim.
#pragma once

#include <iosfwd>

#include "XCSummary.h"

// Lines indented for a track's block of the text report.
void printXCText(std::ostream& out, const XCSummary& xc);
// The value of "xcScore": an object, or null for a track without fixes.
void printXCJson(std::ostream& out, const XCSummary& xc);
