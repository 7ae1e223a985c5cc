// The DEM information window: the DEMs of the catalogue, and for the chosen one its shaded
// picture (in the terrain's colours), its north-west corner in the user's position format,
// its width and height and its grid step in degrees.
#pragma once

#include "UI/Platform/PanelObserver.h"

#include <QWidget>

class QLabel;
class QListWidget;

class DemInfoPanel : public QWidget {
    Q_OBJECT
  public:
    // The alert of the DEM command when the catalogue is empty.
    static QString noDemTitle();

    explicit DemInfoPanel(QWidget* parent = nullptr);
    ~DemInfoPanel() override;

    // Lists the catalogue again (the first entry chosen) and shows the chosen DEM.
    void reload();
    QListWidget* list() const { return dems; }

  private:
    void showChosen();

    struct CatalogueObserver;
    std::unique_ptr<CatalogueObserver> catalogue;
    PanelObserver unitsObserver;
    QListWidget* dems;
    QLabel* picture;
    QLabel* corner;
    QLabel* extent;
    QLabel* grid;
};
