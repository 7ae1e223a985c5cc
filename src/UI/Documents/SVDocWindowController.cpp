#include "UI/Documents/SVDocWindowController.h"
#include "UI/App/SettingsKeys.h"

#include "Analysis/DocumentTableText.h"
#include "Document/SVDocument.h"
#include "SVClasses/SVUnits.h"
#include "SVClasses/SVViewManager.h"
#include "Toolkit/NaturalOrder.h"
#include "Tracks/Track.h"
#include "UI/App/DesktopContext.h"
#include "UI/Documents/SVNSDocument.h"
#include "UI/Platform/DisplayTime.h"
#include "UI/Platform/WaypointIconTable.h"
#include "Waypoint/Waypoint.h"
#include "World/TrackRender.h"
#include "World/WaypointsRender.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int WAYPOINT_ROLE = Qt::UserRole + 1;

QTableWidget* readOnlyTable(const char* name) {
    auto* table = new QTableWidget;
    table->setObjectName(name);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    return table;
}

QString q(const std::string& s) { return QString::fromStdString(s); }

// A waypoint cell that sorts by its number (coordinates signed, elevation, date) or, for the
// names, in the order a person lists them, rather than by its text.
class WaypointCell : public QTableWidgetItem {
  public:
    WaypointCell(const QString& text, const Waypoint& w, const std::string& column)
        : QTableWidgetItem(text), name(text.toStdString()),
          numeric(DocumentTableText::waypointSortNumber(w, column, number)) {}

    bool operator<(const QTableWidgetItem& other) const override {
        const auto* cell = dynamic_cast<const WaypointCell*>(&other);
        if (!cell) return QTableWidgetItem::operator<(other);
        if (numeric && cell->numeric) {
            // A waypoint without the number (NaN) comes first.
            if (std::isnan(number) || std::isnan(cell->number)) return std::isnan(number) && !std::isnan(cell->number);
            return number < cell->number;
        }
        return naturalLess(name, cell->name);
    }

  private:
    std::string name;
    double number = 0.0;
    bool numeric;
};

// The picture of a symbol name from the icon table, none when it has no icon.
QIcon symbolIcon(const WaypointIconTable* table, const std::string& symbol) {
    const QImage image = table ? table->icon(q(symbol)) : QImage();
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}
}  // namespace

SVDocWindowController::SVDocWindowController(SVNSDocument* document, const DesktopContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), doc(document), icons(context.symbolIcons),
      observer(context.viewManager, context.units, [this](const std::string& change, bool fromUnits) {
          if (fromUnits)
              refresh();
          else if (change == SVViewManager::SELECTION_CHANGED)
              viewSelectionChanged();
      }) {
    setObjectName("documentWindow");
    setWindowTitle(tr("%1 - Contents").arg(doc->displayName()));
    auto* layout = new QVBoxLayout(this);
    tabView = new QTabWidget;
    tabView->setObjectName("tabView");
    tabView->addTab(buildTracksTable(), QString());
    tabView->addTab(buildWaypointsPage(), QString());
    layout->addWidget(tabView);
    restoreColumnsAndSize();
    connect(tracks->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            &SVDocWindowController::showTrackColumnMenu);
    connect(tracks, &QTableWidget::itemSelectionChanged, this, &SVDocWindowController::trackRowChosen);
    connect(waypoints, &QTableWidget::itemSelectionChanged, this, &SVDocWindowController::waypointRowChosen);
    connect(doc, &SVNSDocument::changed, this, &SVDocWindowController::refresh);
    refresh();
}

// The tracks, one a row, in the columns the user chose from the header's menu.
QTableWidget* SVDocWindowController::buildTracksTable() {
    tracks = readOnlyTable("tracksTable");
    tracks->setSelectionMode(QAbstractItemView::SingleSelection);
    tracks->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    tracks->horizontalHeader()->setToolTip(tr("Right-click to choose the columns"));
    return tracks;
}

// The waypoints, sortable by any column, with the New and Delete buttons.
QWidget* SVDocWindowController::buildWaypointsPage() {
    waypoints = readOnlyTable("waypointsTable");
    waypoints->setSelectionMode(QAbstractItemView::ExtendedSelection);
    waypoints->setColumnCount(static_cast<int>(DocumentTableText::waypointColumns().size()));
    QStringList titles;
    for (const std::string& c : DocumentTableText::waypointColumns()) titles << tr(c.c_str());
    waypoints->setHorizontalHeaderLabels(titles);
    waypoints->setSortingEnabled(true);
    waypoints->sortByColumn(0, Qt::AscendingOrder);
    auto* waypointPage = new QWidget;
    auto* waypointLayout = new QVBoxLayout(waypointPage);
    waypointLayout->setContentsMargins(0, 0, 0, 0);
    waypointLayout->addWidget(waypoints);
    auto* buttons = new QHBoxLayout;
    auto* newB = new QPushButton(tr("New Waypoint"));
    newB->setObjectName("newWaypoint");
    auto* deleteB = new QPushButton(tr("Delete Waypoint"));
    deleteB->setObjectName("deleteWaypoint");
    deleteB->setShortcut(QKeySequence::Delete);
    buttons->addStretch();
    buttons->addWidget(newB);
    buttons->addWidget(deleteB);
    waypointLayout->addLayout(buttons);
    connect(newB, &QPushButton::clicked, this, &SVDocWindowController::newWaypoint);
    connect(deleteB, &QPushButton::clicked, this, &SVDocWindowController::deleteWaypoint);
    return waypointPage;
}

