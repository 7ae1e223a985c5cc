#include "UI/Devices/DownloadPanel.h"
#include "UI/App/SettingsKeys.h"

#include "Devices/DeviceCatalog.h"
#include "Document/SVDocument.h"
#include "SVClasses/UIProvider.h"
#include "Toolkit/TimeConstants.h"
#include "Tracks/Track.h"
#include "UI/Devices/DownloadProgressListener.h"
#include "UI/Documents/DocumentController.h"
#include "UI/Documents/SVNSDocument.h"
#include "Waypoint/Waypoint.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
constexpr int DEFAULT_DEVICE = 2;       // MLR SP24XC
constexpr int DEFAULT_SPEED_INDEX = 2;  // 19200 bit/s
constexpr int DEFAULT_MERGE_TIME = 60;  // [s]
constexpr int MAX_MERGE_TIME = SECONDS_PER_DAY;
}  // namespace

DownloadPanel::DownloadPanel(QWidget* parent) : QDialog(parent) {
    setObjectName("downloadPanel");
    setWindowTitle(tr("Download from GPS"));
    buildControls();
    scanPorts();
}

DownloadPanel::~DownloadPanel() {
    job.cancel();
    if (worker.joinable()) worker.join();
}

void DownloadPanel::buildControls() {
    auto* form = new QFormLayout;
    addConnectionRows(form);
    addFetchRows(form);
    progressBar = new QProgressBar;
    progressBar->setTextVisible(false);
    progressText = new QLabel;
    progressText->setObjectName("progressText");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(progressBar);
    layout->addWidget(progressText);
    layout->addLayout(buildButtons());
    progressL = std::make_unique<DownloadProgressListener>(progressBar, progressText);
    progressL->setProgressType(PROGRESS_RAWVALUE);
    connect(downloadButton, &QPushButton::clicked, this, &DownloadPanel::download);
    connect(stopButton, &QPushButton::clicked, this, &DownloadPanel::cancel);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(mergeBox, &QCheckBox::toggled, mergeTime, &QWidget::setEnabled);
    stopButton->setEnabled(false);
}

// Which instrument, on which port, at which speed.
void DownloadPanel::addConnectionRows(QFormLayout* form) {
    deviceMenu = new QComboBox;
    deviceMenu->setObjectName("deviceMenu");
    for (const DeviceKind& k : DeviceCatalog::kinds()) deviceMenu->addItem(QString::fromUtf8(k.title));
    portMenu = new QComboBox;
    portMenu->setObjectName("portMenu");
    portMenu->setEditable(true);  // any device path may be typed in
    portMenu->setInsertPolicy(QComboBox::NoInsert);
    portMenu->setMinimumContentsLength(24);
    speedMenu = new QComboBox;
    speedMenu->setObjectName("speedMenu");
    for (int s : DeviceCatalog::serialSpeeds()) speedMenu->addItem(QString::number(s));
    form->addRow(tr("Device:"), deviceMenu);
    form->addRow(tr("Port:"), portMenu);
    form->addRow(tr("Speed (bit/s):"), speedMenu);
}

// What to fetch, and which track pieces to join.
void DownloadPanel::addFetchRows(QFormLayout* form) {
    tracksBox = new QCheckBox(tr("Tracks"));
    waypointsBox = new QCheckBox(tr("Waypoints"));
    routesBox = new QCheckBox(tr("Routes"));
    mergeBox = new QCheckBox(tr("Merge track pieces less than"));
    mergeTime = new QSpinBox;
    mergeTime->setRange(0, MAX_MERGE_TIME);
    mergeTime->setSuffix(tr(" s apart"));
    auto* fetch = new QHBoxLayout;
    fetch->addWidget(tracksBox);
    fetch->addWidget(waypointsBox);
    fetch->addWidget(routesBox);
    form->addRow(tr("Fetch:"), fetch);
    auto* merge = new QHBoxLayout;
    merge->addWidget(mergeBox);
    merge->addWidget(mergeTime);
    form->addRow(merge);
}

