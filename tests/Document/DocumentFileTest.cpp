#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Document/DocumentFile.h"
#include "Document/DocumentFormat.h"
#include "Document/SVDocument.h"
#include "Tracks/Track.h"
#include "Waypoint/Waypoint.h"
#include "support/TestSupport.h"

namespace {

const char* const IGC = "AXCS000\r\nHFDTE150705\r\n"
                        "B2359584530000N00630000EA0100001000\r\n"
                        "B2359594531000N00630000EA0100001050\r\n";
const char* const GPX = "<?xml version=\"1.0\"?>\n"
                        "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
                        "<wpt lat=\"45.5\" lon=\"6.5\"><name>Summit</name></wpt>\n"
                        "<trk><trkseg><trkpt lat=\"45.5\" lon=\"6.5\"/><trkpt lat=\"45.6\" lon=\"6.5\"/>"
                        "<trkpt lat=\"45.7\" lon=\"6.5\"/></trkseg></trk>\n"
                        "</gpx>\n";

// What a failed open left: the exception's message and the type name known by then.
struct Failure {
    std::string message;
    std::string type;
};

template <typename E> Failure failureOf(const std::string& path) {
    Failure f;
    f.message = testsupport::thrownMessage<E>([&] { openDocumentFile(path, &f.type); });
    return f;
}

}  // namespace

// The format comes from the extension (any case) and, without a known one, from the content.
TEST(DocumentFile, ReadsWithTheFormatOfTheExtensionOrElseOfTheContent) {
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        const char* content;
        const char* type;
        unsigned fixes;
        std::size_t waypoints;
    };
    const Case cases[] = {
        {"flight.igc", IGC, DocumentFormat::IGC_TYPE, 2, 0},   {"FLIGHT.IGC", IGC, DocumentFormat::IGC_TYPE, 2, 0},
        {"route.GPX", GPX, DocumentFormat::GPX_TYPE, 3, 1},    {"flight.txt", IGC, DocumentFormat::IGC_TYPE, 2, 0},
        {"no-extension", GPX, DocumentFormat::GPX_TYPE, 3, 1},
    };
    for (const Case& c : cases) {
        testsupport::writeFile(dir.path() / c.name, c.content);
        std::string type;
        const std::unique_ptr<SVDocument> doc = openDocumentFile(dir.file(c.name), &type);
        ASSERT_TRUE(doc) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        ASSERT_EQ(doc->getTrackNumber(), 1u) << c.name;
        EXPECT_EQ(doc->getTrack(0)->size(), c.fixes) << c.name;
        EXPECT_EQ(doc->getWaypoints().size(), c.waypoints) << c.name;
    }
    // The type name is optional.
    EXPECT_TRUE(openDocumentFile(dir.file("flight.igc")));
}

TEST(DocumentFile, UnknownEmptyAndMalformedFilesAreBadDataNamingThePath) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.path() / "noise.bin", "\x01\x02\x03 not a flight");
    testsupport::writeFile(dir.path() / "empty.igc", "");
    testsupport::writeFile(dir.path() / "empty", "");
    testsupport::writeFile(dir.path() / "cut.gpx", "<gpx");
    // The extension wins over the content, which then does not parse.
    testsupport::writeFile(dir.path() / "flight.gpx", IGC);

    const Failure unknown = failureOf<BadDataException>(dir.file("noise.bin"));
    EXPECT_EQ(unknown.message, "Unknown file type, neither IGC nor GPX (" + dir.file("noise.bin") + ")");
    EXPECT_EQ(unknown.type, "");

    // An empty file's type is still told by its extension, for the desktop's message.
    const Failure empty = failureOf<BadDataException>(dir.file("empty.igc"));
    EXPECT_EQ(empty.message, "File is empty (" + dir.file("empty.igc") + ")");
    EXPECT_EQ(empty.type, DocumentFormat::IGC_TYPE);
    EXPECT_EQ(failureOf<BadDataException>(dir.file("empty")).type, "");

    for (const char* name : {"cut.gpx", "flight.gpx"}) {
        const Failure malformed = failureOf<BadDataException>(dir.file(name));
        const std::string suffix = " (" + dir.file(name) + ")";
        ASSERT_GT(malformed.message.size(), suffix.size()) << name << ": " << malformed.message;
        EXPECT_EQ(malformed.message.substr(malformed.message.size() - suffix.size()), suffix) << malformed.message;
        EXPECT_EQ(malformed.type, DocumentFormat::GPX_TYPE) << name;
    }
}

// Missing paths, folders and FIFOs are refused at once (a FIFO would wait for a writer),
// with the reason alone for the desktop's message.
TEST(DocumentFile, WhatIsNoRegularFileIsUnopenable) {
    namespace fs = std::filesystem;
    testsupport::TempDir dir;
    testsupport::makeFifo(dir.file("pipe.igc"));
    fs::create_symlink(dir.file("pipe.igc"), dir.file("link.gpx"));
    fs::create_directory(dir.file("folder.gpx"));
    const std::pair<const char*, const char*> cases[] = {{"missing.igc", "No such file or directory"},
                                                         {"folder.gpx", "it is a folder"},
                                                         {"pipe.igc", "it is a FIFO"},
                                                         {"link.gpx", "it is a FIFO"}};
    for (const auto& [name, reason] : cases) {
        const std::string path = dir.file(name);
        std::string message = "<no exception>", why;
        std::string type = "unchanged";
        ASSERT_TRUE(testsupport::returnsWithin(
            testsupport::HANG_GUARD,
            [&] {
                try {
                    openDocumentFile(path, &type);
                } catch (const UnopenableFileException& e) {
                    message = e.what();
                    why = e.reason();
                }
            },
            [&] { testsupport::releaseFifo(dir.file("pipe.igc")); }))
            << name;
        EXPECT_EQ(message, "Could not open file (" + path + "): " + reason) << name;
        EXPECT_EQ(why, reason) << name;
        EXPECT_EQ(type, "unchanged") << name;
    }
    // Callers that only know the core's exception family still see an IOException.
    EXPECT_NE(testsupport::thrownMessage<IOException>([&] { openDocumentFile(dir.file("missing.igc")); }),
              "<no exception>");
}
