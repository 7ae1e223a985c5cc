// The attribute and view-settings panels in the running application: a real action in a
// panel changes the setting, the view manager's value and the picture, and the value is back
// after a restart on the same support folder; the DEM information window and its alert.
#include "Document/SVDocument.h"
#include "SVClasses/GdalSetup.h"
#include "SVClasses/Map.h"
#include "SVClasses/SVViewManager.h"
#include "SVClasses/Skyvell.h"
#include "UI/App/Controller.h"
#include "UI/App/MainWindow.h"
#include "UI/App/SkyvellApp.h"
#include "UI/Documents/DocumentController.h"
#include "UI/Documents/SVNSDocument.h"
#include "UI/FlightAppFixture.h"
#include "UI/Panels/DemInfoPanel.h"
#include "UI/Panels/TerrainAttributesController.h"
#include "UI/Panels/TrackAttributesController.h"
#include "UI/QtTestEnvironment.h"
#include "UI/View/OGLView.h"
#include "UI/Widgets/ColorWell.h"
#include "UI/Widgets/GTColorGradientView.h"
#include "World/TrackRender.h"
#include "World/WaypointsRender.h"
#include "World/World3D.h"
#include "support/TestSupport.h"

#include <gdal_priv.h>

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

const char* const WAYPOINTS_GPX = R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">
<wpt lat="46.4400" lon="9.8750"><ele>1500</ele><name>Turn</name><sym>Flag</sym></wpt>
<wpt lat="46.4800" lon="9.8600"><ele>1500</ele><name>Field</name><sym>Flag</sym></wpt>
</gpx>
)";

// The application on a support folder that outlives it, so that it can be started again.
class AttributesPanels : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto dems = support.path() / "DEMs";
        std::filesystem::create_directories(dems);
        for (const char* f : {"DemoValley.hdr", "DemoValley.dem"})
            std::filesystem::copy_file(testsupport::generatedFixture("DEMs") / f, dems / f);
        testsupport::writeFile(support.path() / "shortA.igc", FlightAppTest::SHORT_A);
        testsupport::writeFile(support.path() / "turn.gpx", WAYPOINTS_GPX);
        start();
    }
    void TearDown() override { app.reset(); }

    void start() {
        app = std::make_unique<SkyvellApp>(Skyvell::handle());
        SkyvellApp::Options options;
        options.supportDir = QString::fromStdString(support.path().string());
        options.files << QString::fromStdString(support.file("shortA.igc"))
                      << QString::fromStdString(support.file("turn.gpx"));
        app->start(options);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->mainWindow()));
        ASSERT_EQ(app->documents()->documents().size(), 2u);
        waitForFrame();
    }
    // Quits as the user does (the core saves the settings) and starts again.
    void restart() {
        app.reset();
        start();
    }
    MainWindow* window() const { return app->mainWindow(); }
    OGLView* view() const { return window()->view(); }
    SVViewManager& vm() const { return Skyvell::handle().getViewManager(); }
    TrackRender* trackRender() const {
        return app->documents()->documents().front()->coreDocument()->getTrackRender(0);
    }
    void choose(const char* menuItem) {
        for (QAction* top : window()->menuBar()->actions())
            if (top->menu())
                for (QAction* a : top->menu()->actions())
                    if (a->objectName() == menuItem) return a->trigger();
        ADD_FAILURE() << "no menu item " << menuItem;
    }
    void waitForFrame() {
        const long target = view()->framesDrawn() + 1;
        view()->update();
        EXPECT_TRUE(uitest::waitUntil([&] { return view()->framesDrawn() >= target; })) << "no frame drawn";
    }
    QImage picture() {
        vm().getWorld3D()->setNeedsDisplay(false);
        waitForFrame();
        return view()->grabFramebuffer();
    }
    static int differingPixels(const QImage& a, const QImage& b) {
        if (a.size() != b.size()) return a.width() * a.height();
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    }
    static int pixelsOfColour(const QImage& img, QColor c) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor p = img.pixelColor(x, y);
                n += std::abs(p.red() - c.red()) < 8 && std::abs(p.green() - c.green()) < 8 &&
                     std::abs(p.blue() - c.blue()) < 8;
            }
        return n;
    }
    static void saveShot(const QImage& image, const char* name) {
        if (const char* dir = std::getenv("SKYVELL_SCREENSHOT_DIR")) image.save(QString(dir) + "/" + name);
    }
    // Types a number into a field and presses Return.
    static void type(QAbstractSpinBox* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    testsupport::TempDir support;
    std::unique_ptr<SkyvellApp> app;
};

