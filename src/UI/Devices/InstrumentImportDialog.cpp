#include "UI/Devices/InstrumentImportDialog.h"
#include "UI/App/SettingsKeys.h"

#include "SVClasses/UIProvider.h"
#include "UI/Documents/DocumentController.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>

InstrumentImportDialog::InstrumentImportDialog(std::vector<InstrumentFlight> flights, QWidget* parent)
    : QDialog(parent), offered(std::move(flights)), list(new QListWidget) {
    setObjectName("instrumentImport");
    setWindowTitle(tr("Import from Instrument"));
    list->setObjectName("flightList");
    for (std::size_t i = 0; i < offered.size(); ++i) {
        const InstrumentFlight& f = offered[i];
        const QString when = QDateTime::fromSecsSinceEpoch(f.modified).toString("yyyy-MM-dd hh:mm");
        auto* item = new QListWidgetItem(QString::fromStdString(f.name) + "   " + when + "   " +
                                         QString::fromStdString(f.drive));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(i == 0 ? Qt::Checked : Qt::Unchecked);
        list->addItem(item);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Flight logs not imported yet, newest first:")));
    layout->addWidget(list);
    layout->addWidget(buttons);
    resize(560, 360);
}

std::vector<InstrumentFlight> InstrumentImportDialog::chosen() const {
    std::vector<InstrumentFlight> result;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) result.push_back(offered[static_cast<std::size_t>(i)]);
    return result;
}

int InstrumentImportDialog::run(QWidget* parent, DocumentController* documents) {
    return run(parent, documents, InstrumentDrives::removableMounts());
}

int InstrumentImportDialog::run(QWidget* parent, DocumentController* documents,
                                const std::vector<std::string>& drives) {
    QSettings prefs;
    QStringList imported = prefs.value(SettingsKeys::IMPORTED_FLIGHTS).toStringList();
    std::vector<InstrumentFlight> flights = InstrumentDrives::flights(drives);
    flights.erase(
        std::remove_if(flights.begin(), flights.end(),
                       [&](const InstrumentFlight& f) { return imported.contains(QString::fromStdString(f.key())); }),
        flights.end());
    if (flights.empty()) {
        UIProvider::get().displayError(NOTHING_NEW, NOTHING_NEW_DETAIL);
        return 0;
    }
    InstrumentImportDialog dialog(std::move(flights), parent);
    if (dialog.exec() != QDialog::Accepted || !documents) return 0;
    int opened = 0;
    for (const InstrumentFlight& f : dialog.chosen()) {
        if (!documents->openFile(QString::fromStdString(f.path))) continue;
        ++opened;
        imported.removeAll(QString::fromStdString(f.key()));
        imported.append(QString::fromStdString(f.key()));
    }
    while (imported.size() > MAX_REMEMBERED) imported.removeFirst();
    prefs.setValue(SettingsKeys::IMPORTED_FLIGHTS, imported);
    return opened;
}
