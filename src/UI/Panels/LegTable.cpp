#include "UI/Panels/LegTable.h"
#include "UI/App/SettingsKeys.h"

#include "Waypoint/Waypoint.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
enum Column { LabelColumn = 0, ValueColumn = 1 };
}

LegTable::LegTable(QWidget* parent) : QWidget(parent) {
    std::vector<int> stored;
    for (const QVariant& v : QSettings().value(SettingsKeys::LEG_FIELDS).toList()) stored.push_back(v.toInt());
    fieldsInfo = LegMeasures::rowsFrom(stored);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* ends = new QFormLayout;
    from = new QLabel(this);
    from->setObjectName("legFrom");
    to = new QLabel(this);
    to->setObjectName("legTo");
    fromLabel = new QLabel(tr("From:"), this);
    fromLabel->setObjectName("legFromLabel");
    toLabel = new QLabel(tr("To:"), this);
    toLabel->setObjectName("legToLabel");
    ends->addRow(fromLabel, from);
    ends->addRow(toLabel, to);
    layout->addLayout(ends);

    table = new QTableWidget(LegMeasures::ROWS, 2, this);
    table->setObjectName("legTable");
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->horizontalHeader()->setSectionResizeMode(LabelColumn, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    table->setToolTip(tr("Right-click a row to choose what it shows"));
    for (int r = 0; r < LegMeasures::ROWS; ++r) {
        table->setItem(r, LabelColumn, new QTableWidgetItem);
        table->setItem(r, ValueColumn, new QTableWidgetItem);
        table->item(r, ValueColumn)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Rows as tall as a line of text, so that the table stays small.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->setFixedHeight(table->verticalHeader()->length() + 2 * table->frameWidth());
    connect(table, &QTableWidget::customContextMenuRequested, this, &LegTable::showMenu);
    layout->addWidget(table);
    showLabels();
}

void LegTable::showLabels() {
    for (int r = 0; r < LegMeasures::ROWS; ++r)
        table->item(r, LabelColumn)->setText(LegMeasures::LABELS[fieldsInfo[static_cast<std::size_t>(r)]]);
}

void LegTable::showLeg(const Waypoint* selected, const Waypoint* linked, const SVUnits* units) {
    showLabels();
    if (!selected || !linked || !units) {
        from->clear();
        to->clear();
        for (int r = 0; r < LegMeasures::ROWS; ++r) table->item(r, ValueColumn)->setText(QString());
        return;
    }
    // Between two fixes the leg runs forward in time, whichever was picked first.
    const LegMeasures leg(*selected, *linked);
    fromLabel->setText(leg.inTimeOrder() ? tr("From (earlier):") : tr("From:"));
    toLabel->setText(leg.inTimeOrder() ? tr("To (later):") : tr("To:"));
    from->setText(QString::fromStdString(leg.fromName()));
    to->setText(QString::fromStdString(leg.toName()));
    for (int r = 0; r < LegMeasures::ROWS; ++r)
        table->item(r, ValueColumn)
            ->setText(QString::fromStdString(leg.text(fieldsInfo[static_cast<std::size_t>(r)], *units)));
}

void LegTable::changeField(int row, int measure) {
    if (row < 0 || row >= LegMeasures::ROWS || measure < 0 || measure >= LegMeasures::COUNT) return;
    fieldsInfo[static_cast<std::size_t>(row)] = measure;
    QVariantList stored;
    for (int m : fieldsInfo) stored << m;
    QSettings().setValue(SettingsKeys::LEG_FIELDS, stored);
    showLabels();
    emit fieldsChanged();
}

void LegTable::showMenu(const QPoint& pos) {
    const int row = table->rowAt(pos.y());
    if (row < 0) return;
    QMenu menu(this);
    for (int m = 0; m < LegMeasures::COUNT; ++m) {
        QAction* a = menu.addAction(LegMeasures::LABELS[m]);
        a->setData(m);  // the measure's index is the item's tag
        a->setCheckable(true);
        a->setChecked(fieldsInfo[static_cast<std::size_t>(row)] == m);
    }
    if (QAction* chosen = menu.exec(table->viewport()->mapToGlobal(pos))) changeField(row, chosen->data().toInt());
}
