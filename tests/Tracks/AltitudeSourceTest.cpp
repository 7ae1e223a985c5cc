// Both altitudes of a fix: the QNH correction, the choice of what the fixes show, the
// fallback of a logger without GNSS altitudes, and both kept through IGC and GPX files.
#include "Tracks/AltitudeSource.h"
#include "Document/SVDocument.h"
#include "Toolkit/GTObservable.h"
#include "Tracks/GPXFormat.h"
#include "Tracks/IGCFormat.h"
#include "Tracks/Track.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

namespace {

const float NaN = std::nanf("");

// Three fixes: GNSS 1005, 1106, none; pressure 1000, 1100, 1200 (the third fix is 2D).
const char* const BOTH_ALTITUDES = "AXXX000\nHFDTE010105\n"
                                   "B1200004530000N00630000EA0100001005\n"
                                   "B1200014530000N00630100EA0110001106\n"
                                   "B1200024530000N00630200EV0120000000\n";

std::unique_ptr<SVDocument> readWith(const DocumentFormat& format, const std::string& text) {
    std::istringstream in(text);
    testing::internal::CaptureStderr();
    std::unique_ptr<SVDocument> doc(format.readDocument(in));
    testing::internal::GetCapturedStderr();
    return doc;
}

std::string writeWith(const DocumentFormat& format, const SVDocument& doc) {
    std::ostringstream out;
    format.writeDocument(&doc, out);
    return out.str();
}

void expectAltitudes(const Track& track, std::initializer_list<float> expected, const char* what) {
    ASSERT_EQ(track.size(), expected.size()) << what;
    unsigned i = 0;
    for (float e : expected) {
        const TrackPoint& p = *track[i];
        if (std::isnan(e))
            EXPECT_FALSE(p.altValid) << what << " fix " << i;
        else
            EXPECT_TRUE(p.altValid && std::abs(p.alt - e) < 0.01f) << what << " fix " << i << ": " << p.alt;
        ++i;
    }
}

// Highest altitude of the track's box.
double topOf(Track& track) {
    const GTCube box = track.getBoundingBox();
    return box.corner.z + box.depth;
}

struct ChoiceReset {
    ~ChoiceReset() { AltitudeChoice::current() = AltitudeChoice(); }
};

}  // namespace

TEST(AltitudeSource, QnhCorrectionFollowsTheStandardAtmosphere) {
    // Reference: the pressure the barometer read (standard atmosphere at the pressure
    // altitude), then the height of that pressure under the day's QNH.
    auto reference = [](double pressureAltitude, double qnh) {
        const double pressure = 1013.25 * std::pow(1 - pressureAltitude / 44330.77, 5.25588);
        return 44330.77 * (1 - std::pow(pressure / qnh, 1 / 5.25588));
    };
    for (float altitude : {-200.0f, 0.0f, 1500.0f, 4000.0f})
        for (float qnh : {980.0f, 1003.25f, 1013.25f, 1030.0f})
            EXPECT_NEAR(qnhCorrectedAltitude(altitude, qnh), reference(altitude, qnh), 0.5) << altitude << " " << qnh;
    // About 8.3 m a hectopascal near the sea.
    EXPECT_NEAR(qnhCorrectedAltitude(0, 1023.25f), 83, 1.5);
    // Not weather: left as it is.
    for (float qnh : {0.0f, -5.0f, 2000.0f, NaN}) EXPECT_FLOAT_EQ(qnhCorrectedAltitude(1234, qnh), 1234) << qnh;
}

