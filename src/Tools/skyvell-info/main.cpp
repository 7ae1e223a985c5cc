// skyvell-info: what flight files hold, for pilots and scripts.
//
//   skyvell-info [--json] [--rules ffvl|xcontest] [--no-score] FILE...
//                                      per track: fixes, date and start time, duration,
//                                      length, lowest and highest altitude, climb and
//                                      descent, pilot, glider and comment, the best
//                                      cross-country claim (unless --no-score); waypoints
//   skyvell-info FILE --convert OUT    writes the document as OUT.gpx or OUT.igc, or for
//                                      globe viewers as OUT.kml ([--extrude]: with curtains)
//
// IGC and GPX files are told apart by extension, then by content. Exit status: 0 when
// every file was read, 1 when one could not be, 2 for bad arguments.
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Analysis/FlightSummary.h"
#include "Analysis/XCKmlRoute.h"
#include "Analysis/XCRules.h"
#include "Document/DocumentFile.h"
#include "Document/DocumentFormat.h"
#include "Document/DocumentFormats.h"
#include "Document/SVDocument.h"
#include "SVClasses/CommandLine.h"
#include "SummaryPrinter.h"
#include "Toolkit/AsciiCase.h"
#include "Toolkit/Exceptions.h"
#include "Toolkit/SafeFileWriter.h"
#include "Tracks/KMLWriter.h"
#include "Tracks/Track.h"

