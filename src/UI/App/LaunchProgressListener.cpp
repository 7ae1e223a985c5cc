#include "UI/App/LaunchProgressListener.h"

#include "UI/App/LaunchPanel.h"

#include <QString>

void LaunchProgressListener::setPosition(int value, int max, const char* text) {
    if (text) {
        const QString line = QString::fromUtf8(text);
        panel->setProgress(value, max, &line);
        return;
    }
    QString composed;
    switch (indication) {
    case PROGRESS_PERCENT:
        if (max > 0) composed = QString("%1 %").arg(100 * static_cast<long long>(value) / max);
        break;
    case PROGRESS_RAWVALUE:
        composed = max >= 0 ? QString("%1 / %2").arg(value).arg(max) : QString::number(value);
        break;
    case PROGRESS_BYTES:
        composed = max >= 0 ? QString("%1 / %2 bytes").arg(value).arg(max) : QString("%1 bytes").arg(value);
        break;
    case PROGRESS_NONE: break;
    }
    panel->setProgress(value, max, indication == PROGRESS_NONE ? nullptr : &composed);
}

void LaunchProgressListener::setComplete() { panel->setComplete(); }

void LaunchProgressListener::reset() { panel->resetProgress(); }

void LaunchProgressListener::setIndeterminate(bool indeterminate) { panel->setIndeterminate(indeterminate); }