// The track columns and the window size kept from the last window (within sane bounds).
void SVDocWindowController::restoreColumnsAndSize() {
    QSettings store;
    QStringList stored = store.value(SettingsKeys::DOCUMENT_COLUMNS).toStringList();
    std::vector<std::string> storedColumns;
    for (const QString& s : stored.mid(0, 64)) storedColumns.push_back(s.left(64).toStdString());
    for (const std::string& c : DocumentTableText::visibleTrackColumns(storedColumns)) visibleColumns << q(c);
    const int w = store.value(SettingsKeys::DOCUMENT_WINDOW_WIDTH, 0).toInt(),
              h = store.value(SettingsKeys::DOCUMENT_WINDOW_HEIGHT, 0).toInt();
    resize(w >= 200 && w <= 4000 ? w : 760, h >= 150 && h <= 3000 ? h : 320);
}

void SVDocWindowController::refresh() {
    if (!doc) return;
    SVDocument* core = doc->coreDocument();
    tabView->setTabText(TracksTab, tr("Tracks (%1)").arg(core->getTrackNumber()));
    tabView->setTabText(WaypointsTab, tr("Waypoints (%1)").arg(core->getWaypointList().size()));
    fillTracks();
    fillWaypoints();
    if (!initialized) {
        initialized = true;
        tabView->setCurrentIndex(core->getTrackNumber() == 0 && !core->getWaypointList().empty() ? WaypointsTab
                                                                                                 : TracksTab);
    }
}

void SVDocWindowController::fillTracks() {
    const QSignalBlocker block(tracks);
    SVDocument* core = doc->coreDocument();
    tracks->clear();
    tracks->setColumnCount(static_cast<int>(visibleColumns.size()));
    tracks->setHorizontalHeaderLabels(visibleColumns);
    tracks->setRowCount(static_cast<int>(core->getTrackNumber()));
    for (unsigned i = 0; i < core->getTrackNumber(); ++i) {
        Track& t = *core->getTrack(i);
        for (int c = 0; c < visibleColumns.size(); ++c) {
            const std::string column = visibleColumns[c].toStdString();
            QString text;
            if (column == "Start")
                text = t.empty() ? QString() : DisplayTime::dateTime(t.front()->getTime());
            else if (const SVUnits* u = observer.units())
                text = q(DocumentTableText::trackCell(t, column, *u));
            tracks->setItem(static_cast<int>(i), c, new QTableWidgetItem(text));
        }
    }
    // The default widths (points), widened where a text needs it.
    tracks->resizeColumnsToContents();
    for (int c = 0; c < visibleColumns.size(); ++c)
        tracks->setColumnWidth(c, std::max(DocumentTableText::defaultWidth(visibleColumns[c].toStdString()) * 4 / 3,
                                           tracks->columnWidth(c)));
}

void SVDocWindowController::fillWaypoints() {
    const QSignalBlocker block(waypoints);
    const auto& list = doc->coreDocument()->getWaypointList();
    const auto& columns = DocumentTableText::waypointColumns();
    waypoints->setSortingEnabled(false);
    waypoints->clearContents();
    waypoints->setRowCount(static_cast<int>(list.size()));
    for (int r = 0; r < static_cast<int>(list.size()); ++r) {
        const Waypoint& w = *list[static_cast<std::size_t>(r)];
        for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
            const std::string& column = columns[static_cast<std::size_t>(c)];
            QString text;
            if (column == "Date")
                text = w.getTime() != 0 ? DisplayTime::dateTime(w.getTime()) : QString();
            else if (column == "Symbol")
                text = q(w.getSymbol());
            else if (const SVUnits* u = observer.units())
                text = q(DocumentTableText::waypointCell(w, column, *u));
            auto* item = new WaypointCell(text, w, column);
            if (column == "Symbol") item->setIcon(symbolIcon(icons, w.getSymbol()));
            item->setData(WAYPOINT_ROLE, QVariant::fromValue(reinterpret_cast<quintptr>(&w)));
            waypoints->setItem(r, c, item);
        }
    }
    waypoints->setSortingEnabled(true);
}

