// The settings sub-panel of one map download service: its server address (kept in the
// settings file), type, centre, area, image size, scales and file name, the buttons that
// fill them from the displayed area or the largest texture, and the download itself with
// its progress bar and Cancel button.
#pragma once

#include "UI/Maps/MapServiceFields.h"
#include "UI/Platform/PanelObserver.h"

#include <QWidget>

#include <memory>

class GTLinearUnit;
class GTProperties;
class MapDownloader;
class MapsDownload;
class OGLView;
class GTGeoCoordinatesView;
class QCheckBox;
class QFormLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class SVUnits;
class SVViewManager;

class MapDownloadSettingsController : public QWidget {
    Q_OBJECT
  public:
    // prefs: the settings file (server addresses); tileCache: the folder of cached tiles.
    MapDownloadSettingsController(const MapServiceFields& fields, GTProperties* prefs, const QString& tileCache,
                                  SVViewManager* viewManager, SVUnits* units, OGLView* view, QWidget* parent = nullptr);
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
    // The form, section by section.
    void addServerRows(QFormLayout* form);
    void addAreaRows(QFormLayout* form);
    void addTileRows(QFormLayout* form);
    void addSizeRows(QFormLayout* form);
    void addDownloadRows(QFormLayout* form);
    void connectFields();
    void connectDownloader();
    // The user's distance unit for the area (null: metres).
    const GTLinearUnit* distanceUnit() const;
    void addressChanged();
    void areaEdited();
    void updateState();

    MapServiceFields fields;
    MapsDownload& svc;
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
    QPushButton* maxButton;
    QPushButton* bestButton;
    QPushButton* displayedArea;
    QPushButton* downloadButton;
    QPushButton* cancelButton;
    QProgressBar* bar;
    QLabel* status;
};
