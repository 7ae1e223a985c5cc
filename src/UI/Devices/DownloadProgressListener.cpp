#include "UI/Devices/DownloadProgressListener.h"

#include "UI/Devices/ProgressText.h"

#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>

namespace {
constexpr int BAR_STEPS = 1000;

// Runs `f` on the thread of `bar` (the interface thread), now when already there.
template <typename F> void onInterfaceThread(QProgressBar* bar, F f) {
    if (bar) QMetaObject::invokeMethod(bar, f, Qt::AutoConnection);
}
}  // namespace

void DownloadProgressListener::setPosition(int value, int max, const char* given) {
    const QString line = given ? QString::fromUtf8(given) : progressText(indication, value, max);
    const bool composeNothing = !given && indication == PROGRESS_NONE;
    QPointer<QProgressBar> b = bar;
    QPointer<QLabel> t = text;
    onInterfaceThread(bar, [b, t, value, max, line, composeNothing] {
        if (!b) return;
        if (max < 0) {
            if (value == 0) b->setRange(0, 0);  // busy animation
        } else {
            b->setRange(0, BAR_STEPS);
            b->setValue(max > 0 ? static_cast<int>(static_cast<double>(value) / max * BAR_STEPS) : 0);
        }
        if (t && !composeNothing) t->setText(line);
    });
}

void DownloadProgressListener::setComplete() {
    QPointer<QProgressBar> b = bar;
    onInterfaceThread(bar, [b] {
        if (!b) return;
        b->setRange(0, BAR_STEPS);
        b->setValue(BAR_STEPS);
    });
}

void DownloadProgressListener::reset() {
    QPointer<QProgressBar> b = bar;
    QPointer<QLabel> t = text;
    onInterfaceThread(bar, [b, t] {
        if (b) {
            b->setRange(0, BAR_STEPS);
            b->setValue(0);
        }
        if (t) t->clear();
    });
}

void DownloadProgressListener::setIndeterminate(bool indeterminate) {
    QPointer<QProgressBar> b = bar;
    onInterfaceThread(bar, [b, indeterminate] {
        if (b) b->setRange(0, indeterminate ? 0 : BAR_STEPS);
    });
}