TEST_F(AttributesPanels, VerticalScaleTypedInTheViewSettingsRedrawsAndIsKept) {
    auto* dock = window()->findChild<QDockWidget*>("attributesDock");
    ASSERT_TRUE(dock);
    dock->toggleViewAction()->trigger();
    ASSERT_TRUE(dock->isVisible());
    const QImage before = picture();
    auto* scale = dock->findChild<QDoubleSpinBox*>("verticalScale");
    EXPECT_EQ(scale->value(), vm().getAltitudeZoomFactor());
    type(scale, "12");
    EXPECT_FLOAT_EQ(vm().getAltitudeZoomFactor(), 12);
    EXPECT_FLOAT_EQ(vm().getWorld3D()->getVerticalScale(), 12);
    EXPECT_GT(differingPixels(before, picture()), 500);

    restart();
    EXPECT_FLOAT_EQ(vm().getAltitudeZoomFactor(), 12);
    EXPECT_EQ(window()->findChild<QDockWidget*>("attributesDock")->findChild<QDoubleSpinBox*>("verticalScale")->value(),
              12);
}

TEST_F(AttributesPanels, TrackColourAndWidthEditTheSelectedTrackAndTheTemplate) {
    vm().selectObject(trackRender(), 3);
    choose("trackAttributesAction");
    TrackAttributesController* panel = window()->controller()->trackAttributes();
    ASSERT_TRUE(panel && panel->isVisible());
    EXPECT_EQ(panel->editedTrack(), trackRender());
    EXPECT_FALSE(panel->editsACopy());

    const QColor green(0, 255, 0);
    const QImage before = picture();
    ASSERT_LT(pixelsOfColour(before, green), 5);
    {
        uitest::DialogAnswerer pick([&](QDialog* d) {
            auto* dialog = qobject_cast<QColorDialog*>(d);
            ASSERT_TRUE(dialog);
            dialog->setCurrentColor(green);
            dialog->accept();
        });
        QTest::mouseClick(panel->findChild<ColorWell*>("colorSel"), Qt::LeftButton);
        ASSERT_TRUE(uitest::waitUntil([&] { return pick.answered(); }));
    }
    auto* width = panel->findChild<QDoubleSpinBox*>("widthSel");
    type(width, "4");
    EXPECT_FLOAT_EQ(trackRender()->getSelectedWidth(), 4);
    EXPECT_EQ(trackRender()->getSelectedColor().getGreen(), 1.0f);
    EXPECT_EQ(trackRender()->getSelectedColor().getRed(), 0.0f);
    EXPECT_FLOAT_EQ(vm().getAllTracksAttributes().getSelectedWidth(), 4);
    EXPECT_GT(pixelsOfColour(picture(), green), 20);

    // With nothing selected the panel edits a copy of the template.
    vm().objectDeselected();
    EXPECT_TRUE(panel->editsACopy());
    EXPECT_FLOAT_EQ(panel->findChild<QDoubleSpinBox*>("widthSel")->value(), 4);

    restart();
    EXPECT_FLOAT_EQ(vm().getAllTracksAttributes().getSelectedWidth(), 4);
    EXPECT_EQ(vm().getAllTracksAttributes().getSelectedColor().getGreen(), 1.0f);
    EXPECT_FLOAT_EQ(trackRender()->getSelectedWidth(), 4);
}

TEST_F(AttributesPanels, WaypointSymbolChosenInTheListReachesEveryWaypointAndIsKept) {
    choose("waypointAttributesAction");
    TrackAttributesController* panel = window()->controller()->trackAttributes();
    ASSERT_TRUE(panel && panel->isVisible());
    const QImage before = picture();
    auto* symbols = panel->findChild<QComboBox*>("wptShapePopup");
    ASSERT_EQ(symbols->count(), 4);
    EXPECT_EQ(symbols->currentData().toInt(), static_cast<int>(vm().getAllWaypointsAttributes().getSymbol()));
    EXPECT_FALSE(symbols->itemIcon(1).isNull());
    symbols->setFocus();
    // From the double cone down to the line.
    QTest::keyClick(symbols, Qt::Key_Down);
    EXPECT_EQ(vm().getAllWaypointsAttributes().getSymbol(), WaypointsRender::Line);
    auto* wr = app->documents()->documents().back()->coreDocument()->getWaypointsRender();
    ASSERT_TRUE(wr);
    EXPECT_EQ(wr->getSymbol(), WaypointsRender::Line);
    EXPECT_GT(differingPixels(before, picture()), 20);

    restart();
    EXPECT_EQ(vm().getAllWaypointsAttributes().getSymbol(), WaypointsRender::Line);
}

