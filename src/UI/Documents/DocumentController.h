// The list of open documents and the commands on them: open (file, recent
// list, drag and drop), save, save as with the format chooser and the
// warnings, close and quit with unsaved changes.
#pragma once

#include "UI/Platform/PanelObserver.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>

class SVNSDocument;
class SVViewManager;

class DocumentController : public QObject {
    Q_OBJECT
  public:
    static constexpr int MAX_RECENT_FILES = 10;

    // Answer of the warning shown before a save that may lose data.
    enum WarningChoice { ChooseSaveAs = 0, ChooseContinue = 1, ChooseCancel = 2 };
    using WarningAsker = std::function<WarningChoice(const QString& message)>;

    // The view manager (may be null) tells which document is current: the selected one.
    explicit DocumentController(SVViewManager* viewManager = nullptr, QObject* parent = nullptr);
    ~DocumentController() override;

    // Opens a file as a new document (or returns the one already showing it);
    // null after telling the user why it failed.
    SVNSDocument* openFile(const QString& path);
    SVNSDocument* newDocument();
    // Runs the open panel; null when cancelled or failed.
    SVNSDocument* openWithPanel();

    // True when the document was written.
    bool save(SVNSDocument* doc);
    bool saveAs(SVNSDocument* doc);
    // True when the document was closed.
    bool close(SVNSDocument* doc);
    // Asks about unsaved documents; true when the application may quit.
    bool closeAllForQuit();
    // Drops every document without asking (the application is going away).
    void closeAllWithoutAsking();

    const std::vector<SVNSDocument*>& documents() const { return docs; }
    // The document of the selection in the view, else the last one opened.
    SVNSDocument* currentDocument() const;
    bool hasUnsavedDocuments() const;

    QStringList recentFiles() const;
    void clearRecentFiles();

    // The warning question; tests replace it.
    void setWarningAsker(WarningAsker asker) { askWarning = std::move(asker); }

  signals:
    void documentsChanged();
    void recentFilesChanged();
    void currentDocumentChanged();

  private:
    bool writeTo(SVNSDocument* doc, const QString& path, const QString& type);
    void addRecentFile(const QString& path);
    void adoptDocument(SVNSDocument* doc);
    static WarningChoice askWithMessageBox(const QString& message);

    std::vector<SVNSDocument*> docs;
    // The view manager, let go of if it ends first.
    PanelObserver observer;
    WarningAsker askWarning;
};
