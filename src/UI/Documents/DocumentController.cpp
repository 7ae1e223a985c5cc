#include "UI/Documents/DocumentController.h"
#include "UI/App/SettingsKeys.h"

#include "Document/DocumentFormats.h"
#include "Document/SVDocument.h"
#include "SVClasses/SVViewManager.h"
#include "SVClasses/UIProvider.h"
#include "Toolkit/AsciiCase.h"
#include "UI/Documents/SVNSDocument.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

#include <algorithm>
#include <string>

namespace {

const UIProvider* ui() { return &UIProvider::get(); }

}  // namespace

DocumentController::DocumentController(SVViewManager* viewManager, QObject* parent)
    : QObject(parent), observer(viewManager, nullptr, nullptr), askWarning(&askWithMessageBox) {}

DocumentController::~DocumentController() {
    for (SVNSDocument* d : docs) delete d;
}

DocumentController::WarningChoice DocumentController::askWithMessageBox(const QString& message) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), message, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QPushButton* saveAs = box.addButton(tr("Save As…"), QMessageBox::AcceptRole);
    QPushButton* cont = box.addButton(tr("Continue"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(saveAs);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == saveAs) return ChooseSaveAs;
    if (box.clickedButton() == cont) return ChooseContinue;
    return ChooseCancel;
}

void DocumentController::adoptDocument(SVNSDocument* doc) {
    docs.push_back(doc);
    connect(doc, &SVNSDocument::changed, this, &DocumentController::currentDocumentChanged);
    connect(doc, &SVNSDocument::editedChanged, this, &DocumentController::currentDocumentChanged);
    emit documentsChanged();
    emit currentDocumentChanged();
}

SVNSDocument* DocumentController::openFile(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (SVNSDocument* d : docs)
        if (d->fileName() == absolute) return d;
    auto* doc = new SVNSDocument(SVNSDocument::typeForFileName(path));
    QString error;
    if (!doc->readFromFile(absolute, &error)) {
        delete doc;
        if (ui())
            ui()->runAlertDialog(
                ("The document \"" + QFileInfo(path).fileName() + "\" could not be opened.").toStdString(),
                error.toStdString());
        return nullptr;
    }
    adoptDocument(doc);
    addRecentFile(absolute);
    return doc;
}

SVNSDocument* DocumentController::newDocument() {
    auto* doc = new SVNSDocument(documentFormats().front().typeName);
    adoptDocument(doc);
    return doc;
}

SVNSDocument* DocumentController::openWithPanel() {
    if (!ui()) return nullptr;
    std::string dir = QDir::homePath().toStdString() + "/";
    if (SVNSDocument* cur = currentDocument(); cur && !cur->fileName().isEmpty())
        dir = QFileInfo(cur->fileName()).absolutePath().toStdString() + "/";
    std::string file;
    std::vector<std::string> extensions;
    for (const DocumentFormatInfo& f : documentFormats()) {
        extensions.push_back(f.extension);
        extensions.push_back(asciiUpper(f.extension));
    }
    if (!ui()->displayOpenDialog(dir, file, extensions)) return nullptr;
    return openFile(QString::fromStdString(dir + file));
}

bool DocumentController::writeTo(SVNSDocument* doc, const QString& path, const QString& type) {
    QString error;
    if (!doc->writeToFile(path, type, &error)) {
        if (ui())
            ui()->runAlertDialog(("The document could not be saved as \"" + path + "\".").toStdString(),
                                 error.toStdString());
        return false;
    }
    addRecentFile(doc->fileName());
    return true;
}

bool DocumentController::save(SVNSDocument* doc) {
    if (!doc) return false;
    if (doc->fileName().isEmpty()) return saveAs(doc);
    SVNSDocument::SaveWarning w = doc->warningForSave();
    if (w != SVNSDocument::NoWarning) {
        switch (askWarning(QString::fromUtf8(SVNSDocument::warningText(w)))) {
        case ChooseSaveAs: return saveAs(doc);
        case ChooseCancel: return false;
        case ChooseContinue: break;
        }
    }
    return writeTo(doc, doc->fileName(), doc->fileType());
}

