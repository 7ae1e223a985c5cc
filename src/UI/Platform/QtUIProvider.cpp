#include "UI/Platform/QtUIProvider.h"

#include <algorithm>

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Buttons of the unsaved-changes questions, numbered as their answers.
enum UnsavedButton { SaveButton = SaveAllAndExit, DiscardButton = DiscardAllAndExit, CancelButton = CancelExit };

}  // namespace

void QtUIProvider::splitPath(const std::string& path, std::string& dir, std::string& file) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        dir.clear();
        file = path;
    } else {
        dir = path.substr(0, slash + 1);
        file = path.substr(slash + 1);
    }
}

void QtUIProvider::runAlertDialog(const std::string& title, const std::string& message) const {
    QMessageBox box(QMessageBox::Warning, qs(title), qs(title), QMessageBox::Ok, parent);
    box.setInformativeText(qs(message));
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

bool QtUIProvider::runYesNoDialog(const std::string& title, const std::string& message) const {
    QMessageBox box(QMessageBox::Question, qs(title), qs(title), QMessageBox::NoButton, parent);
    box.setInformativeText(qs(message));
    QPushButton* yes = box.addButton(QObject::tr("Yes"), QMessageBox::YesRole);
    box.addButton(QObject::tr("No"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.exec();
    return box.clickedButton() == yes;
}

int QtUIProvider::displaySaveDialog(std::string& dir, std::string& file, unsigned count, unsigned selected,
                                    const std::string* types, const std::string* names,
                                    const std::string* comments) const {
    QFileDialog dialog(parent, QObject::tr("Save"), qs(dir));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.selectFile(qs(file));
    QStringList filters;
    for (unsigned i = 0; i < count; ++i) {
        QString filter = QString("%1 (*.%2)").arg(qs(names[i]), qs(types[i]));
        if (comments && !comments[i].empty())
            filter = QString("%1 - %2 (*.%3)").arg(qs(names[i]), qs(comments[i]), qs(types[i]));
        filters << filter;
    }
    if (count > 0) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.value(static_cast<int>(selected < count ? selected : 0)));
        dialog.setDefaultSuffix(qs(types[selected < count ? selected : 0]));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &filters, types](const QString& f) {
            int i = static_cast<int>(filters.indexOf(f));
            if (i >= 0) dialog.setDefaultSuffix(qs(types[i]));
        });
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return -1;
    int chosen = 0;
    if (count > 0) chosen = std::max(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
    std::string path = dialog.selectedFiles().first().toStdString();
    // The chosen format's extension is required.
    if (count > 0) {
        const std::string ext = "." + types[chosen];
        if (path.size() < ext.size() || path.compare(path.size() - ext.size(), ext.size(), ext) != 0) path += ext;
    }
    splitPath(path, dir, file);
    return chosen;
}

bool QtUIProvider::displayOpenDialog(std::string& dir, std::string& file, const std::vector<std::string>& types) const {
    QString filter;
    if (!types.empty()) {
        QStringList patterns;
        for (const auto& t : types) patterns << "*." + qs(t);
        // A file of a known kind may lack its extension: its content tells.
        filter = QObject::tr("Documents (%1);;All files (*)").arg(patterns.join(' '));
    }
    QString path = QFileDialog::getOpenFileName(parent, QObject::tr("Open"), qs(dir), filter);
    if (path.isEmpty()) return false;
    splitPath(path.toStdString(), dir, file);
    return true;
}

bool QtUIProvider::displayOpenDialog(std::string& path, bool chooseFiles, bool chooseDirectories) const {
    QString chosen;
    if (chooseDirectories && !chooseFiles)
        chosen = QFileDialog::getExistingDirectory(parent, QObject::tr("Choose a folder"), qs(path));
    else
        chosen = QFileDialog::getOpenFileName(parent, QObject::tr("Open"), qs(path));
    if (chosen.isEmpty()) return false;
    path = chosen.toStdString();
    return true;
}

ReallyExitReturn QtUIProvider::runUnsavedQuestion(const char* title, const char* message, const char* saveLabel,
                                                  const char* discardLabel) const {
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(title), QString::fromUtf8(title), QMessageBox::NoButton,
                    parent);
    box.setInformativeText(QString::fromUtf8(message));
    QPushButton* save = box.addButton(QString::fromUtf8(saveLabel), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QString::fromUtf8(discardLabel), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QObject::tr("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    int index = box.clickedButton() == save      ? SaveButton
                : box.clickedButton() == discard ? DiscardButton
                : box.clickedButton() == cancel  ? CancelButton
                                                 : -1;
    return answerForButton(index);
}

ReallyExitReturn QtUIProvider::displayExitWithUnsavedDialog() const {
    return runUnsavedQuestion(EXIT_UNSAVED_TITLE, EXIT_UNSAVED_MESSAGE, "Save All Changes", "Exit Anyway");
}

ReallyExitReturn QtUIProvider::displayCloseWithUnsavedDialog() const {
    return runUnsavedQuestion(CLOSE_UNSAVED_TITLE, CLOSE_UNSAVED_MESSAGE, "Save", "Close Anyway");
}

void QtUIProvider::displayError(const std::string& message, const std::string& details) const {
    QMessageBox box(QMessageBox::Critical, qs(message), qs(message), QMessageBox::Ok, parent);
    box.setInformativeText(qs(details));
    box.exec();
}
