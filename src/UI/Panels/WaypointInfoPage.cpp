/*
 * Shows one waypoint in editable fields and writes each user edit back to it. showWaypoint fills
 * every field with filling set, so the signals that this raises write nothing back. Each field's
 * handler then changes the waypoint through editable and calls edited() to tell the document. When
 * the waypoint is not a WaypointImpl, editable stays null, the fields are disabled and every
 * handler returns early. forget() and deleteWaypoint() clear the pointers before the waypoint
 * goes, so an edit reported later finds nothing to change.
 */
#include "UI/Panels/WaypointInfoPage.h"

#include "Document/SVDocument.h"
#include "SVClasses/Log.h"
#include "SVClasses/SVUnits.h"
#include "UI/Platform/DisplayTime.h"
#include "UI/Platform/WaypointIconTable.h"
#include "UI/Widgets/GTGeoCoordinatesView.h"
#include "UI/Widgets/PositionField.h"
#include "Waypoint/Waypoint.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

constexpr int DIGITS = 5;
constexpr double MAX_LATITUDE = 90.0;
constexpr double MAX_LONGITUDE = 180.0;

QString text(const std::string& s) { return QString::fromStdString(s); }

// Logs as "<what> failure on <field>:<typed>", for example "Validate failure on elevation:abc".
void logFailure(const char* what, const QString& field, const QString& typed) {
    warning(QString("%1 failure on %2:%3").arg(what, field, typed).toUtf8().constData());
}

// The number at the start of a typed elevation ("1250", "4100 ft", "1250,5"), read with
// a decimal point whatever the desktop's locale; false when there is none.
bool leadingNumber(const QString& typed, double& value) {
    // Takes only the leading number, so a unit after it is ignored: "4100 ft" gives 4100, "1250,5"
    // becomes "1250.5" and gives 1250.5, "1e3 m" gives 1000. A result that is not finite, such as
    // "1e999", is refused.
    static const QRegularExpression number(R"(^[-+]?(\d+([.,]\d*)?|[.,]\d+)([eE][-+]?\d+)?)");
    const QRegularExpressionMatch m = number.match(typed.trimmed());
    if (!m.hasMatch()) return false;
    bool ok = false;
    value = QLocale::c().toDouble(m.captured(0).replace(',', '.'), &ok);
    return ok && std::isfinite(value);
}

// Two NaNs count as equal, so an unset coordinate that stays unset is not a move.
bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

WaypointInfoPage::WaypointInfoPage(const WaypointIconTable* iconTable, QWidget* parent)
    : QWidget(parent), icons(iconTable) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    title = new QLabel(this);
    title->setObjectName("waypointTitle");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);

    layout->addLayout(buildForm());

    auto* del = new QPushButton(tr("Delete Waypoint"), this);
    del->setObjectName("deleteWaypointButton");
    connect(del, &QPushButton::clicked, this, &WaypointInfoPage::deleteWaypoint);
    deleteButton = del;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(del);
    layout->addLayout(buttons);
    // The stretch pushes the form and button to the top of the page.
    layout->addStretch(1);
}

// Name, texts and position, editable.
QFormLayout* WaypointInfoPage::buildForm() {
    auto* form = new QFormLayout;
    form->addRow(tr("Name:"), name = textField("waypointName", &WaypointImpl::setName));
    form->addRow(tr("Comment:"), comment = textField("waypointComment", &WaypointImpl::setComment));
    form->addRow(tr("Description:"), description = textField("waypointDescription", &WaypointImpl::setDescription));
    // One above the other, so that the panel keeps its width.
    position = new GTGeoCoordinatesView(this, Qt::Vertical);
    position->latitudeField()->setObjectName("waypointLatitude");
    position->longitudeField()->setObjectName("waypointLongitude");
    // Coordinates written by showWaypoint or showCoordinates while filling is set are not taken as
    // an edit.
    connect(position, &GTGeoCoordinatesView::positionChanged, this, [this] {
        if (!filling) positionChanged();
    });
    form->addRow(tr("Position:"), position);
    addSymbolAndDateRows(form);
    return form;
}

