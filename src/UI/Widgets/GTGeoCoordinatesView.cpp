/*
 * Lays out two PositionFields, latitude first, in a zero-margin box and mirrors their values in
 * lat and lon. Setters write both the cached value and the field. When either field reports
 * valueEntered, the cache is refreshed from each readable field and then positionChanged is
 * emitted. Editability and frame drawing are pushed to both fields.
 */
#include "UI/Widgets/GTGeoCoordinatesView.h"

#include "UI/Widgets/PositionField.h"

#include <QBoxLayout>

#include <limits>

// Both values start as NaN, the empty state, until a setter or an edit supplies a number.
GTGeoCoordinatesView::GTGeoCoordinatesView(QWidget* parent, Qt::Orientation orientation)
    : QWidget(parent), latField(new PositionField(true, this)), lonField(new PositionField(false, this)),
      lat(std::numeric_limits<double>::quiet_NaN()), lon(std::numeric_limits<double>::quiet_NaN()) {
    auto* layout =
        new QBoxLayout(orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(latField);
    layout->addWidget(lonField);
    connect(latField, &PositionField::valueEntered, this, &GTGeoCoordinatesView::editingEnded);
    connect(lonField, &PositionField::valueEntered, this, &GTGeoCoordinatesView::editingEnded);
}

void GTGeoCoordinatesView::setLatitude(double degrees) {
    lat = degrees;
    latField->setValue(degrees);
}

void GTGeoCoordinatesView::setLongitude(double degrees) {
    lon = degrees;
    lonField->setValue(degrees);
}

void GTGeoCoordinatesView::setEditable(bool e) {
    editable = e;
    latField->setReadOnly(!e);
    lonField->setReadOnly(!e);
}

void GTGeoCoordinatesView::setBezeled(bool b) {
    bezeled = b;
    for (PositionField* f : {latField, lonField}) {
        f->setFrame(b);
        f->setAutoFillBackground(b);
    }
}

// Both fields are re-read, not only the one whose editing ended, so the emitted signal reflects
// the pair at that moment.
void GTGeoCoordinatesView::editingEnded() {
    // A field still being typed in keeps the value it had.
    if (latField->isReadable()) lat = latField->value();
    if (lonField->isReadable()) lon = lonField->value();
    emit positionChanged(this);
}
