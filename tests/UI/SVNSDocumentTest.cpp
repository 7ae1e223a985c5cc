#include "UI/SVNSDocument.h"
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
    EXPECT_EQ(SVNSDocument::typeForFileName("/a/b/Flight.IGC"), SVNSDocument::IGC_TYPE);
    EXPECT_EQ(SVNSDocument::typeForFileName("x.gpx"), SVNSDocument::GPX_TYPE);
    EXPECT_EQ(SVNSDocument::typeForFileName("x.kml"), "");
    EXPECT_EQ(SVNSDocument::extensionForType("igc track log"), "igc");
    EXPECT_EQ(SVNSDocument::extensionForType(SVNSDocument::GPX_TYPE), "gpx");
}

TEST(SVNSDocument, NewDocumentIsEmptyRegisteredAndUnedited) {
    SVNSDocument doc;
    EXPECT_EQ(SVNSDocument::documentForCoreDocument(doc.coreDocument()), &doc);
    EXPECT_EQ(doc.coreDocument()->getTrackNumber(), 0u);
    EXPECT_TRUE(doc.coreDocument()->isCreatedWithThisProgram());
    EXPECT_FALSE(doc.isEdited());
    EXPECT_EQ(doc.displayName(), "Untitled");
    // An empty document written as IGC is an empty file.
    EXPECT_TRUE(doc.dataOfType(SVNSDocument::IGC_TYPE).isEmpty());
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
    EXPECT_FALSE(doc.readFromData(QByteArray(), SVNSDocument::IGC_TYPE));
    EXPECT_FALSE(doc.readFromData("hello", "Unknown type"));
    EXPECT_FALSE(doc.readFromData("<gpx", SVNSDocument::GPX_TYPE));
    EXPECT_EQ(doc.coreDocument(), before);
}

TEST(SVNSDocument, SaveWarnings) {
    SVNSDocument doc(SVNSDocument::IGC_TYPE);
    doc.coreDocument()->addTrack(smallTrack());
    EXPECT_EQ(doc.warningForSave(), SVNSDocument::NoWarning);
    doc.coreDocument()->addWaypoint(new WaypointImpl("W", GTCoordinates(45, 6, 0)), false);
    EXPECT_EQ(doc.warningForSave(), SVNSDocument::WaypointsNotSupported);
    EXPECT_EQ(doc.warningForSaveAs(SVNSDocument::IGC_TYPE), SVNSDocument::WaypointsNotSupported);
    EXPECT_EQ(doc.warningForSaveAs(SVNSDocument::GPX_TYPE), SVNSDocument::NoWarning);
    doc.coreDocument()->setCreatedWithThisProgram(false);
    EXPECT_EQ(doc.warningForSave(), SVNSDocument::NotCreatedWithSkyvell);
    // Producing the file content makes it ours.
    doc.dataOfType(SVNSDocument::GPX_TYPE);
    EXPECT_TRUE(doc.coreDocument()->isCreatedWithThisProgram());
}

TEST(SVNSDocument, WriteThenReadRoundTripsThroughAFile) {
    testsupport::TempDir dir;
    SVNSDocument doc;
    doc.coreDocument()->addTrack(smallTrack());
    doc.coreDocument()->addWaypoint(new WaypointImpl("Summit", GTCoordinates(45.5, 6.5, 2000)), false);
    const QString path = QString::fromStdString(dir.file("out.gpx"));
    ASSERT_TRUE(doc.writeToFile(path, SVNSDocument::GPX_TYPE));
    EXPECT_FALSE(doc.isEdited());
    EXPECT_EQ(doc.fileName(), path);

    SVNSDocument back;
    ASSERT_TRUE(back.readFromFile(path));
    ASSERT_EQ(back.coreDocument()->getTrackNumber(), 1u);
    EXPECT_EQ(back.coreDocument()->getTrack(0)->size(), 5u);
    EXPECT_EQ(back.waypointCount(), 1u);
    EXPECT_FALSE(back.isEdited());
    EXPECT_EQ(back.fileType(), SVNSDocument::GPX_TYPE);
    EXPECT_VALID_GPX_FILE(path.toStdString());
}

TEST(SVNSDocument, WritingIntoAMissingFolderFailsCleanly) {
    SVNSDocument doc;
    QString error;
    EXPECT_FALSE(doc.writeToFile("/nonexistent-folder/x.gpx", SVNSDocument::GPX_TYPE, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(doc.fileName().isEmpty());
}