void WaypointInfoPage::addSymbolAndDateRows(QFormLayout* form) {
    symbol = new QComboBox(this);
    symbol->setObjectName("waypointSymbol");
    symbol->setEditable(true);
    // A typed symbol is not added to the list; symbolChanged reads it from the current text.
    symbol->setInsertPolicy(QComboBox::NoInsert);
    connect(symbol, &QComboBox::textActivated, this, [this] { symbolChanged(); });
    // Both a pick from the list and a typed symbol end up in symbolChanged, which ignores a repeat
    // of the current symbol.
    connect(symbol->lineEdit(), &QLineEdit::editingFinished, this, [this] { symbolChanged(); });
    form->addRow(tr("Symbol:"), symbol);
    elevation = new QLineEdit(this);
    elevation->setObjectName("waypointElevation");
    connect(elevation, &QLineEdit::editingFinished, this, [this] { elevationChanged(); });
    form->addRow(tr("Elevation:"), elevation);
    date = new QLineEdit(this);
    date->setObjectName("waypointDate");
    connect(date, &QLineEdit::editingFinished, this, [this] {
        if (filling || !date->isModified()) return;
        // Waypoint times are kept as read; the field only reports what was typed.
        debug(QString("Date set to %1").arg(date->text()).toUtf8().constData());
        date->setModified(false);
        // Writes back the waypoint's own time and clears the field when the time is 0, so the
        // typed text never stays.
        date->setText(waypoint && waypoint->getTime() != 0 ? DisplayTime::dateTime(waypoint->getTime()) : QString());
    });
    form->addRow(tr("Date:"), date);
}

QLineEdit* WaypointInfoPage::textField(const char* objectName, void (WaypointImpl::*setter)(const std::string&)) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, setter] {
        // isModified is false when the field only lost the focus or was filled by setText, so the
        // document is not marked as changed in those cases.
        if (filling || !editable || !edit->isModified()) return;
        edit->setModified(false);
        (editable->*setter)(edit->text().toStdString());
        edited();
    });
    return edit;
}

void WaypointInfoPage::showCoordinates() {
    const GTCoordinates& pos = waypoint->getPosition();
    position->setLatitude(pos.lat);
    position->setLongitude(pos.lon);
}

void WaypointInfoPage::showWaypoint(Waypoint* w, SVDocument* doc, const QString& documentName, const SVUnits& u) {
    filling = true;
    waypoint = w;
    // Null for any other kind of waypoint: it is then shown read-only.
    editable = dynamic_cast<WaypointImpl*>(w);
    document = doc;
    units = &u;
    title->setText(tr("Waypoint (%1)").arg(documentName));
    name->setText(text(w->getName()));
    comment->setText(text(w->getComment()));
    description->setText(text(w->getDescription()));
    showCoordinates();
    // The symbols the document's waypoints use and those with an icon, to pick from; any
    // other can be typed.
    QStringList offered;
    // The document's symbols come before the icon table's. Duplicates are dropped without regard
    // to case, and the first spelling is kept.
    if (doc)
        for (const Waypoint* other : doc->getWaypointList()) offered << text(other->getSymbol());
    if (icons) offered << icons->symbols();
    QSet<QString> seen;
    symbol->clear();
    for (const QString& s : offered)
        if (!s.isEmpty() && !seen.contains(s.toLower())) {
            seen.insert(s.toLower());
            const QImage icon = icons ? icons->icon(s) : QImage();
            symbol->addItem(icon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(icon)), s);
        }
    // The item of the waypoint's symbol, so that its icon shows; another symbol as text.
    const int chosen = symbol->findText(text(w->getSymbol()), Qt::MatchFixedString);
    // An index of -1 clears the selection before a symbol that is not in the list is typed in as
    // text.
    symbol->setCurrentIndex(chosen);
    if (chosen < 0) symbol->setCurrentText(text(w->getSymbol()));
    const double alt = w->getPosition().alt;
    elevation->setText(std::isnan(alt) ? QString() : text(u.getAltitudeUnit().format(alt, DIGITS)));
    date->setText(w->getTime() != 0 ? DisplayTime::dateTime(w->getTime()) : QString());
    // The date is never enabled, since its edits are discarded.
    for (QWidget* f : std::initializer_list<QWidget*>{name, comment, description, position, symbol, elevation})
        f->setEnabled(editable != nullptr);
    // Deleting needs only a document, so a read-only waypoint can still be deleted.
    deleteButton->setEnabled(canDeleteWaypoint());
    filling = false;
}