TEST_F(AttributesPanels, TerrainColoursEditedAndAppliedRecolourTheTerrain) {
    choose("terrainAttributesAction");
    TerrainAttributesController* panel = window()->controller()->terrainAttributes();
    ASSERT_TRUE(panel && panel->isVisible());
    GTColorGradientView* editor = panel->gradientView();
    ASSERT_TRUE(editor->gradient());
    const int keys = editor->gradient()->getNumColors();
    const QImage before = picture();

    // A double click beside the markers adds a key with the colour already there.
    const QPoint beside(static_cast<int>(editor->columnOf(1500)), editor->height() - 40);
    QTest::mouseDClick(editor, Qt::LeftButton, Qt::NoModifier, beside);
    ASSERT_EQ(editor->gradient()->getNumColors(), keys + 1);
    const int added = editor->selectedIndex();
    ASSERT_GE(added, 0);
    EXPECT_NEAR(editor->gradient()->getPosition(added), 1500, 5000.0 / editor->picture().width() + 1);
    // Recoloured through the colour chooser, then applied.
    editor->setColorChooser([](QColor& c) {
        c = QColor(255, 0, 255);
        return true;
    });
    QTest::mouseDClick(editor, Qt::LeftButton, Qt::NoModifier, editor->markerPosition(added) + QPoint(0, 6));
    EXPECT_EQ(editor->gradient()->getKeyColor(added).getBlue(), 1.0f);
    QTest::mouseClick(panel->findChild<QPushButton*>("applyTerrain"), Qt::LeftButton);
    EXPECT_EQ(vm().getColorGradient().getNumColors(), keys + 1);
    EXPECT_GT(differingPixels(before, picture()), 500);

    // Delete removes the selected key from the panel's copy only.
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(editor->gradient()->getNumColors(), keys);
    EXPECT_EQ(editor->selectedIndex(), -1);
    EXPECT_EQ(vm().getColorGradient().getNumColors(), keys + 1);

    restart();
    EXPECT_EQ(vm().getColorGradient().getNumColors(), keys + 1);
}

// A plain green 64 x 64 map over the middle ninth of the displayed area, draped in the view.
void drapeGreenSquare(OGLView* view, SVViewManager& vm) {
    GdalSetup::registerDrivers();
    const int n = 64;
    GDALDatasetPtr mem(GetGDALDriverManager()->GetDriverByName("MEM")->Create("", n, n, 3, GDT_Byte, nullptr));
    for (int b = 1; b <= 3; ++b) {
        std::vector<GByte> plane(n * n, b == 2 ? 200 : 0);
        ASSERT_EQ(mem->GetRasterBand(b)->RasterIO(GF_Write, 0, 0, n, n, plane.data(), n, n, GDT_Byte, 0, 0), CE_None);
    }
    const GTRectangle area = vm.getDisplayedArea();
    double t[6] = {area.x + area.width / 3, area.width / 3 / n, 0, area.y - area.height / 3, 0, -area.height / 3 / n};
    mem->SetGeoTransform(t);
    mem->SetProjection(SRS_WKT_WGS84_LAT_LONG);
    view->makeCurrent();
    vm.setMap(std::make_shared<Map>(std::move(mem), "green"), true, false);
    view->doneCurrent();
}

