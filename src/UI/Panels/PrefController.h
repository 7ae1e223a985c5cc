// The preferences window: units, position format, time zone, the terrain's mesh and
// polygon offset, the DEM interpolation and the renderer choices. Every change applies at
// once; Save stores them all, Revert brings back what was stored; closing with changes
// that are not saved asks first.
#pragma once

#include "UI/Platform/PanelObserver.h"

#include <QWidget>

struct DesktopContext;
class Elevation;
class OGLView;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class SVPreferences;
class TimeZoneSetting;

class PrefController : public QWidget {
    Q_OBJECT
  public:
    static constexpr const char* CLOSE_QUESTION = "Do you really want to close preferences without saving?";

    // The context's preferences, time zone and DEM catalogue must be there.
    PrefController(const DesktopContext& context, OGLView* view, QWidget* parent = nullptr);

    // Sets every control from the state in force.
    void refresh();
    void saveDefaults();
    void restoreDefaults();
    bool hasUnsavedModifications() const;

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    QWidget* buildUnits();
    QWidget* buildTimeZone();
    QWidget* buildTerrain();
    void addTerrainDetailRows(QFormLayout* form);
    void addPolygonOffsetRows(QFormLayout* form);
    QWidget* buildRenderer();
    QWidget* buildUpdateCheck();
    void addressEdited();
    // The unit and format lists and the zone list, as the user chose.
    void unitChosen(QComboBox* popup, int index);
    void timeZoneChosen();
    void polygonOffsetChanged(bool defaults);
    void rendererChanged(QObject* sender);
    void changed();

    SVPreferences& prefs;
    TimeZoneSetting& timeZone;
    Elevation& elevation;
    // The units and the terrain shown; let go of if the core ends first.
    PanelObserver core;
    OGLView* view;
    bool refreshing = false;

    QComboBox* altitudePopup;
    QComboBox* distancePopup;
    QComboBox* speedPopup;
    QComboBox* vSpeedPopup;
    QComboBox* positionPopup;
    QRadioButton* tzDefaultRB;
    QRadioButton* tzCustomRB;
    QComboBox* tzList;
    QSpinBox* meshResolution;
    QComboBox* terrainDetail;
    QComboBox* demInterp;
    QCheckBox* poEnable;
    QDoubleSpinBox* poFactor;
    QDoubleSpinBox* poUnits;
    QDoubleSpinBox* poFactorSW;
    QDoubleSpinBox* poUnitsSW;
    QCheckBox* swRenderCB;
    QCheckBox* oglCompatibleSelectionCB;
    QCheckBox* multisampleCB;
    QComboBox* samplesNumberPopup;
    QLabel* restartNote;
    QLineEdit* versionAddress;
    QPushButton* revertB;
    QPushButton* saveB;
};
