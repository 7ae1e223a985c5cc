#include "Maps/ImageCalibration.h"
#include "SVClasses/GdalSetup.h"
#include "SVClasses/MapManager.h"
#include "Toolkit/Exceptions.h"
#include "support/TestSupport.h"

#include <gdal_priv.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A scanned map: a PNG without any georeferencing and its side file, as the library makes it.
std::string writeScan(const TempDir& dir, const std::string& name = "scan.png") {
    GdalSetup::registerDrivers();
    GDALDriver* mem = GetGDALDriverManager()->GetDriverByName("MEM");
    GDALDatasetPtr src(mem->Create("", 400, 300, 3, GDT_Byte, nullptr));
    GDALDriver* png = GetGDALDriverManager()->GetDriverByName("PNG");
    GDALDatasetPtr out(png->CreateCopy(dir.file(name).c_str(), src.get(), FALSE, nullptr, nullptr, nullptr));
    out.reset();
    MapManager maps(dir.path().string());
    EXPECT_TRUE(fs::exists(dir.file(name + ".vrt")));
    return dir.file(name + ".vrt");
}

GDAL_GCP gcp(double pixel, double line, double x, double y) {
    GDAL_GCP g{};
    g.pszId = const_cast<char*>("");
    g.pszInfo = const_cast<char*>("");
    g.dfGCPPixel = pixel;
    g.dfGCPLine = line;
    g.dfGCPX = x;
    g.dfGCPY = y;
    return g;
}

void expectTransform(const double* actual, const double* expected, double tolerance) {
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "coefficient " << i;
}

class ImageCalibrationTest : public testing::Test {
  protected:
    void SetUp() override { sideFile = writeScan(dir); }
    TempDir dir;
    std::string sideFile;
    ImageCalibration cal;
};

}  // namespace

TEST_F(ImageCalibrationTest, AnUncalibratedScanOpensWithNothingKnown) {
    cal.setFileToCalibrate(sideFile);
    EXPECT_FALSE(cal.isGeoreferenced());
    EXPECT_EQ(cal.getMethod(), ImageCalibration::FROM_POINTS);
    EXPECT_EQ(cal.getProjection(), "None");
    EXPECT_EQ(cal.getDatum(), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cal.getPoint(i).pixel, -1);
        EXPECT_TRUE(std::isnan(cal.getPoint(i).lon));
    }
    EXPECT_THROW(cal.setFileToCalibrate(dir.file("absent.png.vrt")), IOException);
}

TEST_F(ImageCalibrationTest, ThreePointsAgreeWithGdalsFit) {
    cal.setFileToCalibrate(sideFile);
    const GDAL_GCP points[3] = {gcp(10, 20, 6.1, 45.9), gcp(390, 25, 6.9, 45.91), gcp(200, 280, 6.52, 45.3)};
    for (int i = 0; i < 3; ++i) {
        cal.setPointPixel(i, points[i].dfGCPPixel, points[i].dfGCPLine);
        cal.setPointPosition(i, points[i].dfGCPX, points[i].dfGCPY);
    }
    double expected[6];
    ASSERT_TRUE(GDALGCPsToGeoTransform(3, points, expected, TRUE));
    ASSERT_TRUE(cal.isGeoreferenced());
    expectTransform(cal.getGeoTransform(), expected, 1e-12);

    // Projected: the points are converted into the system before the fit.
    cal.setProjection("Universal transverse mercator");
    cal.setUTMZone(32, true);
    ASSERT_TRUE(cal.isProjected());
    OGRSpatialReference wgs;
    wgs.SetWellKnownGeogCS("WGS84");
    wgs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    OGRSpatialReference utm;
    utm.SetWellKnownGeogCS("WGS84");
    utm.SetUTM(32, TRUE);
    std::unique_ptr<OGRCoordinateTransformation> toUtm(OGRCreateCoordinateTransformation(&wgs, &utm));
    GDAL_GCP projected[3];
    for (int i = 0; i < 3; ++i) {
        projected[i] = points[i];
        ASSERT_TRUE(toUtm->Transform(1, &projected[i].dfGCPX, &projected[i].dfGCPY));
    }
    ASSERT_TRUE(GDALGCPsToGeoTransform(3, projected, expected, TRUE));
    ASSERT_TRUE(cal.isGeoreferenced());
    expectTransform(cal.getGeoTransform(), expected, 1e-6);
    double x = 200;
    double y = 280;
    ASSERT_TRUE(cal.imageToLatLon(x, y));
    EXPECT_NEAR(x, 6.52, 1e-6);
    EXPECT_NEAR(y, 45.3, 1e-6);

    // Zone 0 leaves the system geographic.
    cal.setUTMZone(0, true);
    EXPECT_FALSE(cal.isProjected());
}

TEST_F(ImageCalibrationTest, TwoPointsFitWithoutRotationAndNeedDifferentRowsAndColumns) {
    cal.setFileToCalibrate(sideFile);
    cal.setPointPixel(0, 0, 0);
    cal.setPointPosition(0, 6.0, 46.0);
    cal.setPointPixel(1, 400, 300);
    cal.setPointPosition(1, 7.0, 45.5);
    ASSERT_TRUE(cal.isGeoreferenced());
    const double expected[6] = {6.0, 1.0 / 400, 0, 46.0, 0, -0.5 / 300};
    expectTransform(cal.getGeoTransform(), expected, 1e-12);

    ImageCalibration sameColumn;
    sameColumn.setFileToCalibrate(sideFile);
    sameColumn.setPointPixel(0, 100, 0);
    sameColumn.setPointPosition(0, 6.0, 46.0);
    sameColumn.setPointPixel(1, 100, 300);
    sameColumn.setPointPosition(1, 7.0, 45.5);
    EXPECT_FALSE(sameColumn.isGeoreferenced());
}

