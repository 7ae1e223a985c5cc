#include "UI/View/ViewPreferences.h"
#include "UI/App/SettingsKeys.h"
#include "UI/QtTestEnvironment.h"

#include <QSettings>

#include <gtest/gtest.h>

TEST(ViewPreferences, DefaultsWhenNothingStored) {
    QSettings().clear();
    ViewPreferences p = ViewPreferences::load();
    EXPECT_FALSE(p.swRenderer);
    EXPECT_FALSE(p.renderLikeSWMode);
    EXPECT_FALSE(p.multisample);
    EXPECT_EQ(p.numSamples, 4);
}

TEST(ViewPreferences, SaveThenLoadRoundTrips) {
    ViewPreferences p;
    p.swRenderer = true;
    p.renderLikeSWMode = true;
    p.multisample = true;
    p.numSamples = 8;
    p.save();
    EXPECT_EQ(ViewPreferences::load(), p);
    QSettings().clear();
}

TEST(ViewPreferences, BadSampleCountFallsBackToDefault) {
    QSettings().setValue(SettingsKeys::SAMPLES, "many");
    EXPECT_EQ(ViewPreferences::load().numSamples, 4);
    QSettings().clear();
}

TEST(ViewPreferences, SurfaceFormatIsCompatibilityProfileWithChosenBuffers) {
    ViewPreferences p;
    p.multisample = true;
    p.numSamples = 2;
    p.zBits = 24;
    QSurfaceFormat f = p.surfaceFormat();
    EXPECT_EQ(f.profile(), QSurfaceFormat::CompatibilityProfile);
    EXPECT_EQ(f.majorVersion(), 2);
    EXPECT_EQ(f.minorVersion(), 1);
    EXPECT_EQ(f.samples(), 2);
    EXPECT_EQ(f.depthBufferSize(), 24);
    EXPECT_EQ(f.swapBehavior(), QSurfaceFormat::DoubleBuffer);
    p.multisample = false;
    p.doubleBuffered = false;
    f = p.surfaceFormat();
    EXPECT_LE(f.samples(), 0);
    EXPECT_EQ(f.swapBehavior(), QSurfaceFormat::SingleBuffer);
}
