#include "SVClasses/Skyvell.h"
#include "SVClasses/ConsoleMessageArea.h"
#include "SVClasses/Log.h"
#include "SVClasses/ProgressListener.h"
#include "SVClasses/SVUnits.h"
#include "SVClasses/SVViewManager.h"
#include "Toolkit/Exceptions.h"
#include "Toolkit/GTObservable.h"
#include "support/DefaultSettings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

struct Step {
    int value;
    std::string text;
    bool operator==(const Step& o) const { return value == o.value && text == o.text; }
};

std::ostream& operator<<(std::ostream& out, const Step& s) { return out << s.value << " " << s.text; }

class RecordingListener : public ProgressListener {
  public:
    void setPosition(int value, int max, const char* text) override {
        EXPECT_EQ(max, 100);
        steps.push_back({value, text ? text : "<null>"});
    }
    void setComplete() override {}
    void reset() override {}
    void setProgressType(ProgressIndication) override {}
    void setIndeterminate(bool) override {}
    std::vector<Step> steps;
};

unsigned modeOf(const fs::path& path) {
    struct stat st;
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

ino_t inodeOf(const fs::path& path) {
    struct stat st;
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_ino;
}

// A core object started on a private support folder inside a temporary folder.
class SkyvellInit : public testing::Test {
  protected:
    void TearDown() override { setDebugEnabled(false); }

    void start(ProgressListener* listener = nullptr, float from = 0, float to = 90) {
        core.setSupportFolder(support.string());
        core.init(listener, from, to);
    }

    testsupport::TempDir tmp;
    fs::path support = tmp.path() / "support";
    Skyvell core;
};

TEST_F(SkyvellInit, FirstStartCreatesPrivateFoldersAndAnEmptySettingsFile) {
    start();
    for (const char* folder : {"", "DEMs", "Waypoints", "Maps"}) {
        EXPECT_TRUE(fs::is_directory(support / folder)) << folder;
        EXPECT_EQ(modeOf(support / folder), 0700u) << folder;
    }
    EXPECT_EQ(fs::file_size(support / "settings"), 0u);
    EXPECT_EQ(modeOf(support / "settings"), 0600u);

    const std::string base = support.string() + "/";
    EXPECT_EQ(core.getSupportFolder(), base);
    EXPECT_EQ(core.getPrefsFile(), base + "settings");
    EXPECT_EQ(core.getDEMsPath(), base + "DEMs/");
    EXPECT_EQ(core.getWaypointsPath(), base + "Waypoints/");
    // The only keys after a first start are the defaults of the units and of the view
    // manager's registered settings.
    std::vector<std::string> keys;
    for (const auto& entry : core.getPreferences()) keys.push_back(entry.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"AltitudeQNH", "AltitudeSource", "AreaBBEnlargeFactor",
                                              "PositionFormatter", "SelectionColor", "TerrainGradient",
                                              "TerrainSeaColor", "UnitAltitude", "UnitDistance", "UnitSpeed",
                                              "UnitVerticalSpeed", "VarioGradient", "VerticalScale"}));
    EXPECT_EQ(core.getPreferences().getInt("ElevationInterpolation", 2), 2);
    EXPECT_FALSE(isDebugEnabled());
    EXPECT_TRUE(core.getObservable().getObservers().empty());
}

struct ProgressCase {
    float from, to;
    std::vector<int> values;
};

class SkyvellProgress : public SkyvellInit, public testing::WithParamInterface<ProgressCase> {};

TEST_P(SkyvellProgress, ReportsEachStepWithItsTextAndTruncatedPosition) {
    RecordingListener listener;
    start(&listener, GetParam().from, GetParam().to);
    const std::vector<const char*> texts = {"Loading settings...",  "GDAL init...",    "Loading maps...",
                                            "Loading waypoints...", "Loading DEMs...", "Controllers init..."};
    std::vector<Step> expected;
    for (size_t i = 0; i < texts.size(); ++i) expected.push_back({GetParam().values[i], texts[i]});
    EXPECT_EQ(listener.steps, expected);
}

INSTANTIATE_TEST_SUITE_P(Ranges, SkyvellProgress,
                         testing::Values(ProgressCase{0, 90, {9, 18, 27, 62, 72, 81}},
                                         ProgressCase{0, 100, {10, 20, 30, 70, 80, 90}},
                                         ProgressCase{50, 60, {51, 52, 53, 57, 58, 59}}));

TEST_F(SkyvellInit, ReadsExistingSettingsIncludingAnUnterminatedLastLine) {
    fs::create_directory(support);
    testsupport::writeFile(support / "settings", "Other = x\nDebugEnabled\t= TRUE");
    start();
    EXPECT_TRUE(isDebugEnabled());
    EXPECT_EQ(core.getPreferences().getString("Other", ""), "x");
}

TEST_F(SkyvellInit, MalformedDebugFlagStopsStartUp) {
    fs::create_directory(support);
    testsupport::writeFile(support / "settings", "DebugEnabled = true\n");
    EXPECT_THROW(start(), BadDataException);
}

