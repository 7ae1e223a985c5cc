#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Document/SVDocument.h"
#include "SVClasses/ConsoleUIProvider.h"
#include "Tracks/IGCFormat.h"
#include "Tracks/Track.h"
#include "support/TestSupport.h"

namespace {

struct AlertCounter : ConsoleUIProvider {
    mutable std::vector<std::string> titles;
    void runAlertDialog(const std::string& title, const std::string&) const override { titles.push_back(title); }
};

std::string save(const IGCFormat& f, const SVDocument& doc) {
    void* data = nullptr;
    unsigned length = 0;
    f.getDataForDoc(&doc, data, length);
    std::string text(static_cast<const char*>(data), length);
    std::free(data);
    return text;
}

const std::string FLIGHT = "AXCS000\r\nHFDTE150705\r\nHFPLTPILOT:Test Pilot\r\n"
                           "B1200004530000N00630000EA0100001005\r\nB1200014530000N00630000EA0100001006\r\n";

}  // namespace

TEST(IGCFormat, Names) {
    IGCFormat f;
    EXPECT_EQ(f.getFormatExtension(), "igc");
    EXPECT_EQ(f.getFormatName(), "IGC");
    EXPECT_EQ(f.getFormatComment(), "The IGC format is widely used in gliding related software.");
    EXPECT_STREQ(IGCFormat::igcLineEnd, "\r\n");
}

TEST(IGCFormat, ReadsFromBlocksAndStreams) {
    IGCFormat f;
    EXPECT_EQ(f.getDocForData("", 0), nullptr);
    std::unique_ptr<SVDocument> fromBlock(f.getDocForData(FLIGHT.data(), static_cast<unsigned>(FLIGHT.size())));
    std::istringstream in(FLIGHT);
    std::unique_ptr<SVDocument> fromStream(f.openDocument(in));
    for (const SVDocument* doc : {fromBlock.get(), fromStream.get()}) {
        ASSERT_EQ(doc->getTrackNumber(), 1u);
        EXPECT_EQ(doc->getTrack(0)->size(), 2u);
        EXPECT_EQ(doc->getTrack(0)->getPilot(), "Test Pilot");
        EXPECT_FALSE(doc->isCreatedWithThisProgram());
    }
    std::istringstream empty("");
    std::unique_ptr<SVDocument> none(f.openDocument(empty));
    ASSERT_EQ(none->getTrackNumber(), 1u);
    EXPECT_TRUE(none->getTrack(0)->empty());
}

TEST(IGCFormat, MissingDateAlertGoesToTheUser) {
    AlertCounter ui;
    ui.setShared();
    IGCFormat f;
    const std::string text = "AXCS\r\nB1200004530000N00630000EA0100001005\r\nB1200014530000N00630000EA0100001005\r\n";
    std::unique_ptr<SVDocument> doc(f.getDocForData(text.data(), static_cast<unsigned>(text.size())));
    EXPECT_EQ(ui.titles, std::vector<std::string>({"Could not parse date in IGC file. Please add DTE record"}));
}

TEST(IGCFormat, SavingEdgeCases) {
    IGCFormat f;
    SVDocument empty;
    void* data = reinterpret_cast<void*>(&f);
    unsigned length = 7;
    f.getDataForDoc(&empty, data, length);
    EXPECT_EQ(data, nullptr);  // no track: no block

    SVDocument noFixes;
    noFixes.addTrack(new Track());
    data = nullptr;
    length = 0;
    f.getDataForDoc(&noFixes, data, length);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(length, 0u);

    // Waypoints are not part of the format.
    std::unique_ptr<SVDocument> doc(f.getDocForData(FLIGHT.data(), static_cast<unsigned>(FLIGHT.size())));
    doc->addWaypoint(new WaypointImpl("W", GTCoordinates(1, 2, 3)), false);
    const std::string text = save(f, *doc);
    EXPECT_EQ(text.find("\r\nC", text.find("HFDTM")), text.find("\r\nC150705120000"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10);
}

TEST(IGCFormat, RoundTripMarksTheDocument) {
    IGCFormat f;
    std::unique_ptr<SVDocument> doc(f.getDocForData(FLIGHT.data(), static_cast<unsigned>(FLIGHT.size())));
    const std::string text = save(f, *doc);
    std::unique_ptr<SVDocument> back(f.getDocForData(text.data(), static_cast<unsigned>(text.size())));
    EXPECT_TRUE(back->isCreatedWithThisProgram());
    EXPECT_EQ(save(f, *back), text);
    std::ostringstream out;
    f.writeDocument(back.get(), out);
    EXPECT_EQ(out.str(), text);
}

TEST(IGCFormat, EveryRealFileRoundTrips) {
    const auto dir = testsupport::sharedData("igc");
    SKIP_IF_MISSING(dir);
    IGCFormat f;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string ext = entry.path().extension().string();
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext != ".igc") continue;
        ++files;
        const std::string bytes = testsupport::readFile(entry.path());
        std::unique_ptr<SVDocument> doc(f.getDocForData(bytes.data(), static_cast<unsigned>(bytes.size())));
        ASSERT_NE(doc, nullptr) << entry.path();
        const Track& a = *doc->getTrack(0);
        ASSERT_FALSE(a.empty()) << entry.path();
        const std::string text = save(f, *doc);
        std::unique_ptr<SVDocument> back(f.getDocForData(text.data(), static_cast<unsigned>(text.size())));
        const Track& b = *back->getTrack(0);
        ASSERT_EQ(a.size(), b.size()) << entry.path();
        for (std::size_t i = 0; i < a.size(); ++i) {
            ASSERT_EQ(a[i]->time, b[i]->time) << entry.path() << " " << i;
            ASSERT_NEAR(a[i]->lat, b[i]->lat, 1e-5) << entry.path() << " " << i;
            ASSERT_NEAR(a[i]->lon, b[i]->lon, 1e-5) << entry.path() << " " << i;
            ASSERT_EQ(a[i]->altValid, b[i]->altValid) << entry.path() << " " << i;
        }
        EXPECT_EQ(a.getPilot(), b.getPilot()) << entry.path();
        EXPECT_EQ(a.getComment(), b.getComment()) << entry.path();
        EXPECT_EQ(a.getTurnpoints().size(), b.getTurnpoints().size()) << entry.path();
    }
    // Every log of the sample folder (it grows; twenty were there when this was written).
    EXPECT_GE(files, 20);
}