bool DocumentController::saveAs(SVNSDocument* doc) {
    if (!doc || !ui()) return false;
    std::vector<std::string> types, names, comments;
    for (const DocumentFormatInfo& f : documentFormats()) {
        types.push_back(f.extension);
        names.push_back(f.typeName);
        comments.push_back(f.saveComment);
    }
    const unsigned count = static_cast<unsigned>(types.size());
    for (;;) {
        QFileInfo info(doc->fileName().isEmpty() ? QDir::home().filePath(doc->displayName()) : doc->fileName());
        std::string dir = info.absolutePath().toStdString() + "/";
        std::string file = info.completeBaseName().toStdString();
        unsigned selected = 0;
        for (unsigned i = 0; i < count; ++i)
            if (doc->fileType().compare(QString::fromStdString(names[i]), Qt::CaseInsensitive) == 0) selected = i;
        int chosen = ui()->displaySaveDialog(dir, file, count, selected, types.data(), names.data(), comments.data());
        if (chosen < 0 || chosen >= static_cast<int>(count)) return false;
        const QString type = QString::fromStdString(names[chosen]);
        const QString path = QString::fromStdString(dir + file);
        SVNSDocument::SaveWarning w = doc->warningForSaveAs(type);
        if (w != SVNSDocument::NoWarning) {
            WarningChoice c = askWarning(QString::fromUtf8(SVNSDocument::warningText(w)));
            if (c == ChooseSaveAs) continue;
            if (c == ChooseCancel) return false;
        }
        return writeTo(doc, path, type);
    }
}

bool DocumentController::close(SVNSDocument* doc) {
    auto it = std::find(docs.begin(), docs.end(), doc);
    if (it == docs.end()) return false;
    if (doc->isEdited() && ui()) {
        switch (ui()->displayCloseWithUnsavedDialog()) {
        case CancelExit: return false;
        case SaveAllAndExit:
            if (!save(doc)) return false;
            break;
        case DiscardAllAndExit: break;
        }
    }
    docs.erase(std::find(docs.begin(), docs.end(), doc));
    delete doc;
    emit documentsChanged();
    emit currentDocumentChanged();
    return true;
}

bool DocumentController::hasUnsavedDocuments() const {
    return std::any_of(docs.begin(), docs.end(), [](const SVNSDocument* d) { return d->isEdited(); });
}

bool DocumentController::closeAllForQuit() {
    if (hasUnsavedDocuments() && ui()) {
        switch (ui()->displayExitWithUnsavedDialog()) {
        case CancelExit: return false;
        case SaveAllAndExit:
            for (SVNSDocument* d : std::vector<SVNSDocument*>(docs))
                if (d->isEdited() && !save(d)) return false;
            break;
        case DiscardAllAndExit: break;
        }
    }
    closeAllWithoutAsking();
    return true;
}

void DocumentController::closeAllWithoutAsking() {
    for (SVNSDocument* d : docs) delete d;
    docs.clear();
    emit documentsChanged();
}

SVNSDocument* DocumentController::currentDocument() const {
    if (SVViewManager* vm = observer.viewManager())
        if (SVNSDocument* d = SVNSDocument::documentForCoreDocument(vm->getSelectedDocument())) return d;
    return docs.empty() ? nullptr : docs.back();
}

QStringList DocumentController::recentFiles() const {
    return QSettings().value(SettingsKeys::RECENT_FILES).toStringList();
}

void DocumentController::clearRecentFiles() {
    QSettings().remove(SettingsKeys::RECENT_FILES);
    emit recentFilesChanged();
}

void DocumentController::addRecentFile(const QString& path) {
    QStringList list = recentFiles();
    list.removeAll(path);
    list.prepend(path);
    while (list.size() > MAX_RECENT_FILES) list.removeLast();
    QSettings().setValue(SettingsKeys::RECENT_FILES, list);
    emit recentFilesChanged();
}