TEST_F(SkyvellInit, AnythingAlreadyInPlaceOfAFolderIsAccepted) {
    fs::create_directory(support);
    testsupport::writeFile(support / "DEMs", "not a folder");
    start();
    EXPECT_TRUE(fs::is_regular_file(support / "DEMs"));
    EXPECT_TRUE(fs::is_directory(support / "Maps"));
}

TEST_F(SkyvellInit, FolderThatCannotBeCreatedStopsStartUp) {
    testsupport::writeFile(tmp.path() / "file", "");
    support = tmp.path() / "file" / "support";
    EXPECT_EQ(testsupport::thrownMessage<IOException>([&] { start(); }),
              "Could not create folder '" + support.string() + "/' : Not a directory");
}

TEST_F(SkyvellInit, QuitWritesTheVersionThroughANewFile) {
    fs::create_directory(support);
    testsupport::writeFile(support / "settings", "A = 1\n");
    start();
    fs::permissions(support / "settings", fs::perms::owner_read | fs::perms::owner_write);
    const ino_t before = inodeOf(support / "settings");
    EXPECT_TRUE(core.quit());
    // The units and the view manager wrote their defaults into the settings during init;
    // quit adds the version, the interpolation and the track and waypoint template keys.
    EXPECT_EQ(testsupport::readFile(support / "settings"),
              std::string("A\t= 1\n") + testsupport::DEFAULT_SETTINGS_TEXT);
    EXPECT_NE(inodeOf(support / "settings"), before);
    EXPECT_EQ(modeOf(support / "settings"), 0600u);
    EXPECT_EQ(std::distance(fs::directory_iterator(support), fs::directory_iterator()), 4);
}

// The track template's colours, widths and switches come back after a restart.
TEST_F(SkyvellInit, TrackTemplateAttributesSurviveARestart) {
    start();
    TrackRender& t = core.getViewManager().getAllTracksAttributes();
    t.setPointColor(GTColor(0, 0.5f, 1));
    t.setSelectedColor(GTColor(0, 1, 0));
    t.setPointSize(9);
    EXPECT_TRUE(core.quit());
    start();
    const TrackRender& back = core.getViewManager().getAllTracksAttributes();
    EXPECT_EQ(back.getPointColor().toString(), GTColor(0, 0.5f, 1).toString());
    EXPECT_EQ(back.getSelectedColor().toString(), GTColor(0, 1, 0).toString());
    EXPECT_FLOAT_EQ(back.getPointSize(), 9.0f);
}

TEST_F(SkyvellInit, QuitReportsAnUnwritableSettingsFile) {
    start();
    fs::remove(support / "settings");
    fs::create_directory(support / "settings");
    EXPECT_EQ(testsupport::thrownMessage<IOException>([&] { core.quit(); }),
              "Error opening properties file for writing (" + support.string() + "/settings)");
}

TEST(Skyvell, StateBeforeInit) {
    Skyvell core;
    EXPECT_EQ(Skyvell::getVersion(), "0.0.18");
    EXPECT_EQ(SVk, &Skyvell::handle());
    EXPECT_THROW(core.getObservable(), IllegalStateException);
    EXPECT_THROW(core.getViewManager(), IllegalStateException);
    EXPECT_THROW(core.getMaps(), IllegalStateException);
    EXPECT_TRUE(core.getPreferences().getFilename().empty());
    EXPECT_EQ(core.getDEMsPath(), "");
}

TEST(Skyvell, MessageAreaIsTheInstalledOneOrAQuietDefault) {
    Skyvell core;
    SVMessageArea& fallback = core.getMessageArea();
    fallback.displayPopup("p");
    EXPECT_TRUE(fallback.isPopupDisplayed());
    fallback.resetPopup();
    EXPECT_FALSE(fallback.isPopupDisplayed());

    ConsoleMessageArea installed;
    core.setMessageArea(&installed);
    EXPECT_EQ(&core.getMessageArea(), &installed);
}

}  // namespace

namespace {

TEST_F(SkyvellInit, CreatesTheUnitsFromTheSettings) {
    fs::create_directory(support);
    testsupport::writeFile(support / "settings",
                           "PositionFormatter\t= 0\nUnitSpeed\t= { \"Kilometers per hour\", \"km/h\", 3.6 }\n");
    start();
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(units->getSpeedUnit().format(10, 3), "36 km/h");
    EXPECT_EQ(units->getAltitudeUnit().getName(), "Feet");
    EXPECT_EQ(units->getPositionFormater().getType(), GTPositionFormater::Degree);
    EXPECT_EQ(core.getPreferences().getString("UnitAltitude", ""), "{ \"Feet\", \"ft\", 3.28084 }");
}

TEST(SkyvellUnits, BelongToTheCoreObjectThatCreatedThem) {
    testsupport::TempDir tmp;
    SVUnits* const before = units;
    {
        Skyvell core;
        core.setSupportFolder((tmp.path() / "support").string());
        core.init(nullptr, 0, 90);
        ASSERT_NE(units, nullptr);
        EXPECT_NE(units, before);
        SVUnits* const first = units;
        core.init(nullptr, 0, 90);  // a second start replaces them
        EXPECT_NE(units, nullptr);
        EXPECT_NE(units, first);
    }
    EXPECT_EQ(units, nullptr);
}

}  // namespace
