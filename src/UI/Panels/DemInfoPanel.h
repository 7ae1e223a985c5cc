// The DEM information window: the DEMs of the catalogue, and for the chosen one its shaded
// picture (in the terrain's colours), its north-west corner in the user's position format,
// its width and height and its grid step in degrees.
#pragma once

#include "UI/Platform/PanelObserver.h"

#include <QWidget>

struct DesktopContext;
class Elevation;
class QLabel;
class QListWidget;

class DemInfoPanel : public QWidget {
    Q_OBJECT
  public:
    // The alert of the DEM command when the catalogue is empty.
    static QString noDemTitle();

    // The context's DEM catalogue must be there.
    explicit DemInfoPanel(const DesktopContext& context, QWidget* parent = nullptr);
    ~DemInfoPanel() override;

    // Lists the catalogue again (the first entry chosen) and shows the chosen DEM.
    void reload();
    QListWidget* list() const { return dems; }

  private:
    void showChosen();

    struct CatalogueObserver;
    Elevation& elevation;
    std::unique_ptr<CatalogueObserver> catalogue;
    PanelObserver unitsObserver;
    // The terrain's colours; let go of if the view manager ends first.
    PanelObserver viewManager;
    QListWidget* dems;
    QLabel* picture;
    QLabel* corner;
    QLabel* extent;
    QLabel* grid;
};
