// The settings sub-panel of one map download service: its server address (kept in the
// settings file), type, centre, area, image size, scales and file name, the buttons that
// fill them from the displayed area or the largest texture, and the download itself with
// its progress bar and Cancel button.
#pragma once

#include "UI/Platform/PanelObserver.h"

#include <QWidget>

#include <memory>

class GTProperties;
class MapDownloader;
class MapsDownload;
class OGLView;
class GTGeoCoordinatesView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class SVViewManager;

class MapDownloadSettingsController : public QWidget {
    Q_OBJECT
  public:
    // addressKey: the settings key of the server address; defaultAddress its default.
    MapDownloadSettingsController(MapsDownload& service, GTProperties* prefs, const QString& addressKey,
                                  const QString& tileCache, SVViewManager* viewManager, OGLView* view,
                                  QWidget* parent = nullptr);
    ~MapDownloadSettingsController() override;

    MapsDownload& service() { return svc; }
    MapDownloader* downloader() const { return loader.get(); }

    // Shows the service's values in the fields.
    void refresh();
    void setServerAddress(const QString& address);
    // Centre and extents from the view manager's displayed area (enlarged by 2 %).
    void useDisplayedArea();
    void bestSize();
    void startDownload();
    void cancelDownload();

  signals:
    // A map was downloaded; its side file.
    void downloaded(const QString& sideFile);

  private:
    void addressChanged();
    void areaEdited();
    void updateState();

    MapsDownload& svc;
    // The displayed area enables "Use displayed area"; the units redraw the area fields.
    std::unique_ptr<PanelObserver> observer;
    GTProperties* properties;
    QString key;
    SVViewManager* manager;
    OGLView* glView;
    std::unique_ptr<MapDownloader> loader;
    QLineEdit* address;
    QLabel* addressNote;
    QComboBox* type;
    GTGeoCoordinatesView* centre;
    QLineEdit* areaWidth;
    QLineEdit* areaHeight;
    QCheckBox* inDegrees;
    QLabel* areaUnit;
    QSpinBox* pixelWidth;
    QSpinBox* pixelHeight;
    QSpinBox* zoom = nullptr;
    QSpinBox* tileLimit = nullptr;
    QLineEdit* layer = nullptr;
    QLabel* scaleText;
    QLineEdit* fileName;
    QPushButton* displayedArea;
    QPushButton* downloadButton;
    QPushButton* cancelButton;
    QProgressBar* bar;
    QLabel* status;
};