TEST_F(ImageCalibrationTest, OnePointMovesTheOriginOfTypedSizesAndATypedGapIsUnknown) {
    cal.setFileToCalibrate(sideFile);
    cal.setMethod(ImageCalibration::TYPED);
    const double typed[6] = {0, 0.001, 0, 0, 0, -0.001};
    cal.setCoefficients(typed);
    EXPECT_TRUE(cal.isGeoreferenced());
    cal.setMethod(ImageCalibration::FROM_POINTS);
    cal.setPointPixel(0, 100, 50);
    cal.setPointPosition(0, 6.5, 45.5);
    ASSERT_TRUE(cal.isGeoreferenced());
    const double expected[6] = {6.5 - 100 * 0.001, 0.001, 0, 45.5 + 50 * 0.001, 0, -0.001};
    expectTransform(cal.getGeoTransform(), expected, 1e-12);

    cal.setMethod(ImageCalibration::TYPED);
    const double gap[6] = {6, 0.001, 0, NaN, 0, -0.001};
    cal.setCoefficients(gap);
    EXPECT_FALSE(cal.isGeoreferenced());
    const double zeroSize[6] = {6, 0, 0, 46, 0, -0.001};
    cal.setCoefficients(zeroSize);
    EXPECT_FALSE(cal.isGeoreferenced());
}

TEST_F(ImageCalibrationTest, SavedCalibrationIsReadBackByGdalAndByTheNextSession) {
    const auto imageBefore = fs::file_size(dir.file("scan.png"));
    cal.setFileToCalibrate(sideFile);
    EXPECT_THROW(cal.writeCalibration(), IOException);  // nothing to save yet
    cal.setDatum(2);
    cal.setProjection("Universal transverse mercator");
    cal.setUTMZone(32, true);
    const double pts[3][4] = {{0, 0, 6.0, 46.0}, {400, 0, 7.0, 46.0}, {0, 300, 6.0, 45.5}};
    for (int i = 0; i < 3; ++i) {
        cal.setPointPixel(i, pts[i][0], pts[i][1]);
        cal.setPointPosition(i, pts[i][2], pts[i][3]);
    }
    ASSERT_TRUE(cal.isGeoreferenced());
    cal.writeCalibration();
    EXPECT_FALSE(fs::exists(sideFile + ".saving"));
    EXPECT_EQ(fs::file_size(dir.file("scan.png")), imageBefore);

    GDALDatasetPtr ds = GdalSetup::openRaster(sideFile);
    ASSERT_TRUE(ds);
    double t[6];
    ASSERT_EQ(ds->GetGeoTransform(t), CE_None);
    expectTransform(t, cal.getGeoTransform(), 1e-6);
    OGRSpatialReference written(ds->GetProjectionRef());
    EXPECT_EQ(written.GetUTMZone(), 32);
    EXPECT_EQ(ds->GetGCPCount(), 3);
    EXPECT_STREQ(ds->GetMetadataItem("SkyvellGeoRefMethod"), "GCPS");
    ds.reset();

    ImageCalibration again;
    again.setFileToCalibrate(sideFile);
    EXPECT_TRUE(again.isGeoreferenced());
    EXPECT_EQ(again.getDatum(), 2);
    EXPECT_EQ(again.getProjection(), "Universal transverse mercator");
    EXPECT_EQ(again.getUTMZone(), 32);
    EXPECT_DOUBLE_EQ(again.getPoint(1).pixel, 400);
    EXPECT_DOUBLE_EQ(again.getPoint(1).lon, 7.0);
    EXPECT_EQ(again.getMethod(), ImageCalibration::FROM_POINTS);

    again.setMethod(ImageCalibration::TYPED);
    again.writeCalibration();
    ImageCalibration manual;
    manual.setFileToCalibrate(sideFile);
    EXPECT_EQ(manual.getMethod(), ImageCalibration::TYPED);
}

TEST_F(ImageCalibrationTest, AProjectionMethodTakesItsParameters) {
    const auto choices = ImageCalibration::projectionChoices();
    EXPECT_TRUE(std::is_sorted(choices.begin(), choices.end()));
    ASSERT_NE(std::find(choices.begin(), choices.end(), "Transverse Mercator"), choices.end());
    cal.setFileToCalibrate(sideFile);
    cal.setProjection("Transverse Mercator");
    const auto names = cal.getParameterNames();
    ASSERT_NE(std::find(names.begin(), names.end(), "central_meridian"), names.end());
    cal.setParameter("central_meridian", 9);
    cal.setParameter("scale_factor", 0.9996);
    cal.setParameter("false_easting", 500000);
    EXPECT_TRUE(cal.isProjected());
    cal.setPointPixel(0, 0, 0);
    cal.setPointPosition(0, 9.0, 0.0);
    cal.setPointPixel(1, 100, 100);
    cal.setPointPosition(1, 9.01, -0.01);
    ASSERT_TRUE(cal.isGeoreferenced());
    EXPECT_NEAR(cal.getGeoTransform()[0], 500000, 1e-3);  // the central meridian at the false easting
}
