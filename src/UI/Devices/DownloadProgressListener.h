// The download panel's progress display, fed from the download worker's thread: every
// report is handed to the interface thread (queued), where it moves the bar and sets
// the text. A position 0 with an unknown total starts the bar's busy animation.
#pragma once

#include "SVClasses/ProgressListener.h"

#include <QPointer>

class QLabel;
class QProgressBar;

class DownloadProgressListener : public ProgressListener {
  public:
    DownloadProgressListener(QProgressBar* bar, QLabel* text) : bar(bar), text(text) {}

    void setPosition(int value, int max, const char* text) override;
    void setComplete() override;
    void reset() override;
    void setProgressType(ProgressIndication type) override { indication = type; }
    void setIndeterminate(bool indeterminate) override;

  private:
    QPointer<QProgressBar> bar;
    QPointer<QLabel> text;
    std::atomic<ProgressIndication> indication{PROGRESS_NONE};
};
