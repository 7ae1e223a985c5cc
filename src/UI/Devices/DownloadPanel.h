// GPS > Download: the panel that fetches tracks and waypoints from an instrument on a
// serial line. The user picks the device, the port (a discovered one, or any device
// path typed in: a Bluetooth rfcomm port, a pseudo-terminal), the speed and what to
// fetch; Download runs the download on a worker thread with its progress, Stop
// interrupts it, and what arrived is opened as a new document once the panel closes.
// The choices are kept in the user's preferences.
#pragma once

#include "Devices/DeviceDownload.h"
#include "Devices/SerialPortList.h"

#include <QDialog>

#include <memory>
#include <thread>
#include <vector>

class DocumentController;
class DownloadProgressListener;
class QHBoxLayout;
class QFormLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class SVNSDocument;

class DownloadPanel : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* NO_PORT_MESSAGE = "Skyvell could not detect any serial port";
    static constexpr const char* NO_PORT_DETAIL =
        "Make sure your serial port adapter is properly plugged in and with drivers installed then try again";

    static constexpr const char* STOPPED_TEXT = "Stopped: the download is incomplete; what arrived is kept";

    explicit DownloadPanel(QWidget* parent = nullptr);
    ~DownloadPanel() override;

    // The menu command: scans the ports (the error above and nothing more when there is
    // none), shows the panel modally, then opens what was fetched as a new document
    // (null when nothing was fetched).
    SVNSDocument* runModal(DocumentController* documents);

    // Scans the ports again and fills the port menu; false when there is none.
    bool scanPorts();
    // Where ports are looked for (/sys/class/tty and /dev by default).
    void setPortFolders(const std::string& sysClassTty, const std::string& devDir) {
        sysFolder = sysClassTty;
        devFolder = devDir;
    }
    void download();
    void cancel();
    bool isDownloading() const { return downloading; }

    const SerialPortList& ports() const { return serialPorts; }
    // The results of the last download, handed over.
    std::vector<Track*> takeTracks() { return job.takeTracks(); }
    std::vector<Waypoint*> takeWaypoints() { return job.takeWaypoints(); }

  signals:
    void downloadFinished();

  protected:
    void done(int result) override;  // closing is ignored while a download runs
    void closeEvent(QCloseEvent* e) override;

  private:
    void buildControls();
    void addConnectionRows(QFormLayout* form);
    void addFetchRows(QFormLayout* form);
    QHBoxLayout* buildButtons();
    void restoreChoices();
    void saveChoices() const;
    DownloadChoices choices() const;
    void finishDownload(const std::optional<DeviceDownload::Failure>& failure);
    void setRunning(bool running);

    SerialPortList serialPorts;
    std::string sysFolder = "/sys/class/tty";
    std::string devFolder = "/dev";
    DeviceDownload job;
    std::thread worker;
    bool downloading = false;
    bool stopRequested = false;
    bool loaded = false;
    std::unique_ptr<DownloadProgressListener> progressL;

    QComboBox* deviceMenu;
    QComboBox* portMenu;
    QComboBox* speedMenu;
    QCheckBox* tracksBox;
    QCheckBox* waypointsBox;
    QCheckBox* routesBox;
    QCheckBox* mergeBox;
    QSpinBox* mergeTime;
    QProgressBar* progressBar;
    QLabel* progressText;
    QLabel* trackCount;
    QPushButton* downloadButton;
    QPushButton* stopButton;
    QPushButton* closeButton;
};
