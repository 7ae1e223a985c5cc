/*
 * Builds the track page from a bold title, the editable descriptive texts, the flight figures, the
 * fix box and the route table, and fills them from a Track through showTrack and showPoint. User
 * edits leave as signals: the line fields on editingFinished, the comment on focus-out through the
 * event filter, the point number on valueChanged. The filling flag is raised for the whole of both
 * show methods, so texts and values set by the code are not reported back as edits. A field the
 * user is typing in keeps its text when the track is shown again.
 */
#include "UI/Panels/TrackInfoPage.h"

#include "Analysis/FixReadout.h"
#include "Analysis/FlightSummary.h"
#include "Analysis/ReadoutText.h"
#include "Analysis/RouteLegs.h"
#include "SVClasses/SVUnits.h"
#include "Tracks/Track.h"
#include "UI/Platform/DisplayTime.h"
#include "UI/Widgets/PointNumberBox.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include <limits>

namespace {
// The digits argument passed to every unit format in showTrack.
constexpr int DIGITS = 5;
// Height of the comment box, in text lines.
constexpr int COMMENT_LINES = 3;
// ROUTE_COLUMNS, the last enumerator, is the column count (4) and sizes the cell array in
// showTrack, so a new column must come before it.
enum RouteColumn { NameColumn, TotalColumn, LegColumn, CourseColumn, ROUTE_COLUMNS };

QString text(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

TrackInfoPage::TrackInfoPage(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    title = new QLabel(this);
    title->setObjectName("trackTitle");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    layout->addLayout(buildTexts());
    layout->addWidget(buildFlightFigures());
    layout->addWidget(buildFixBox());
    layout->addWidget(buildRouteTable());
    layout->addStretch(1);
}

// The log's descriptive texts, editable.
QFormLayout* TrackInfoPage::buildTexts() {
    auto* texts = new QFormLayout;
    texts->addRow(tr("Pilot:"), infoField(PilotField, "pilotField"));
    texts->addRow(tr("Glider type:"), infoField(GliderTypeField, "gliderTypeField"));
    texts->addRow(tr("Competition ID:"), infoField(CompetitionIdField, "competitionIdField"));
    comment = new QPlainTextEdit(this);
    comment->setObjectName("commentField");
    // Three lines plus 12 pixels of frame and margin: with a line spacing of 16 the box is 60
    // pixels high.
    comment->setFixedHeight(comment->fontMetrics().lineSpacing() * COMMENT_LINES + 12);
    // Lets eventFilter see the comment's focus-out, which is when its text is taken.
    comment->installEventFilter(this);
    texts->addRow(tr("Comment:"), comment);
    return texts;
}

QGroupBox* TrackInfoPage::buildFlightFigures() {
    auto* flight = new QGroupBox(tr("Flight"), this);
    auto* figures = new QFormLayout(flight);
    figures->addRow(tr("Date:"), date = value("flightDate"));
    figures->addRow(tr("Duration:"), duration = value("flightDuration"));
    figures->addRow(tr("Length:"), length = value("flightLength"));
    figures->addRow(tr("Lowest:"), lowest = value("flightLowest"));
    figures->addRow(tr("Highest:"), highest = value("flightHighest"));
    figures->addRow(tr("Climb:"), climb = value("flightClimb"));
    figures->addRow(tr("Descent:"), descent = value("flightDescent"));
    figures->addRow(tr("Average speed:"), averageSpeed = value("flightAverageSpeed"));
    return flight;
}

// The fix under the point number, with its values.
QGroupBox* TrackInfoPage::buildFixBox() {
    auto* fix = new QGroupBox(tr("Fix"), this);
    auto* fixForm = new QFormLayout(fix);
    auto* stepper = new QHBoxLayout;
    pointBox = new PointNumberBox(this);
    pointBox->setObjectName("pointField");
    pointCount = new QLabel(this);
    pointCount->setObjectName("pointCount");
    stepper->addWidget(pointBox, 1);
    stepper->addWidget(pointCount);
    fixForm->addRow(tr("Point:"), stepper);
    fixForm->addRow(tr("Time:"), time = value("fixTime"));
    fixForm->addRow(tr("Altitude:"), altitude = value("fixAltitude"));
    fixForm->addRow(tr("Position:"), position = value("fixPosition"));
    // Rates from this fix to the next, unlike the graph's averages over a window.
    fixForm->addRow(tr("Vertical speed (to next fix):"), verticalSpeed = value("fixVerticalSpeed"));
    fixForm->addRow(tr("Speed (to next fix):"), speed = value("fixSpeed"));
    connect(pointBox, &QSpinBox::valueChanged, this, [this](int v) {
        // setValue and setRange in showPoint also emit valueChanged; filling keeps those from
        // being reported as a choice.
        if (!filling) emit pointChosen(static_cast<unsigned>(v));
    });

    return fix;
}

// The declared task: each turnpoint with the distance to it.
QTableWidget* TrackInfoPage::buildRouteTable() {
    route = new QTableWidget(0, ROUTE_COLUMNS, this);
    route->setObjectName("routeTable");
    route->setHorizontalHeaderLabels({tr("Turnpoint"), tr("Total"), tr("Leg"), tr("Course")});
    route->verticalHeader()->hide();
    route->setEditTriggers(QAbstractItemView::NoEditTriggers);
    route->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    route->horizontalHeader()->setStretchLastSection(true);
    return route;
}

QLabel* TrackInfoPage::value(const char* name) {
    auto* label = new QLabel(this);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A new text does not move the form around (the values change on every replay tick).
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return label;
}

QLineEdit* TrackInfoPage::infoField(int field, const char* name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    // Registered by index so showTrack and the lambda below reach the field; field must be 0, 1 or
    // 2.
    fields[field] = edit;
    connect(edit, &QLineEdit::editingFinished, this, [this, field] {
        // isModified is set only by user typing; clearing it keeps a second editingFinished
        // (Return, then leaving the field) from emitting the same text twice.
        if (!filling && fields[field]->isModified()) {
            fields[field]->setModified(false);
            emit infoEdited(field, fields[field]->text());
        }
    });
    return edit;
}

bool TrackInfoPage::eventFilter(QObject* watched, QEvent* event) {
    // The comment is taken when the field is left, as a line field takes its text.
    if (watched == comment && event->type() == QEvent::FocusOut && !filling && comment->document()->isModified()) {
        // Cleared so a later focus-out without new typing sends nothing.
        comment->document()->setModified(false);
        emit commentEdited(comment->toPlainText());
    }
    // The event is always passed on, so the comment still handles its own focus change.
    return QWidget::eventFilter(watched, event);
}

void TrackInfoPage::showTrack(const Track& track, const QString& documentName, const FlightSummary& summary,
                              const SVUnits& units) {
    filling = true;
    title->setText(tr("Track (%1)").arg(documentName));
    const std::string* texts[3] = {&track.getPilot(), &track.getType(), &track.getIdent()};
    for (int i = 0; i < 3; ++i)
        if (!fields[i]->hasFocus() || !fields[i]->isModified()) fields[i]->setText(text(*texts[i]));
    if (!comment->hasFocus() || !comment->document()->isModified()) {
        comment->setPlainText(text(track.getComment()));
        // Cleared so the refilled text is not taken for the user's at the next focus-out.
        comment->document()->setModified(false);
    }
    const GTLinearUnit& alt = units.getAltitudeUnit();
    // An empty track shows no date rather than reading a first fix it does not have.
    date->setText(track.empty() ? QString() : DisplayTime::date(track.front()->getTime()));
    duration->setText(text(readout::duration(summary.duration)));
    length->setText(text(units.getDistanceUnit().format(summary.length, DIGITS)));
    lowest->setText(text(alt.format(summary.lowestAltitude, DIGITS)));
    highest->setText(text(alt.format(summary.highestAltitude, DIGITS)));
    climb->setText(text(alt.format(summary.climb, DIGITS)));
    descent->setText(text(alt.format(summary.descent, DIGITS)));
    // The length divided by the duration, formatted in the speed unit.
    averageSpeed->setText(text(readout::quotient(summary.length, summary.duration, units.getSpeedUnit(), DIGITS)));

    // The table is rebuilt on each call, one row per leg; setItem gives each new item to the
    // table.
    const std::vector<RouteLeg> legs = RouteLeg::of(track.getTurnpoints(), units);
    route->setRowCount(static_cast<int>(legs.size()));
    for (int r = 0; r < static_cast<int>(legs.size()); ++r) {
        const RouteLeg& leg = legs[static_cast<std::size_t>(r)];
        const std::string* cells[ROUTE_COLUMNS] = {&leg.name, &leg.total, &leg.legDistance, &leg.legCourse};
        for (int c = 0; c < ROUTE_COLUMNS; ++c) route->setItem(r, c, new QTableWidgetItem(text(*cells[c])));
    }
    // Hidden when the track has no turnpoints.
    route->setVisible(!legs.empty());
    filling = false;
}

void TrackInfoPage::showPoint(const Track& track, unsigned point, const SVUnits& units) {
    filling = true;
    // Capped at the largest int, since the spin box works in int.
    const int count = static_cast<int>(std::min<std::size_t>(track.size(), std::numeric_limits<int>::max()));
    // During a replay this runs for every fix: only what changed is touched.
    if (pointBox->maximum() != count) {
        pointBox->setEnabled(count > 0);
        // 250 fixes give the range 1 to 250 and "of 250"; an empty track gives 0 to 0 with the box
        // disabled.
        pointBox->setRange(count > 0 ? 1 : 0, count);
        pointCount->setText(tr("of %1").arg(count));
    }
    // Point 0, or a number past the end, leaves no fix to read.
    if (point >= 1 && point <= track.size()) {
        if (pointBox->value() != static_cast<int>(point)) pointBox->setValue(static_cast<int>(point));
        // The page counts from 1 and the track from 0: point 1 reads index 0.
        const FixReadout r = FixReadout::of(track, point - 1, units);
        time->setText(DisplayTime::time(r.time));
        altitude->setText(text(r.altitude));
        position->setText(text(r.position));
        verticalSpeed->setText(text(r.verticalSpeed));
        speed->setText(text(r.speed));
    } else {
        // No fix there (an empty track, or a selection past the end).
        for (QLabel* l : {time, altitude, position, verticalSpeed, speed}) l->clear();
    }
    filling = false;
}
