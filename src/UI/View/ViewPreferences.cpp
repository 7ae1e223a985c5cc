#include "UI/View/ViewPreferences.h"
#include "UI/App/SettingsKeys.h"

#include <QSettings>

#include <cstdlib>

ViewPreferences ViewPreferences::load() {
    QSettings settings;
    ViewPreferences p;
    p.swRenderer = settings.value(SettingsKeys::SOFTWARE_RENDERER, false).toBool();
    p.renderLikeSWMode = settings.value(SettingsKeys::COMPATIBLE_SELECTION, false).toBool();
    p.multisample = settings.value(SettingsKeys::MULTISAMPLE, false).toBool();
    bool ok = false;
    int samples = settings.value(SettingsKeys::SAMPLES, DEFAULT_SAMPLES).toInt(&ok);
    p.numSamples = (ok && samples > 0) ? samples : DEFAULT_SAMPLES;
    return p;
}

void ViewPreferences::save() const {
    QSettings settings;
    settings.setValue(SettingsKeys::SOFTWARE_RENDERER, swRenderer);
    settings.setValue(SettingsKeys::COMPATIBLE_SELECTION, renderLikeSWMode);
    settings.setValue(SettingsKeys::MULTISAMPLE, multisample);
    settings.setValue(SettingsKeys::SAMPLES, numSamples);
}

QSurfaceFormat ViewPreferences::surfaceFormat() const {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    if (platformDefault) return format;
    format.setDepthBufferSize(zBits);
    format.setSwapBehavior(doubleBuffered ? QSurfaceFormat::DoubleBuffer : QSurfaceFormat::SingleBuffer);
    format.setSamples(multisample ? numSamples : 0);
    return format;
}

void ViewPreferences::applySoftwareRendererChoice() const {
    if (swRenderer) setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
}

bool ViewPreferences::operator==(const ViewPreferences& o) const {
    return swRenderer == o.swRenderer && renderLikeSWMode == o.renderLikeSWMode && multisample == o.multisample &&
           numSamples == o.numSamples && doubleBuffered == o.doubleBuffered && platformDefault == o.platformDefault &&
           zBits == o.zBits;
}