QHBoxLayout* DownloadPanel::buildButtons() {
    trackCount = new QLabel;
    trackCount->setObjectName("trackCount");
    downloadButton = new QPushButton(tr("Download"));
    stopButton = new QPushButton(tr("Stop"));
    closeButton = new QPushButton(tr("Close"));
    downloadButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(trackCount, 1);
    buttons->addWidget(stopButton);
    buttons->addWidget(closeButton);
    buttons->addWidget(downloadButton);
    return buttons;
}

bool DownloadPanel::scanPorts() {
    serialPorts.clear();
    serialPorts.scan(sysFolder, devFolder);
    // A device path the user typed before (a pseudo-terminal, an rfcomm port) stays offered while it exists.
    const QString remembered = QSettings().value(SettingsKeys::GPS_PORT_NAME).toString();
    if (remembered.startsWith('/')) serialPorts.addTypedDevice(remembered.toStdString());
    const QString current = portMenu->currentText();
    portMenu->clear();
    for (const auto& [name, path] : serialPorts)
        portMenu->addItem(QString::fromStdString(name), QString::fromStdString(path));
    if (!current.isEmpty()) portMenu->setCurrentText(current);
    return !serialPorts.empty();
}

void DownloadPanel::restoreChoices() {
    QSettings prefs;
    deviceMenu->setCurrentIndex(DEFAULT_DEVICE);
    speedMenu->setCurrentIndex(DEFAULT_SPEED_INDEX);
    tracksBox->setChecked(true);
    mergeTime->setValue(DEFAULT_MERGE_TIME);
    if (!prefs.contains(SettingsKeys::GPS_DEVICE_NAME)) return;
    const int device = DeviceCatalog::indexOf(prefs.value(SettingsKeys::GPS_DEVICE_NAME).toString().toStdString());
    if (device >= 0) deviceMenu->setCurrentIndex(device);
    const QString port = prefs.value(SettingsKeys::GPS_PORT_NAME).toString();
    if (!port.isEmpty()) portMenu->setCurrentText(port);
    const int speed = prefs.value(SettingsKeys::GPS_PORT_SPEED, DEFAULT_SPEED_INDEX).toInt();
    if (speed >= 0 && speed < speedMenu->count()) speedMenu->setCurrentIndex(speed);
    mergeBox->setChecked(prefs.value(SettingsKeys::GPS_TRACK_MERGE, false).toBool());
    mergeTime->setValue(prefs.value(SettingsKeys::GPS_TRACK_MERGE_TIME, DEFAULT_MERGE_TIME).toInt());
    tracksBox->setChecked(prefs.value(SettingsKeys::GPS_DOWNLOAD_TRACK, true).toBool());
    waypointsBox->setChecked(prefs.value(SettingsKeys::GPS_DOWNLOAD_WAYPOINTS, false).toBool());
    routesBox->setChecked(prefs.value(SettingsKeys::GPS_DOWNLOAD_ROUTE, false).toBool());
}

void DownloadPanel::saveChoices() const {
    QSettings prefs;
    prefs.setValue(SettingsKeys::GPS_DEVICE_NAME, deviceMenu->currentText());
    prefs.setValue(SettingsKeys::GPS_PORT_NAME, portMenu->currentText());
    prefs.setValue(SettingsKeys::GPS_PORT_SPEED, speedMenu->currentIndex());
    prefs.setValue(SettingsKeys::GPS_TRACK_MERGE, mergeBox->isChecked());
    prefs.setValue(SettingsKeys::GPS_TRACK_MERGE_TIME, mergeTime->value());
    prefs.setValue(SettingsKeys::GPS_DOWNLOAD_TRACK, tracksBox->isChecked());
    prefs.setValue(SettingsKeys::GPS_DOWNLOAD_WAYPOINTS, waypointsBox->isChecked());
    prefs.setValue(SettingsKeys::GPS_DOWNLOAD_ROUTE, routesBox->isChecked());
}

