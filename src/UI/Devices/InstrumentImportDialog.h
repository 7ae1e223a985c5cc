// File > Import from Instrument: most instruments sold today appear as a USB drive.
// The dialog lists the IGC files on the mounted removable drives that were not
// imported before, newest first (the newest one chosen), and opens the chosen ones.
// Imported flights are remembered in the user's preferences by name and size.
#pragma once

#include "Devices/InstrumentDrives.h"

#include <QDialog>

#include <string>
#include <vector>

class DocumentController;
class QListWidget;

class InstrumentImportDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr int MAX_REMEMBERED = 5000;
    static constexpr const char* NOTHING_NEW = "No new flight log was found on a mounted instrument";
    static constexpr const char* NOTHING_NEW_DETAIL =
        "Connect the instrument with its USB cable so that it shows up as a drive, then try again. Flight logs "
        "imported before are not offered again.";

    InstrumentImportDialog(std::vector<InstrumentFlight> flights, QWidget* parent = nullptr);
    std::vector<InstrumentFlight> chosen() const;

    // The menu command on the given drives (the mounted removable drives by default);
    // the number of flights opened.
    static int run(QWidget* parent, DocumentController* documents);
    static int run(QWidget* parent, DocumentController* documents, const std::vector<std::string>& drives);

  private:
    std::vector<InstrumentFlight> offered;
    QListWidget* list;
};
