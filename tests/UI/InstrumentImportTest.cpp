// File > Import from Instrument: the flight logs of a drive are offered newest first,
// the chosen ones open, and they are not offered again.
#include "Document/SVDocument.h"
#include "SVClasses/UIProvider.h"
#include "UI/App/SettingsKeys.h"
#include "UI/Devices/InstrumentImportDialog.h"
#include "UI/Documents/DocumentController.h"
#include "UI/Documents/SVNSDocument.h"
#include "UI/QtTestEnvironment.h"
#include "UI/RecordingUIProvider.h"
#include "support/TestSupport.h"

#include <QListWidget>
#include <QSettings>

#include <gtest/gtest.h>

#include <utime.h>

namespace {

void writeFlight(const std::filesystem::path& path, int hour, long modified) {
    std::string igc = "AXXX001\r\nHFDTE130707\r\n";
    for (int s = 0; s < 5; ++s) {
        char b[64];
        std::snprintf(b, sizeof b, "B%02d00%02d4530%03dN00630000EA0100001005\r\n", hour, s, s);
        igc += b;
    }
    std::filesystem::create_directories(path.parent_path());
    testsupport::writeFile(path, igc);
    struct utimbuf times {
        modified, modified
    };
    utime(path.c_str(), &times);
}

}  // namespace

TEST(InstrumentImport, OffersNewFlightLogsNewestFirstAndOpensTheChosenOnes) {
    uitest::app();
    QSettings().remove(SettingsKeys::IMPORTED_FLIGHTS);
    testsupport::TempDir drive;
    writeFlight(drive.path() / "FLIGHTS/morning.igc", 9, 1184317200);
    writeFlight(drive.path() / "FLIGHTS/noon.igc", 12, 1184328000);
    writeFlight(drive.path() / "evening.IGC", 18, 1184349600);
    RecordingUIProvider alerts;
    alerts.setShared();
    DocumentController documents;
    const std::vector<std::string> drives{drive.path().string()};

    QStringList shown;
    uitest::DialogAnswerer first([&](QDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>("flightList");
        for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text().section(' ', 0, 0);
        EXPECT_EQ(list->item(0)->checkState(), Qt::Checked) << "the newest is chosen";
        list->item(2)->setCheckState(Qt::Checked);
        dialog->accept();
    });
    EXPECT_EQ(InstrumentImportDialog::run(nullptr, &documents, drives), 2);
    EXPECT_EQ(shown, (QStringList{"evening.IGC", "noon.igc", "morning.igc"}));
    ASSERT_EQ(documents.documents().size(), 2u);
    EXPECT_EQ(documents.documents()[0]->coreDocument()->getTrackNumber(), 1u);

    shown.clear();
    uitest::DialogAnswerer second([&](QDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>("flightList");
        for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text().section(' ', 0, 0);
        dialog->accept();
    });
    EXPECT_EQ(InstrumentImportDialog::run(nullptr, &documents, drives), 1);
    EXPECT_EQ(shown, (QStringList{"noon.igc"})) << "imported flights are not offered again";

    EXPECT_EQ(InstrumentImportDialog::run(nullptr, &documents, drives), 0);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0], InstrumentImportDialog::NOTHING_NEW);
    documents.closeAllWithoutAsking();
    QSettings().remove(SettingsKeys::IMPORTED_FLIGHTS);
}
