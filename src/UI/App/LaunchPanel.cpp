#include "UI/App/LaunchPanel.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr int PANEL_WIDTH = 420;
constexpr int PANEL_HEIGHT = 140;
}  // namespace

LaunchPanel::LaunchPanel(const QString& versionText, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::WindowStaysOnTopHint), bar(new QProgressBar(this)),
      status(new QLabel(this)) {
    setObjectName("launchPanel");
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("<h2>Skyvell</h2>"), this);
    title->setAlignment(Qt::AlignCenter);
    auto* version = new QLabel(versionText, this);
    version->setAlignment(Qt::AlignCenter);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    layout->addWidget(title);
    layout->addWidget(version);
    layout->addWidget(bar);
    layout->addWidget(status);
    setFixedSize(PANEL_WIDTH, PANEL_HEIGHT);
}

void LaunchPanel::setProgress(int value, int max, const QString* text) {
    if (max < 0) {
        if (value == 0) bar->setRange(0, 0);
    } else {
        bar->setRange(0, max);
        bar->setValue(value);
    }
    if (text) status->setText(*text);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void LaunchPanel::setComplete() {
    int max = bar->maximum() > 0 ? bar->maximum() : 100;
    bar->setRange(0, max);
    bar->setValue(max);
}

void LaunchPanel::resetProgress() {
    bar->setRange(0, 100);
    bar->setValue(0);
    status->clear();
}

void LaunchPanel::setIndeterminate(bool indeterminate) {
    if (indeterminate)
        bar->setRange(0, 0);
    else if (bar->maximum() == 0)
        bar->setRange(0, 100);
}

int LaunchPanel::progressValue() const { return bar->value(); }

QString LaunchPanel::statusText() const { return status->text(); }

void LaunchPanel::showCentred() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = screen->availableGeometry();
        move(r.center() - rect().center());
    }
    show();
    raise();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