TEST_F(AttributesPanels, MapTextureCombinationWrapAndBorderChosenInTheViewSettingsRedrawTheMap) {
    auto* dock = window()->findChild<QDockWidget*>("attributesDock");
    dock->toggleViewAction()->trigger();
    ASSERT_TRUE(dock->isVisible());
    drapeGreenSquare(view(), vm());
    ASSERT_TRUE(vm().getMap());
    const QColor green(0, 200, 0);
    const QColor orange(255, 128, 0);
    // Modulated by the relief's shading: no texel shows its own colour.
    EXPECT_LT(pixelsOfColour(picture(), green), 50);

    // Replace: the map's own colour; beyond it the edge texels stretch (clamped to the edge).
    auto* combination = dock->findChild<QComboBox*>("textureEnv");
    combination->setFocus();
    for (int i = 0; i < 2; ++i) QTest::keyClick(combination, Qt::Key_Up);
    EXPECT_EQ(combination->currentIndex(), 0);
    EXPECT_EQ(vm().getMapTextureOptions().combine, GL_REPLACE);
    const QImage replaced = picture();
    saveShot(replaced, "view-settings-texture-replace.png");
    EXPECT_GT(pixelsOfColour(replaced, green), 2000);
    EXPECT_LT(pixelsOfColour(replaced, orange), 5);

    // Clamped to an orange border: the terrain beyond the map shows the border colour.
    {
        uitest::DialogAnswerer pick([&](QDialog* d) {
            auto* dialog = qobject_cast<QColorDialog*>(d);
            ASSERT_TRUE(dialog);
            dialog->setCurrentColor(orange);
            dialog->accept();
        });
        QTest::mouseClick(dock->findChild<ColorWell*>("borderColor"), Qt::LeftButton);
        ASSERT_TRUE(uitest::waitUntil([&] { return pick.answered(); }));
    }
    auto* wrap = dock->findChild<QComboBox*>("textureClamp");
    wrap->setFocus();
    QTest::keyClick(wrap, Qt::Key_Up);
    EXPECT_EQ(vm().getMapTextureOptions().wrap, GL_CLAMP_TO_BORDER);
    const QImage bordered = picture();
    saveShot(bordered, "view-settings-texture-border.png");
    saveShot(window()->grab().toImage(), "view-settings-window.png");
    EXPECT_GT(pixelsOfColour(bordered, orange), 2000);
    EXPECT_GT(pixelsOfColour(bordered, green), 2000);

    // The choices outlive a rebuild of the texture (the shading switched off and on).
    QTest::mouseClick(dock->findChild<QCheckBox*>("modulateCB"), Qt::LeftButton);
    QTest::mouseClick(dock->findChild<QCheckBox*>("modulateCB"), Qt::LeftButton);
    const QImage rebuilt = picture();
    saveShot(rebuilt, "view-settings-texture-rebuilt.png");
    EXPECT_GT(pixelsOfColour(rebuilt, orange), 2000);

    // Repeat: the map tiles the terrain, no border left.
    for (int i = 0; i < 2; ++i) QTest::keyClick(wrap, Qt::Key_Down);
    EXPECT_EQ(vm().getMapTextureOptions().wrap, GL_REPEAT);
    const QImage repeated = picture();
    EXPECT_LT(pixelsOfColour(repeated, orange), 5);
    EXPECT_GT(pixelsOfColour(repeated, green), 2000);
}

TEST_F(AttributesPanels, DemInformationShowsTheCatalogueOrTheAlertWhenItIsEmpty) {
    choose("demInformationAction");
    DemInfoPanel* panel = window()->controller()->demPanel();
    ASSERT_TRUE(panel && panel->isVisible());
    ASSERT_EQ(panel->list()->count(), 1);
    EXPECT_EQ(panel->list()->item(0)->text(), "DemoValley.dem");
    EXPECT_FALSE(panel->findChild<QLabel*>("demPicture")->pixmap().isNull());
    EXPECT_FALSE(panel->findChild<QLabel*>("demCorner")->text().isEmpty());
    EXPECT_TRUE(panel->findChild<QLabel*>("demGrid")->text().endsWith("°"));

    std::filesystem::remove_all(support.path() / "DEMs");
    std::filesystem::create_directories(support.path() / "DEMs");
    restart();
    uitest::MessageBoxAnswerer ok("OK");
    choose("demInformationAction");
    EXPECT_TRUE(ok.answered());
    EXPECT_EQ(ok.text, "No DEM files were found in the DEMs folder of your home directory: "
                       "Library/Application Support/Skyvell/DEMs/");
    EXPECT_EQ(window()->controller()->demPanel(), nullptr);
}

}  // namespace