void WaypointInfoPage::forget() {
    waypoint = nullptr;
    editable = nullptr;
    document = nullptr;
}

void WaypointInfoPage::edited() {
    // Does nothing once forget() has run.
    if (document && waypoint) document->waypointModified(waypoint);
}

void WaypointInfoPage::positionChanged() {
    if (!editable) return;
    const GTCoordinates old = editable->getPosition();
    const double lat = position->latitude();
    const double lon = position->longitude();
    GTCoordinates pos = old;
    // A value outside the globe keeps the old one; -180 is written as 180.
    if (std::isnan(lat) || std::fabs(lat) <= MAX_LATITUDE) pos.lat = lat;
    if (std::isnan(lon) || (lon > -MAX_LONGITUDE && lon <= MAX_LONGITUDE)) pos.lon = lon;
    const bool moved = !same(pos.lat, old.lat) || !same(pos.lon, old.lon);
    if (moved) editable->setCoordinates(pos);
    // Rewrites both fields from the waypoint, so a refused value disappears; filling keeps this
    // from calling positionChanged again.
    filling = true;
    showCoordinates();
    filling = false;
    if (moved) edited();
}

void WaypointInfoPage::elevationChanged() {
    // isModified shuts out the text set by showWaypoint and by this method, since setText clears
    // the flag.
    if (!editable || !units || !elevation->isModified()) return;
    elevation->setModified(false);
    const QString typed = elevation->text().trimmed();
    GTCoordinates pos = editable->getPosition();
    double v = 0.0;
    if (typed.isEmpty()) {
        // An empty field leaves the waypoint without an elevation.
        pos.alt = std::numeric_limits<double>::quiet_NaN();
    } else if (leadingNumber(typed, v)) {
        // Converts the typed value from the altitude unit the page shows.
        pos.alt = units->getAltitudeUnit().from(v);
    } else {
        logFailure("Validate", "elevation", typed);
        // Text with no number keeps the old elevation; the field is then rewritten with it.
        pos.alt = editable->getPosition().alt;
    }
    editable->setCoordinates(pos);
    filling = true;
    elevation->setText(std::isnan(pos.alt) ? QString() : text(units->getAltitudeUnit().format(pos.alt, DIGITS)));
    filling = false;
    // Reached for every typed change, including refused text, so the document is told even when
    // the elevation stays the same.
    edited();
}

void WaypointInfoPage::symbolChanged() {
    if (filling || !editable) return;
    const std::string chosen = symbol->currentText().toStdString();
    if (chosen == editable->getSymbol()) return;
    editable->setSymbol(chosen);
    edited();
}

bool WaypointInfoPage::canDeleteWaypoint() const { return waypoint && document; }

void WaypointInfoPage::deleteWaypoint() {
    if (!waypoint || !document) return;
    // Copied first, because forget() clears the members.
    Waypoint* gone = waypoint;
    SVDocument* doc = document;
    forget();
    // Selects the next waypoint (or nothing), which shows it here again.
    doc->deleteWaypoint(gone, true);
}
