#include "UI/Documents/SVNSDocument.h"
#include "Document/SVDocument.h"
#include "Tracks/Track.h"
#include "Tracks/TrackPoint.h"
#include "UI/QtTestEnvironment.h"
#include "Waypoint/Waypoint.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

Track* smallTrack() {
    auto* t = new Track();
    for (int i = 0; i < 5; ++i) t->push_back(new TrackPoint(1000 + i, 45.0f + 0.001f * i, 6.0f, 1000.0f + i));
    return t;
}

}  // namespace

TEST(SVNSDocument, TypesFromExtensionsAndBack) {
    EXPECT_EQ(SVNSDocument::typeForFileName("/a/b/Flight.IGC"), DocumentFormat::IGC_TYPE);
    EXPECT_EQ(SVNSDocument::typeForFileName("x.gpx"), DocumentFormat::GPX_TYPE);
    EXPECT_EQ(SVNSDocument::typeForFileName("x.kml"), "");
    EXPECT_EQ(SVNSDocument::extensionForType("igc track log"), "igc");
    EXPECT_EQ(SVNSDocument::extensionForType(DocumentFormat::GPX_TYPE), "gpx");
}

// What a file holds tells its type when its name does not: an IGC log saved without
// extension opens like any other. Only a regular file is looked into: anything else has the
// type its name says, and opening it then says what it is.
TEST(SVNSDocument, TypeFromContentWhenTheNameDoesNotTell) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.path() / "flight", "AXCS000\r\nHFDTE010105\r\n");
    testsupport::writeFile(dir.path() / "route.txt", "\xEF\xBB\xBF<?xml version=\"1.0\"?><gpx/>");
    testsupport::writeFile(dir.path() / "notes", "hello");
    std::filesystem::create_directory(dir.path() / "folder.igc");
    std::filesystem::create_directory(dir.path() / "folder");
    const auto type = [&](const char* name) {
        return SVNSDocument::typeForFileName(QString::fromStdString((dir.path() / name).string()));
    };
    EXPECT_EQ(type("flight"), DocumentFormat::IGC_TYPE);
    EXPECT_EQ(type("route.txt"), DocumentFormat::GPX_TYPE);
    EXPECT_EQ(type("notes"), "");
    EXPECT_EQ(type("folder.igc"), DocumentFormat::IGC_TYPE);
    EXPECT_EQ(type("folder"), "");
}

TEST(SVNSDocument, NewDocumentIsEmptyRegisteredAndUnedited) {
    SVNSDocument doc;
    EXPECT_EQ(SVNSDocument::documentForCoreDocument(doc.coreDocument()), &doc);
    EXPECT_EQ(doc.coreDocument()->getTrackNumber(), 0u);
    EXPECT_TRUE(doc.coreDocument()->isCreatedWithThisProgram());
    EXPECT_FALSE(doc.isEdited());
    EXPECT_EQ(doc.displayName(), "Untitled");
    // An empty document written as IGC is an empty file.
    EXPECT_TRUE(doc.dataOfType(DocumentFormat::IGC_TYPE).isEmpty());
    EXPECT_TRUE(doc.dataOfType("Something else").isEmpty());
}

TEST(SVNSDocument, EveryCoreNoticeMarksItEdited) {
    SVNSDocument doc;
    QSignalSpy spy(&doc, &SVNSDocument::editedChanged);
    doc.coreDocument()->addTrack(nullptr);
    EXPECT_FALSE(doc.isEdited());
    doc.coreDocument()->addTrack(smallTrack());
    EXPECT_TRUE(doc.isEdited());
    EXPECT_EQ(spy.count(), 1);
    doc.setEdited(false);
    // A track's metadata change reaches the platform document through the core document.
    doc.coreDocument()->getTrack(0)->setPilot("Someone");
    EXPECT_TRUE(doc.isEdited());
}

TEST(SVNSDocument, UnreadableBytesLeaveTheDocumentAlone) {
    SVNSDocument doc;
    SVDocument* before = doc.coreDocument();
    EXPECT_FALSE(doc.readFromData(QByteArray(), DocumentFormat::IGC_TYPE));
    EXPECT_FALSE(doc.readFromData("hello", "Unknown type"));
    EXPECT_FALSE(doc.readFromData("<gpx", DocumentFormat::GPX_TYPE));
    EXPECT_EQ(doc.coreDocument(), before);
}