Waypoint* SVDocWindowController::waypointAt(int row) const {
    QTableWidgetItem* item = waypoints->item(row, 0);
    if (!item || !doc) return nullptr;
    auto* w = reinterpret_cast<Waypoint*>(item->data(WAYPOINT_ROLE).value<quintptr>());
    // Only a waypoint the document still holds.
    const auto& list = doc->coreDocument()->getWaypointList();
    return std::find(list.begin(), list.end(), w) != list.end() ? w : nullptr;
}

void SVDocWindowController::showTrackColumnMenu(const QPoint& pos) {
    QMenu menu(this);
    std::vector<QString> titles;
    for (const auto& c : DocumentTableText::trackColumns()) titles.push_back(q(c.title));
    std::sort(titles.begin(), titles.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString& title : titles) {
        QAction* a = menu.addAction(title, this, [this, title] { toggleTrackColumn(title); });
        a->setCheckable(true);
        a->setChecked(visibleColumns.contains(title));
    }
    menu.exec(tracks->horizontalHeader()->mapToGlobal(pos));
}

void SVDocWindowController::toggleTrackColumn(const QString& title) {
    if (DocumentTableText::defaultWidth(title.toStdString()) == 0) return;
    if (visibleColumns.contains(title))
        visibleColumns.removeAll(title);
    else
        visibleColumns << title;
    QSettings().setValue(SettingsKeys::DOCUMENT_COLUMNS, visibleColumns);
    refresh();
}

void SVDocWindowController::trackRowChosen() {
    SVViewManager* vm = observer.viewManager();
    const QList<QTableWidgetItem*> chosen = tracks->selectedItems();
    if (!vm || !doc || chosen.isEmpty() || selecting) return;
    const unsigned row = static_cast<unsigned>(chosen.front()->row());
    if (row >= doc->coreDocument()->getTrackNumber()) return;
    TrackRender* r = doc->coreDocument()->getTrackRender(row);
    if (!r) return;
    selecting = true;
    // A track without fixes has no fix to pick: the renderer alone is selected.
    if (doc->coreDocument()->getTrack(row)->empty())
        vm->selectObject(r, 0);
    else
        vm->objectSelected(r->getSelectedItem(0));
    selecting = false;
}

void SVDocWindowController::waypointRowChosen() {
    SVViewManager* vm = observer.viewManager();
    const QList<QTableWidgetItem*> chosen = waypoints->selectedItems();
    if (!vm || !doc || chosen.isEmpty() || selecting) return;
    Waypoint* w = waypointAt(chosen.front()->row());
    WaypointsRender* r = doc->coreDocument()->getWaypointsRender();
    if (!w || !r) return;
    const unsigned id = r->getSelectionId(w);
    // A waypoint without a position is not drawn and cannot be selected in the view.
    if (id == 0) return;
    selecting = true;
    vm->objectSelected(r->getSelectedItem(id));
    selecting = false;
}

void SVDocWindowController::viewSelectionChanged() {
    SVViewManager* vm = observer.viewManager();
    if (!vm || !doc || selecting || vm->getSelectedObjectsNumber() != 1) return;
    WorldObject* obj = *vm->getSelectedObjects();
    SVDocument* core = doc->coreDocument();
    selecting = true;
    for (unsigned i = 0; i < core->getTrackNumber(); ++i)
        if (core->getTrackRender(i) == obj) {
            tracks->selectRow(static_cast<int>(i));
            tabView->setCurrentIndex(TracksTab);
        }
    if (obj == core->getWaypointsRender() && vm->getSelectedObject()) {
        for (int row = 0; row < waypoints->rowCount(); ++row)
            if (waypointAt(row) == vm->getSelectedObject()) {
                waypoints->selectRow(row);
                tabView->setCurrentIndex(WaypointsTab);
            }
    }
    selecting = false;
}

void SVDocWindowController::newWaypoint() {
    if (!doc) return;
    auto* w = new WaypointImpl("", GTCoordinates());
    doc->coreDocument()->addWaypoint(w, true);
}

bool SVDocWindowController::canDeleteWaypoint() const {
    return tabView->currentIndex() == WaypointsTab && !waypoints->selectionModel()->selectedRows().isEmpty();
}

void SVDocWindowController::deleteWaypoint() {
    if (!doc || !canDeleteWaypoint()) return;
    std::vector<Waypoint*> chosen;
    QModelIndexList rows = waypoints->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& index : rows)
        if (Waypoint* w = waypointAt(index.row())) chosen.push_back(w);
    waypoints->clearSelection();
    // One notice for the whole deletion.
    for (std::size_t i = 0; i < chosen.size(); ++i)
        doc->coreDocument()->deleteWaypoint(chosen[i], i + 1 == chosen.size());
}

void SVDocWindowController::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (!isVisible()) return;
    QSettings store;
    store.setValue(SettingsKeys::DOCUMENT_WINDOW_WIDTH, width());
    store.setValue(SettingsKeys::DOCUMENT_WINDOW_HEIGHT, height());
}
