// The leg table of the information panel: from where to where, and five measures of the
// leg between the selected and the linked place (between two fixes, from the earlier one).
// A right click on a row chooses another measure for it; the choice is kept in the
// preferences under "LegFields".
#pragma once

#include "Analysis/LegMeasures.h"

#include <QWidget>

class QLabel;
class QTableWidget;
class SVUnits;
class Waypoint;

class LegTable : public QWidget {
    Q_OBJECT
  public:
    explicit LegTable(QWidget* parent = nullptr);

    // Without both places (or without units) the names and values are emptied.
    void showLeg(const Waypoint* selected, const Waypoint* linked, const SVUnits* units);
    const LegMeasures::Rows& rows() const { return fieldsInfo; }
    // Row `row` shows measure `measure` from now on; stored at once.
    void changeField(int row, int measure);

  signals:
    void fieldsChanged();

  private:
    void showMenu(const QPoint& pos);
    void showLabels();

    LegMeasures::Rows fieldsInfo;
    QLabel* fromLabel;
    QLabel* from;
    QLabel* toLabel;
    QLabel* to;
    QTableWidget* table;
};