DownloadChoices DownloadPanel::choices() const {
    DownloadChoices c;
    c.device = deviceMenu->currentIndex();
    // A name of the list gives its device file; anything else is taken as a path.
    const std::string port = portMenu->currentText().trimmed().toStdString();
    auto it = serialPorts.find(port);
    c.portPath = it != serialPorts.end() ? it->second : port;
    c.speedIndex = speedMenu->currentIndex();
    c.tracks = tracksBox->isChecked();
    c.waypoints = waypointsBox->isChecked();
    c.routes = routesBox->isChecked();
    c.merge = mergeBox->isChecked();
    c.mergeGap = mergeTime->value();
    return c;
}

void DownloadPanel::setRunning(bool running) {
    downloading = running;
    downloadButton->setEnabled(!running);
    closeButton->setEnabled(!running);
    stopButton->setEnabled(running);
    if (running) {
        mergeBox->setEnabled(false);
        mergeTime->setEnabled(false);
    } else {
        mergeBox->setEnabled(true);
        mergeTime->setEnabled(mergeBox->isChecked());
    }
}

void DownloadPanel::download() {
    saveChoices();
    if (downloading) return;
    if (worker.joinable()) worker.join();
    setRunning(true);
    const DownloadChoices chosen = choices();
    worker = std::thread([this, chosen] {
        std::optional<DeviceDownload::Failure> failure = job.run(chosen, progressL.get());
        QMetaObject::invokeMethod(
            this, [this, failure] { finishDownload(failure); }, Qt::QueuedConnection);
    });
}

void DownloadPanel::finishDownload(const std::optional<DeviceDownload::Failure>& failure) {
    if (worker.joinable()) worker.join();
    trackCount->setText(QString::fromStdString(DeviceDownload::trackCountText(job.trackCount())));
    // A stopped download is no failure, but what it gives may be only part of the flight.
    if (stopRequested && !failure) progressText->setText(tr(STOPPED_TEXT));
    stopRequested = false;
    if (failure) {
        QMessageBox box(QMessageBox::Warning, windowTitle(), QString::fromStdString(failure->message), QMessageBox::Ok,
                        this);
        box.setInformativeText(QString::fromStdString(failure->detail));
        box.exec();
    }
    setRunning(false);
    emit downloadFinished();
}

void DownloadPanel::cancel() {
    if (!downloading) return;
    stopRequested = true;
    job.cancel();
}

void DownloadPanel::done(int result) {
    if (downloading) return;
    saveChoices();
    setRunning(false);
    trackCount->clear();
    progressL->reset();
    QDialog::done(result);
}

void DownloadPanel::closeEvent(QCloseEvent* e) {
    if (downloading) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

SVNSDocument* DownloadPanel::runModal(DocumentController* documents) {
    if (!scanPorts()) {
        UIProvider::get().displayError(NO_PORT_MESSAGE, NO_PORT_DETAIL);
        return nullptr;
    }
    if (!loaded) {
        restoreChoices();
        loaded = true;
    }
    setRunning(false);
    trackCount->clear();
    progressL->reset();
    exec();
    std::vector<Track*> tracks = takeTracks();
    std::vector<Waypoint*> waypoints = takeWaypoints();
    if (tracks.empty() && waypoints.empty()) return nullptr;
    if (!documents) {
        for (Track* t : tracks) delete t;
        for (Waypoint* w : waypoints) delete w;
        return nullptr;
    }
    SVNSDocument* doc = documents->newDocument();
    SVDocument* core = doc->coreDocument();
    for (Track* t : tracks) core->addTrack(t);
    for (std::size_t i = 0; i < waypoints.size(); ++i) core->addWaypoint(waypoints[i], i + 1 == waypoints.size());
    core->loadingFinished();
    doc->setEdited(true);  // nothing of it is on disk yet
    return doc;
}
