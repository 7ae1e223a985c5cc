// The text and JSON forms of skyvell-info's report.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "Analysis/FlightPhases.h"
#include "Analysis/FlightSummary.h"
#include "XCSummary.h"

// A track's figures with its best cross-country claim and its phases.
struct TrackReport : FlightSummary {
    bool scored = true;   // false when the claim was not asked for (--no-score)
    XCSummary xc;         // the best cross-country claim
    FlightPhases phases;  // take-off, landing, thermals and glides
};

struct FileSummary {
    std::string path;
    std::string type;   // document type name
    std::string error;  // set when the file could not be read
    bool createdWithThisProgram = false;
    std::vector<TrackReport> tracks;
    unsigned waypoints = 0;
};

void printText(std::ostream& out, const FileSummary& file);
// One JSON document: {"files": [...]}.
void printJson(std::ostream& out, const std::vector<FileSummary>& files);

// Text forms shared by both: "2007-04-22", "09:02:59", "7:45:32".
std::string formatDate(long t);
std::string formatTime(long t);
std::string formatDuration(double seconds);
// A JSON string literal; bytes that are not valid UTF-8 become '?'.
std::string jsonString(const std::string& text);
