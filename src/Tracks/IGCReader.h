// The file layer of the IGC reader: splits bytes into lines and hands each line to the
// record functions of IGCRecords.h, building one track. Bytes may come in pieces of any
// size (a whole file in memory, or chunks of a stream); lines may be of any length and
// may end with LF, CR LF or a CR alone.
//
// Tolerant: malformed lines are reported on the error stream and reading goes on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Tracks/IGCRecords.h"

class Track;

class IGCReader {
  public:
    // `errors` receives the diagnostics; `missingDate` is called once when a fix comes
    // before any date.
    IGCReader(std::ostream& errors, std::function<void()> missingDate);
    ~IGCReader();
    IGCReader(const IGCReader&) = delete;
    IGCReader& operator=(const IGCReader&) = delete;

    // Hint: the number of bytes still to come, so that the fix list is allocated once.
    void expectBytes(std::size_t bytes);
    void feed(const char* data, std::size_t length);
    // Ends the last line, chooses the altitudes and sets the texts. The reader is spent.
    std::unique_ptr<Track> finish();

    // The first line marks a file written by this program.
    bool isCreatedWithThisProgram() const { return createdWithThisProgram; }

    // Shortest B record with every field ("B" + 34 characters) plus a line end.
    static constexpr std::size_t MIN_FIX_LINE_BYTES = 36;

  private:
    void line(std::string_view text);
    void headerRecord(std::string_view text);
    void fixRecord(std::string_view text);
    void cRecord(std::string_view text);
    void setDate(const igc::Date& date);
    void chooseAltitudes();

    std::ostream& err;
    std::function<void()> onMissingDate;
    std::unique_ptr<Track> track;

    std::string pending;  // a line cut by the end of a piece
    bool hasPending = false;
    bool pendingEndedWithCR = false;  // its CR may be the first half of CR LF
    long lineNumber = 0;

    bool createdWithThisProgram = false;
    bool dateKnown = false;
    bool missingDateShown = false;
    long long dayStart = 0;   // [s] 00:00 UTC of the date
    long long dayOffset = 0;  // days added by midnight crossings
    igc::Fix lastFix;
    bool firstFix = true;
    std::size_t unpositionedLeadingFixes = 0;
    bool anyPosition = false;
    bool firstCRecordRead = false;

    // Per fix while reading: the pressure altitude (NaN when the record has none); the GPS
    // altitude waits in the fix.
    std::vector<float> pressureAltitudes;
    bool anyGpsAltitude = false;
    bool anyPressureAltitude = false;
    // A barometer recorded something, in any fix: the track keeps the pressure altitudes.
    bool anyBarometer = false;

    std::string comment, pilot, gliderType, gliderId;
};
