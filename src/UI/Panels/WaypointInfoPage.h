// The information panel's page for a selected waypoint: name, comment, description,
// coordinates, symbol and elevation, editable for the ordinary waypoints of a document;
// the date; and the command that deletes the waypoint.
#pragma once

#include <QWidget>

class WaypointIconTable;
class GTGeoCoordinatesView;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class SVDocument;
class SVUnits;
class Waypoint;
class WaypointImpl;

class WaypointInfoPage : public QWidget {
    Q_OBJECT
  public:
    // icons: the pictures offered beside the symbols (may be null).
    explicit WaypointInfoPage(const WaypointIconTable* icons, QWidget* parent = nullptr);

    // Shows the waypoint of the document (the waypoint stays owned by it).
    void showWaypoint(Waypoint* waypoint, SVDocument* document, const QString& documentName, const SVUnits& units);
    Waypoint* shownWaypoint() const { return waypoint; }
    // Lets go of the waypoint before the page is left: it may be gone by the time a field
    // that loses the focus reports its edit.
    void forget();

    // Deletes the shown waypoint from its document, which selects the next one.
    void deleteWaypoint();
    bool canDeleteWaypoint() const;

  private:
    QFormLayout* buildForm();
    void addSymbolAndDateRows(QFormLayout* form);
    QLineEdit* textField(const char* name, void (WaypointImpl::*setter)(const std::string&));
    // Applies an edit to the waypoint and tells the document.
    void edited();
    void positionChanged();
    void elevationChanged();
    void symbolChanged();
    void showCoordinates();

    Waypoint* waypoint = nullptr;
    WaypointImpl* editable = nullptr;
    SVDocument* document = nullptr;
    const SVUnits* units = nullptr;
    const WaypointIconTable* icons;  // may be null
    QLabel* title;
    QLineEdit* name;
    QLineEdit* comment;
    QLineEdit* description;
    GTGeoCoordinatesView* position;
    QComboBox* symbol;
    QLineEdit* elevation;
    QLineEdit* date;
    QWidget* deleteButton;
    bool filling = false;
};