TEST(AltitudeSource, FixesShowTheChosenAltitudeAndComeBack) {
    IGCFormat igc;
    std::unique_ptr<SVDocument> doc = readWith(igc, BOTH_ALTITUDES);
    Track& track = *doc->getTrack(0);
    expectAltitudes(track, {1005, 1106, NaN}, "as read");
    EXPECT_FLOAT_EQ(topOf(track), 1106);

    const unsigned revision = track.getAltitudeRevision();
    track.showAltitudes(AltitudeSource::Pressure, STANDARD_QNH);
    expectAltitudes(track, {1000, 1100, 1200}, "pressure");
    EXPECT_EQ(track.getShownAltitudes(), AltitudeSource::Pressure);
    EXPECT_GT(track.getAltitudeRevision(), revision);
    EXPECT_FLOAT_EQ(topOf(track), 1200);
    EXPECT_FLOAT_EQ(track.getGnssAltitude(1), 1106);
    EXPECT_TRUE(std::isnan(track.getGnssAltitude(2)));

    track.showAltitudes(AltitudeSource::Pressure, 1023.25f);
    expectAltitudes(track,
                    {qnhCorrectedAltitude(1000, 1023.25f), qnhCorrectedAltitude(1100, 1023.25f),
                     qnhCorrectedAltitude(1200, 1023.25f)},
                    "pressure at QNH 1023.25");
    track.showAltitudes(AltitudeSource::Gnss, 1023.25f);
    expectAltitudes(track, {1005, 1106, NaN}, "back to GNSS");
    EXPECT_FLOAT_EQ(topOf(track), 1106);

    // Joined to another log while both show pressure altitudes: still pressure, the GNSS ones
    // kept for every fix, and no notice (a join announces nothing by itself).
    std::unique_ptr<SVDocument> other = readWith(igc, BOTH_ALTITUDES);
    track.showAltitudes(AltitudeSource::Pressure, STANDARD_QNH);
    other->getTrack(0)->showAltitudes(AltitudeSource::Pressure, STANDARD_QNH);
    struct Counter : GTObserver {
        int notices = 0;
        void update(GTObservable*, const char*) override { ++notices; }
    } counter;
    track.addObserver(&counter, GTObservable::PRIORITY_NORMAL);
    track.appendTrack(*other->getTrack(0));
    track.removeObserver(&counter);
    EXPECT_EQ(counter.notices, 0);
    expectAltitudes(track, {1000, 1100, 1200, 1000, 1100, 1200}, "joined");
    EXPECT_FLOAT_EQ(track.getGnssAltitude(4), 1106);
    track.showAltitudes(AltitudeSource::Gnss, STANDARD_QNH);
    expectAltitudes(track, {1005, 1106, NaN, 1005, 1106, NaN}, "joined, GNSS");

    // Without a barometer the GNSS altitudes stay.
    Track plain;
    plain.push_back(new TrackPoint(0, 45, 6, 900));
    plain.showAltitudes(AltitudeSource::Pressure, STANDARD_QNH);
    EXPECT_EQ(plain.getShownAltitudes(), AltitudeSource::Gnss);
    expectAltitudes(plain, {900}, "no barometer");
}

TEST(AltitudeSource, BothAltitudesSurviveIgcAndGpxWhateverIsShown) {
    IGCFormat igc;
    GPXFormat gpx;
    for (AltitudeSource shown : {AltitudeSource::Gnss, AltitudeSource::Pressure}) {
        std::unique_ptr<SVDocument> doc = readWith(igc, BOTH_ALTITUDES);
        doc->getTrack(0)->showAltitudes(shown, 1020);
        for (const DocumentFormat* format : std::initializer_list<const DocumentFormat*>{&igc, &gpx}) {
            SCOPED_TRACE(std::string(format == &igc ? "IGC" : "GPX") +
                         (shown == AltitudeSource::Gnss ? ", GNSS shown" : ", pressure shown"));
            std::unique_ptr<SVDocument> back = readWith(*format, writeWith(*format, *doc));
            const Track& t = *back->getTrack(0);
            expectAltitudes(t, {1005, 1106, NaN}, "GNSS read back");
            ASSERT_TRUE(t.hasPressureAltitudes());
            EXPECT_FLOAT_EQ(t.getPressureAltitude(0), 1000);
            EXPECT_FLOAT_EQ(t.getPressureAltitude(1), 1100);
            EXPECT_FLOAT_EQ(t.getPressureAltitude(2), 1200);
        }
    }
    // The private element, and a file written before it existed reads without pressure altitudes.
    std::unique_ptr<SVDocument> doc = readWith(igc, BOTH_ALTITUDES);
    const std::string text = writeWith(gpx, *doc);
    EXPECT_NE(text.find("<svk:pressureAltitude>1100.00000000</svk:pressureAltitude>"), std::string::npos) << text;
    std::string older = text;
    for (std::size_t at; (at = older.find("<svk:pressureAltitude>")) != std::string::npos;)
        older.erase(at, older.find("</svk:pressureAltitude>", at) + 23 - at);
    std::unique_ptr<SVDocument> old = readWith(gpx, older);
    EXPECT_FALSE(old->getTrack(0)->hasPressureAltitudes());
    expectAltitudes(*old->getTrack(0), {1005, 1106, NaN}, "older file");
}

