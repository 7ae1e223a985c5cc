#include "UI/View/ViewPreferences.h"

#include <QSettings>

#include <cstdlib>

ViewPreferences ViewPreferences::load() {
    QSettings settings;
    ViewPreferences p;
    p.swRenderer = settings.value(KEY_SW_RENDERER, false).toBool();
    p.renderLikeSWMode = settings.value(KEY_COMPATIBLE_SELECTION, false).toBool();
    p.multisample = settings.value(KEY_MULTISAMPLE, false).toBool();
    bool ok = false;
    int samples = settings.value(KEY_SAMPLES, DEFAULT_SAMPLES).toInt(&ok);
    p.numSamples = (ok && samples > 0) ? samples : DEFAULT_SAMPLES;
    return p;
}

void ViewPreferences::save() const {
    QSettings settings;
    settings.setValue(KEY_SW_RENDERER, swRenderer);
    settings.setValue(KEY_COMPATIBLE_SELECTION, renderLikeSWMode);
    settings.setValue(KEY_MULTISAMPLE, multisample);
    settings.setValue(KEY_SAMPLES, numSamples);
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