namespace {

constexpr int EXIT_UNREADABLE = 1;
constexpr int EXIT_USAGE = 2;

const char* const USAGE =
    "Usage: skyvell-info [--json] [--rules ffvl|xcontest] [--no-score] FILE...\n"
    "       skyvell-info FILE --convert OUT.gpx|OUT.igc|OUT.kml [--extrude] [--rules ffvl|xcontest] [--no-score]\n"
    "Prints, per track, the fixes, date and start time, duration, length, lowest and\n"
    "highest altitude, accumulated climb and descent, pilot, glider and comment, the\n"
    "best cross-country claim under the FFVL rules (--rules xcontest for XContest's),\n"
    "take-off, landing, thermals and glides, and the number of waypoints of IGC and\n"
    "GPX files; --json prints the same as JSON. --no-score leaves the claim out: the\n"
    "search for it is most of the time on very long logs.\n"
    "--convert writes the document in the format of OUT's extension; KML holds the\n"
    "tracks coloured by vertical speed (with --extrude: curtains to the ground), the\n"
    "waypoints and each track's best claim (not with --no-score), for globe viewers.\n"
    "Options: --support-dir DIR (accepted, unused), -h, --help, --version.\n";

// The last document read is left to the system at exit: deleting a million fixes one by
// one costs a good part of what reading them did. The pointer keeps it reachable.
SVDocument* volatile leftForExit = nullptr;

struct Options {
    bool json = false;
    bool extrude = false;
    bool score = true;
    XCRules rules = XCRules::ffvl();
    std::string convertTo;
    std::vector<std::string> files;
};

// Reads one file into a document; on failure returns null and sets `error`.
std::unique_ptr<SVDocument> readDocument(const std::string& path, std::string& type, std::string& error) {
    try {
        return openDocumentFile(path, &type);
    } catch (const Exception& e) {
        error = e.what();
        return nullptr;
    }
}

FileSummary summarize(const std::string& path, bool last, const XCRules& rules, bool score) {
    FileSummary s;
    s.path = path;
    std::unique_ptr<SVDocument> doc = readDocument(path, s.type, s.error);
    if (!doc) return s;
    s.createdWithThisProgram = doc->isCreatedWithThisProgram();
    for (unsigned i = 0; i < doc->getTrackNumber(); ++i) {
        Track& track = *doc->getTrack(i);
        TrackReport report;
        static_cast<FlightSummary&>(report) = FlightSummary::of(track);
        report.scored = score;
        if (score) report.xc = XCSummary::of(track, rules);
        report.phases = detectFlightPhases(track);
        s.tracks.push_back(std::move(report));
    }
    s.waypoints = doc->getWaypoints().size();
    if (last) leftForExit = doc.release();
    return s;
}

// The document as KML for globe viewers (Tracks/KMLWriter).
int exportKml(const std::string& input, const std::string& output, bool extrude, const XCRules* rules) {
    std::string type, error;
    std::unique_ptr<SVDocument> doc = readDocument(input, type, error);
    if (!doc) {
        std::cerr << "skyvell-info: " << error << '\n';
        return EXIT_UNREADABLE;
    }
    KMLOptions options;
    options.name = std::filesystem::path(input).filename().string();
    options.extrude = extrude;
    for (unsigned i = 0; rules && i < doc->getTrackNumber(); ++i) {
        const Track& track = *doc->getTrack(i);
        KMLRoute route;
        if (xcKmlRoute(track, scoreCrossCountry(track, *rules), route)) options.routes.push_back(route);
    }
    try {
        SafeFileWriter file(output);
        KMLWriter::write(*doc, options, file.stream());
        file.commit();
    } catch (const Exception& e) {
        std::cerr << "skyvell-info: " << e.what() << '\n';
        return EXIT_UNREADABLE;
    }
    std::cout << input << " -> " << output << " (" << doc->getTrackNumber() << " tracks, " << doc->getWaypoints().size()
              << " waypoints)\n";
    leftForExit = doc.release();
    return 0;
}

// `rules` null: no claim (--no-score).
int convert(const std::string& input, const std::string& output, bool extrude, const XCRules* rules) {
    if (endsWithIgnoringAsciiCase(output, ".kml")) return exportKml(input, output, extrude, rules);
    const std::string outType = typeNameForFile(output, "");
    std::unique_ptr<DocumentFormat> outFormat(outType.empty() ? nullptr : formatForType(outType));
    if (!outFormat) {
        std::cerr << "skyvell-info: unknown output format (" << output << "): use .gpx, .igc or .kml\n";
        return EXIT_USAGE;
    }
    std::string type, error;
    std::unique_ptr<SVDocument> doc = readDocument(input, type, error);
    if (!doc) {
        std::cerr << "skyvell-info: " << error << '\n';
        return EXIT_UNREADABLE;
    }
    if (outType == DocumentFormat::IGC_TYPE) {
        const unsigned lostTracks = doc->getTrackNumber() > 1 ? doc->getTrackNumber() - 1 : 0;
        const unsigned lostWaypoints = doc->getWaypoints().size();
        if (lostTracks + lostWaypoints > 0)
            std::cerr << "skyvell-info: warning: IGC holds the first track only and no waypoints; " << lostTracks
                      << " more tracks and " << lostWaypoints << " waypoints are not written\n";
    }
    try {
        SafeFileWriter file(output);
        outFormat->writeDocument(doc.get(), file.stream());
        file.commit();
    } catch (const Exception& e) {
        std::cerr << "skyvell-info: " << e.what() << '\n';
        return EXIT_UNREADABLE;
    } catch (const std::exception& e) {
        std::cerr << "skyvell-info: could not write " << output << ": " << e.what() << '\n';
        return EXIT_UNREADABLE;
    }
    std::cout << input << " -> " << output << " (" << doc->getTrackNumber() << " tracks, " << doc->getWaypoints().size()
              << " waypoints)\n";
    leftForExit = doc.release();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (asksForVersion(argc, argv)) {
        std::cout << versionLine("skyvell-info");
        return 0;
    }
    Options opt;
    try {
        takeSupportDirOption(argc, argv);  // accepted like every Skyvell program; not needed here
    } catch (const Exception& e) {
        std::cerr << "skyvell-info: " << e.what() << '\n' << USAGE;
        return EXIT_USAGE;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--json") {
            opt.json = true;
        } else if (arg == "--no-score") {
            opt.score = false;
        } else if (arg == "--extrude") {
            opt.extrude = true;
        } else if (arg == "--convert") {
            if (i + 1 >= argc) {
                std::cerr << "skyvell-info: missing file after --convert\n" << USAGE;
                return EXIT_USAGE;
            }
            opt.convertTo = argv[++i];
        } else if (arg == "--rules") {
            if (i + 1 >= argc || !XCRules::byName(argv[i + 1], opt.rules)) {
                std::cerr << "skyvell-info: --rules takes ffvl or xcontest\n" << USAGE;
                return EXIT_USAGE;
            }
            ++i;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << USAGE;
            return 0;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
            std::cerr << "skyvell-info: unknown option " << arg << '\n' << USAGE;
            return EXIT_USAGE;
        } else if (arg != "--") {
            opt.files.push_back(arg);
        }
    }
    if (opt.files.empty()) {
        std::cerr << USAGE;
        return EXIT_USAGE;
    }
    if (opt.extrude && opt.convertTo.empty()) {
        std::cerr << "skyvell-info: --extrude goes with --convert OUT.kml\n" << USAGE;
        return EXIT_USAGE;
    }
    if (!opt.convertTo.empty()) {
        if (opt.files.size() != 1 || opt.json) {
            std::cerr << "skyvell-info: --convert takes exactly one input file\n" << USAGE;
            return EXIT_USAGE;
        }
        return convert(opt.files.front(), opt.convertTo, opt.extrude, opt.score ? &opt.rules : nullptr);
    }

    std::vector<FileSummary> summaries;
    bool failed = false;
    for (std::size_t i = 0; i < opt.files.size(); ++i) {
        const std::string& path = opt.files[i];
        summaries.push_back(summarize(path, i + 1 == opt.files.size(), opt.rules, opt.score));
        const FileSummary& s = summaries.back();
        if (!s.error.empty()) {
            failed = true;
            std::cerr << "skyvell-info: " << s.error << '\n';
        }
        if (!opt.json && s.error.empty()) {
            if (summaries.size() > 1) std::cout << '\n';
            printText(std::cout, s);
        }
    }
    if (opt.json) printJson(std::cout, summaries);
    std::cout.flush();
    return failed ? EXIT_UNREADABLE : 0;
}
