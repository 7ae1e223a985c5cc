// The information panel's page for a selected track: its descriptive texts (editable),
// the whole-flight figures, the fix under the point number with its values, and the task.
#pragma once

#include <QWidget>

class FlightSummary;
class PointNumberBox;
class QGroupBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class SVUnits;
class Track;

class TrackInfoPage : public QWidget {
    Q_OBJECT
  public:
    // The descriptive fields of the form, by index.
    enum InfoField { PilotField = 0, GliderTypeField = 1, CompetitionIdField = 2 };

    explicit TrackInfoPage(QWidget* parent = nullptr);

    // The texts, the flight's figures and the task (when the track or the units change).
    void showTrack(const Track& track, const QString& documentName, const FlightSummary& summary, const SVUnits& units);
    // Fix number `point`, counted from 1; beyond the end the values stay empty.
    void showPoint(const Track& track, unsigned point, const SVUnits& units);

  signals:
    void infoEdited(int field, const QString& text);
    void commentEdited(const QString& text);
    // The user chose fix number `point` (from 1).
    void pointChosen(unsigned point);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QFormLayout* buildTexts();
    QGroupBox* buildFlightFigures();
    QGroupBox* buildFixBox();
    QTableWidget* buildRouteTable();
    QLabel* value(const char* name);
    QLineEdit* infoField(int field, const char* name);

    QLabel* title;
    QLineEdit* fields[3];
    QPlainTextEdit* comment;
    QLabel* date;
    QLabel* duration;
    QLabel* length;
    QLabel* lowest;
    QLabel* highest;
    QLabel* climb;
    QLabel* descent;
    QLabel* averageSpeed;
    PointNumberBox* pointBox;
    QLabel* pointCount;
    QLabel* time;
    QLabel* altitude;
    QLabel* position;
    QLabel* verticalSpeed;
    QLabel* speed;
    QTableWidget* route;
    bool filling = false;  // the page is being filled: no edits to report
};
