// Renderer choices of the OpenGL view, kept in the per-user preferences
// (QSettings), and their translation into a surface format.
#pragma once

#include <QSurfaceFormat>

struct ViewPreferences {
    static constexpr int DEFAULT_SAMPLES = 4;
    static constexpr int DEFAULT_DEPTH_BITS = 16;

    // Stored preferences.
    bool swRenderer = false;
    bool renderLikeSWMode = false;
    bool multisample = false;
    int numSamples = DEFAULT_SAMPLES;
    // Pixel-format choices that are not stored (set through the view's setters).
    bool doubleBuffered = true;
    bool platformDefault = false;
    int zBits = DEFAULT_DEPTH_BITS;

    static ViewPreferences load();
    void save() const;

    // Compatibility profile 2.1, so display lists and selection-mode picking work.
    QSurfaceFormat surfaceFormat() const;

    // The software renderer is Mesa's: it has to be chosen before the first
    // context is created, through the environment.
    void applySoftwareRendererChoice() const;

    bool operator==(const ViewPreferences& o) const;
    bool operator!=(const ViewPreferences& o) const { return !(*this == o); }
};