TEST(SVNSDocument, SaveWarnings) {
    SVNSDocument doc(DocumentFormat::IGC_TYPE);
    doc.coreDocument()->addTrack(smallTrack());
    EXPECT_EQ(doc.warningForSave(), SVNSDocument::NoWarning);
    doc.coreDocument()->addWaypoint(new WaypointImpl("W", GTCoordinates(45, 6, 0)), false);
    EXPECT_EQ(doc.warningForSave(), SVNSDocument::WaypointsNotSupported);
    EXPECT_EQ(doc.warningForSaveAs(DocumentFormat::IGC_TYPE), SVNSDocument::WaypointsNotSupported);
    EXPECT_EQ(doc.warningForSaveAs(DocumentFormat::GPX_TYPE), SVNSDocument::NoWarning);
    doc.coreDocument()->setCreatedWithThisProgram(false);
    EXPECT_EQ(doc.warningForSave(), SVNSDocument::NotCreatedWithSkyvell);
    // Producing the file content makes it ours.
    doc.dataOfType(DocumentFormat::GPX_TYPE);
    EXPECT_TRUE(doc.coreDocument()->isCreatedWithThisProgram());
}

TEST(SVNSDocument, WriteThenReadRoundTripsThroughAFile) {
    testsupport::TempDir dir;
    SVNSDocument doc;
    doc.coreDocument()->addTrack(smallTrack());
    doc.coreDocument()->addWaypoint(new WaypointImpl("Summit", GTCoordinates(45.5, 6.5, 2000)), false);
    const QString path = QString::fromStdString(dir.file("out.gpx"));
    ASSERT_TRUE(doc.writeToFile(path, DocumentFormat::GPX_TYPE));
    EXPECT_FALSE(doc.isEdited());
    EXPECT_EQ(doc.fileName(), path);

    SVNSDocument back;
    ASSERT_TRUE(back.readFromFile(path));
    ASSERT_EQ(back.coreDocument()->getTrackNumber(), 1u);
    EXPECT_EQ(back.coreDocument()->getTrack(0)->size(), 5u);
    EXPECT_EQ(back.waypointCount(), 1u);
    EXPECT_FALSE(back.isEdited());
    EXPECT_EQ(back.fileType(), DocumentFormat::GPX_TYPE);
    EXPECT_VALID_GPX_FILE(path.toStdString());
}

TEST(SVNSDocument, WritingIntoAMissingFolderFailsCleanly) {
    SVNSDocument doc;
    QString error;
    EXPECT_FALSE(doc.writeToFile("/nonexistent-folder/x.gpx", DocumentFormat::GPX_TYPE, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(doc.fileName().isEmpty());
}

TEST(SVNSDocument, OnlyRegularFilesAreReadAndOthersSayWhatTheyAre) {
    namespace fs = std::filesystem;
    testsupport::TempDir dir;
    testsupport::makeFifo(dir.file("pipe.igc"));
    fs::create_symlink(dir.file("pipe.igc"), dir.file("link.gpx"));
    fs::create_directory(dir.file("folder.gpx"));
    const std::pair<const char*, const char*> cases[] = {{"pipe.igc", "It is a FIFO."},
                                                         {"link.gpx", "It is a FIFO."},
                                                         {"folder.gpx", "It is a folder."},
                                                         {"missing.gpx", "No such file or directory."}};
    for (const auto& [name, reason] : cases) {
        const QString path = QString::fromStdString(dir.file(name));
        bool read = true;
        QString error;
        ASSERT_TRUE(testsupport::returnsWithin(
            testsupport::HANG_GUARD,
            [&] {
                SVNSDocument doc;
                read = doc.readFromFile(path, &error);
                EXPECT_TRUE(doc.fileName().isEmpty());
            },
            [&] { testsupport::releaseFifo(dir.file("pipe.igc")); }))
            << name;
        EXPECT_FALSE(read) << name;
        EXPECT_EQ(error.toStdString(), reason) << name;
    }
}

// Files that open but hold no document of a known type: the message tells which it was.
TEST(SVNSDocument, UnknownEmptyAndMalformedFilesSayWhy) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.path() / "noise.bin", "\x01\x02\x03 not a flight");
    testsupport::writeFile(dir.path() / "empty.igc", "");
    testsupport::writeFile(dir.path() / "cut.gpx", "<gpx");
    const std::pair<const char*, std::string> cases[] = {
        {"noise.bin", "Unknown document type"},
        {"empty.igc", std::string("The file could not be read as ") + DocumentFormat::IGC_TYPE},
        {"cut.gpx", std::string("The file could not be read as ") + DocumentFormat::GPX_TYPE}};
    for (const auto& [name, message] : cases) {
        SVNSDocument doc;
        QString error;
        EXPECT_FALSE(doc.readFromFile(QString::fromStdString(dir.file(name)), &error)) << name;
        EXPECT_EQ(error.toStdString(), message) << name;
        EXPECT_TRUE(doc.fileName().isEmpty()) << name;
        EXPECT_EQ(doc.coreDocument()->getTrackNumber(), 0u) << name;
    }
}