TEST(AltitudeSource, ALoggerWithoutGnssAltitudesShowsPressureAndIsSavedAsLogged) {
    const std::string zeroGnss = "AXXX000\nHFDTE010105\nB1200004530000N00630000EA0100000000\n"
                                 "B1200014530000N00630100EA0110000000\n";
    IGCFormat igc;
    GPXFormat gpx;
    std::istringstream in(zeroGnss);
    testing::internal::CaptureStderr();
    std::unique_ptr<SVDocument> doc(igc.readDocument(in));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("GNSS altitudes all zero: the pressure altitudes are used"), std::string::npos) << err;
    Track& track = *doc->getTrack(0);
    EXPECT_TRUE(track.areGnssAltitudesMissing());
    expectAltitudes(track, {1000, 1100}, "fallback");
    // Asking for GNSS altitudes keeps the pressure ones; a QNH still corrects them.
    track.showAltitudes(AltitudeSource::Gnss, STANDARD_QNH);
    expectAltitudes(track, {1000, 1100}, "GNSS asked");
    track.showAltitudes(AltitudeSource::Gnss, 1023.25f);
    expectAltitudes(track, {qnhCorrectedAltitude(1000, 1023.25f), qnhCorrectedAltitude(1100, 1023.25f)},
                    "GNSS asked with a QNH");

    // Saved, each format keeps the zero GNSS altitudes and the reader falls back again.
    for (const DocumentFormat* format : std::initializer_list<const DocumentFormat*>{&igc, &gpx}) {
        std::unique_ptr<SVDocument> back = readWith(*format, writeWith(*format, *doc));
        const Track& t = *back->getTrack(0);
        EXPECT_TRUE(t.areGnssAltitudesMissing());
        EXPECT_FLOAT_EQ(t.getGnssAltitude(0), 0);
        expectAltitudes(t, {1000, 1100}, "read back");
    }
}

TEST(AltitudeSource, DocumentsShowTheCurrentChoiceOnRealLogs) {
    SKIP_IF_MISSING(testsupport::sharedData("igc/0246.igc"));
    ChoiceReset reset;
    IGCFormat igc;
    const std::string log = testsupport::readFile(testsupport::sharedData("igc/0246.igc"));
    AltitudeChoice::current() = {AltitudeSource::Pressure, 1020.0f};
    std::unique_ptr<SVDocument> doc = readWith(igc, log);
    const Track& track = *doc->getTrack(0);
    ASSERT_TRUE(track.hasPressureAltitudes());
    EXPECT_EQ(track.getShownAltitudes(), AltitudeSource::Pressure);
    int differing = 0;
    for (unsigned i = 0; i < track.size(); i += 97) {
        EXPECT_NEAR(track[i]->alt, qnhCorrectedAltitude(track.getPressureAltitude(i), 1020.0f), 0.01f);
        differing += std::abs(track.getGnssAltitude(i) - track[i]->alt) > 1.0f;
    }
    EXPECT_GT(differing, 0);

    // Pressure all zero: no barometer to choose, the GNSS altitudes stay. Both zero: none.
    const struct {
        const char* file;
        bool altitudes;
    } cases[] = {{"igc/2008-05-02_Martin_Saleve-Tessin.igc", true}, {"igc/robchett-comp0-03.igc", false}};
    for (const auto& c : cases) {
        SKIP_IF_MISSING(testsupport::sharedData(c.file));
        std::unique_ptr<SVDocument> d = readWith(igc, testsupport::readFile(testsupport::sharedData(c.file)));
        const Track& t = *d->getTrack(0);
        EXPECT_EQ(t.getShownAltitudes(), AltitudeSource::Gnss) << c.file;
        EXPECT_EQ(t.front()->altValid, c.altitudes) << c.file;
    }
}
