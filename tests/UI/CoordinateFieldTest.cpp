// The coordinate entry field: every position format round-trips through what the field
// shows and what the user types, unreadable text is refused with a visible sign and never
// ends editing, and a change of the user's format redraws every field.
#include "SVClasses/SVUnits.h"
#include "UI/App/MainWindow.h"
#include "UI/FlightAppFixture.h"
#include "UI/QtTestEnvironment.h"
#include "UI/Widgets/GTGeoCoordinatesFormatter.h"
#include "UI/Widgets/GTGeoCoordinatesView.h"
#include "UI/Widgets/PositionField.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

using Type = GTPositionFormater::Type;

// Types into a field as the user does and presses Return.
void type(PositionField* field, const QString& text) {
    // Focus comes first so the keys reach this field; selecting all and pressing Delete empties
    // it, so the typed text replaces what was shown instead of being appended, and Return commits
    // the entry.
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Each test gets a fresh view that is shown and activated, because the focus tests need a window
// that can take focus.
class CoordinateField : public ::testing::Test {
  protected:
    void SetUp() override {
        // Called before the view is made, since Qt widgets need the application object to exist.
        uitest::app();
        view = std::make_unique<GTGeoCoordinatesView>();
        view->show();
        view->activateWindow();
        ASSERT_TRUE(uitest::waitUntil([&] { return view->isVisible(); }));
    }
    // The format is set through a static call that redraws every view, so without this reset one
    // test's format would carry over into the next.
    void TearDown() override { GTGeoCoordinatesFormatter::followPositionFormat(GTPositionFormater::Degree); }

    PositionField* lat() const { return view->latitudeField(); }
    PositionField* lon() const { return view->longitudeField(); }

    std::unique_ptr<GTGeoCoordinatesView> view;
};

// Half of the last printed digit of each format, in degrees.
double printedStep(Type t) {
    // Used as the tolerance of the round trip. Degrees print five decimals, so 0.5e-5. Minutes
    // print three decimals, so half a thousandth of a minute, about 8.3e-6 degrees. Seconds are
    // cut, not rounded, so a whole tenth of a second is allowed, about 2.8e-5 degrees.
    switch (t) {
    case GTPositionFormater::Degree: return 0.5e-5;
    case GTPositionFormater::DegreeMinute: return 0.5e-3 / 60;
    default: return 0.1 / 3600;  // seconds are truncated to tenths
    }
}

TEST_F(CoordinateField, EveryFormatRoundTripsThroughTheEditingAndTheDisplayedText) {
    // Covers the zero point, the pole and antimeridian edges, a tiny negative value whose sign
    // must survive, and a longitude just short of 180.
    const double values[][2] = {{45.5, 6.25}, {-33.918861, -70.123456}, {0, 0}, {90, -180}, {-0.0001, 179.99999}};
    for (Type t :
         {GTPositionFormater::Degree, GTPositionFormater::DegreeMinute, GTPositionFormater::DegreeMinuteSecond}) {
        GTGeoCoordinatesFormatter::followPositionFormat(t);
        for (const auto& v : values) {
            SCOPED_TRACE(testing::Message() << "type " << t << " at " << v[0] << ", " << v[1]);
            view->setLatitude(v[0]);
            view->setLongitude(v[1]);
            // Without focus the field shows its display form with symbols, not the compact editing
            // form.
            lat()->clearFocus();
            // Shown with symbols in the user's format.
            EXPECT_EQ(lat()->text().toStdString(), GTPositionFormater(t).format(v[0], true, true));
            EXPECT_EQ(lon()->text().toStdString(), GTPositionFormater(t).format(v[1], false, true));
            // The compact form the field takes while focused; for 45.5 in degrees, minutes and
            // seconds this is "N453000.0".
            const QString latEditing = applicationLatitudeFormatter().editingText(v[0]);
            const QString lonDisplayed = lon()->text();

            // The editing form typed back, and the displayed form typed back.
            QSignalSpy changed(view.get(), &GTGeoCoordinatesView::positionChanged);
            // Clearing to NaN first means the value can only come back through the typed text, and
            // each commit is a real change that emits one positionChanged.
            view->setLatitude(std::nan(""));
            view->setLongitude(std::nan(""));
            type(lat(), latEditing);
            type(lon(), lonDisplayed);
            EXPECT_EQ(changed.count(), 2);
            EXPECT_NEAR(view->latitude(), v[0], printedStep(t));
            EXPECT_NEAR(view->longitude(), v[1], printedStep(t));
            // An empty style sheet means the field carries no refusal mark.
            EXPECT_EQ(lat()->styleSheet(), QString());
        }
    }
}

TEST_F(CoordinateField, WhileEditingTheCompactFormIsShown) {
    GTGeoCoordinatesFormatter::followPositionFormat(GTPositionFormater::DegreeMinuteSecond);
    view->setLatitude(45.5);
    // Focus is moved away first so the latitude field starts in its display form.
    lon()->setFocus();
    EXPECT_EQ(lat()->text(), QString::fromUtf8("N 45\u00b030'00.0\""));
    lat()->setFocus();
    // Focus changes arrive through events, so the test waits for them before reading the text.
    ASSERT_TRUE(uitest::waitUntil([&] { return lat()->hasFocus(); }));
    EXPECT_EQ(lat()->text(), "N453000.0");
    lon()->setFocus();
    ASSERT_TRUE(uitest::waitUntil([&] { return lon()->hasFocus(); }));
    EXPECT_EQ(lat()->text(), QString::fromUtf8("N 45\u00b030'00.0\""));
}

TEST_F(CoordinateField, UTMChoicesShowDecimalDegrees) {
    // Goes over every format value from UTM_Meters up to TYPE_COUNT; each one must fall back to
    // decimal degrees in these fields.
    for (int t = GTPositionFormater::UTM_Meters; t < GTPositionFormater::TYPE_COUNT; ++t) {
        GTGeoCoordinatesFormatter::followPositionFormat(static_cast<Type>(t));
        view->setLatitude(45.5);
        lat()->clearFocus();
        // Five decimals and two-digit degrees for a latitude, so 45.5 reads "N 45.50000°".
        EXPECT_EQ(lat()->text(), QString::fromUtf8("N 45.50000\u00b0")) << "type " << t;
    }
}

TEST_F(CoordinateField, UnreadableTextIsRefusedVisiblyAndKeepsTheValue) {
    struct Case {
        bool latitude;
        const char* text;
    };
    // No layout fits, or a field is out of range.
    const Case garbage[] = {{true, "123"},  {true, "9130"},          {true, "4561"}, {false, "0630"},
                            {false, "630"}, {false, "E 1234567890"}, {true, "N 91"}};
    // Known values set beforehand, so every refused entry can be checked for leaving them
    // untouched.
    view->setLatitude(45.5);
    view->setLongitude(6.25);
    for (const Case& c : garbage) {
        SCOPED_TRACE(c.text);
        PositionField* field = c.latitude ? lat() : lon();
        // A new spy for each case, so the counts below start from zero.
        QSignalSpy changed(view.get(), &GTGeoCoordinatesView::positionChanged);
        type(field, c.text);
        EXPECT_EQ(changed.count(), 0);
        // The refused text stays in the field so the user can correct it, rather than being
        // replaced by the old value.
        EXPECT_EQ(field->text(), c.text);  // kept for editing
        EXPECT_EQ(field->styleSheet(), "color: red");
        // Writes a screenshot only when this variable is set; the checks do not depend on it.
        if (const char* dir = std::getenv("SKYVELL_SCREENSHOT_DIR"))
            view->grab().save(QString(dir) + "/coordinate-field-refused-" + (c.latitude ? "lat" : "lon") + ".png");
        EXPECT_FALSE(field->toolTip().isEmpty());
        // The field itself holds no value while its text is refused, but the view keeps its last
        // good position.
        EXPECT_TRUE(std::isnan(field->value()));
        EXPECT_DOUBLE_EQ(view->latitude(), 45.5);
        EXPECT_DOUBLE_EQ(view->longitude(), 6.25);
        // A good text is taken again and the sign goes.
        type(field, c.latitude ? "4530" : "00615");
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(field->styleSheet(), QString());
    }
    // An empty entry is no value.
    type(lat(), "");
    // An empty field is taken as no value, NaN, rather than being refused.
    EXPECT_TRUE(std::isnan(view->latitude()));
}

TEST_F(CoordinateField, OneDigitDegreesAreTakenWithOrWithoutSymbols) {
    struct Case {
        bool latitude;
        const char* text;
        double degrees;
    };
    // "N 9°57'30.0\"" gives 9 + 57.5/60 = 9.958333… degrees, and "W 1 30" gives -1.5 because west
    // is negative.
    const Case cases[] = {{false, "E 9 57.000", 9.95},
                          {false, "E 9\u00b057.000'", 9.95},
                          {true, "N 9\u00b057'30.0\"", 9 + 57.5 / 60},
                          {false, "W 1 30", -1.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PositionField* field = c.latitude ? lat() : lon();
        type(field, QString::fromUtf8(c.text));
        EXPECT_EQ(field->styleSheet(), QString());
        EXPECT_NEAR(c.latitude ? view->latitude() : view->longitude(), c.degrees, 1e-9);
    }
}

TEST_F(CoordinateField, AFormatChangeRedrawsEveryField) {
    // A second view that is never shown must also be redrawn when the format changes.
    GTGeoCoordinatesView other;
    other.setLatitude(-6.25);
    view->setLongitude(-6.25);
    GTGeoCoordinatesFormatter::followPositionFormat(GTPositionFormater::DegreeMinute);
    // -6.25 is 6°15' south; a latitude pads degrees to two digits, a longitude to three, as "006".
    EXPECT_EQ(other.latitudeField()->text(), QString::fromUtf8("S 06\u00b015.000'"));
    EXPECT_EQ(lon()->text(), QString::fromUtf8("W 006\u00b015.000'"));
    GTGeoCoordinatesFormatter::followPositionFormat(GTPositionFormater::Degree);
    EXPECT_EQ(other.latitudeField()->text(), QString::fromUtf8("S 06.25000\u00b0"));
}

TEST_F(CoordinateField, AReadOnlyViewTakesNoTyping) {
    view->setLatitude(10);
    view->setEditable(false);
    EXPECT_FALSE(view->isEditable());
    // While the view is read-only the typing is ignored and the latitude stays 10.
    type(lat(), "20");
    EXPECT_DOUBLE_EQ(view->latitude(), 10);
    view->setEditable(true);
    type(lat(), "20");
    EXPECT_DOUBLE_EQ(view->latitude(), 20);
}

// In the running application the fields follow the position format chosen in the units.
TEST_F(FlightAppTest, ThePositionFormatOfTheUnitsRewritesTheCoordinateFields) {
    auto* corner = window()->findChild<PositionField*>("ulLat");
    ASSERT_TRUE(corner);
    // Restored at the end so the format change does not outlast this test.
    const GTPositionFormater saved = units->getPositionFormater();
    // Read before the loop; a NaN here would make every text comparison meaningless.
    const double lat = corner->value();
    ASSERT_FALSE(std::isnan(lat));
    for (Type t : {GTPositionFormater::Degree, GTPositionFormater::DegreeMinute, GTPositionFormater::UTM_Meters}) {
        units->setPositionFormater(GTPositionFormater(t));
        // UTM formats are shown as decimal degrees in these fields, as in the UTM test above.
        const Type shown = t == GTPositionFormater::UTM_Meters ? GTPositionFormater::Degree : t;
        EXPECT_EQ(corner->text().toStdString(), GTPositionFormater(shown).format(lat, true, true)) << t;
    }
    units->setPositionFormater(saved);
}

}  // namespace
