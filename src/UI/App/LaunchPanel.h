// The small window shown while the application starts: the version text,
// a progress bar and the current start-up step.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

class LaunchPanel : public QWidget {
    Q_OBJECT
  public:
    explicit LaunchPanel(const QString& versionText, QWidget* parent = nullptr);

    // value/max; max < 0 is an unknown total (value 0 starts the busy animation).
    // A null text keeps the previous status line.
    void setProgress(int value, int max, const QString* text);
    void setComplete();
    void resetProgress();
    void setIndeterminate(bool indeterminate);

    int progressValue() const;
    QString statusText() const;

    // Centres the panel on the primary screen, shows it in front and lets it paint.
    void showCentred();

  private:
    QProgressBar* bar;
    QLabel* status;
};
