// The modal dialogs the portable core asks of the user interface. The platform
// layer installs its implementation as the shared provider before Skyvell::init;
// until then (and in tools and tests) a console provider answers: it writes alerts
// and errors to standard error and answers every question with Cancel / No.
#pragma once

#include <string>
#include <vector>

enum ReallyExitReturn {
    CancelExit = 0,
    SaveAllAndExit = 1,
    DiscardAllAndExit = 2,
};

class UIProvider {
  public:
    // A provider that is still the shared one hands that role back to the console provider.
    virtual ~UIProvider();

    // Modal alert with a single default button.
    virtual void runAlertDialog(const std::string& title, const std::string& message) const = 0;
    // Buttons "Yes" (default) and "No"; true only for "Yes".
    virtual bool runYesNoDialog(const std::string& title, const std::string& message) const = 0;
    // Save panel opened in `dir` proposing `file`. With count > 0 it offers `count`
    // formats (extensions in types, labels in names, descriptions in comments), entry
    // `selected` first. On confirmation `dir` gets the chosen path up to and including
    // its last "/", `file` the rest, and the chosen format's index is returned (0 when
    // count is 0). On cancel returns -1 and leaves the arguments unchanged.
    virtual int displaySaveDialog(std::string& dir, std::string& file, unsigned count, unsigned selected,
                                  const std::string* types, const std::string* names,
                                  const std::string* comments) const = 0;
    // Open panel in `dir` restricted to the extensions in `types` (none: any file);
    // on confirmation splits the chosen path into `dir` and `file` as above.
    virtual bool displayOpenDialog(std::string& dir, std::string& file,
                                   const std::vector<std::string>& types) const = 0;
    // Single choice of a file and/or a folder; on confirmation `path` is the full path.
    virtual bool displayOpenDialog(std::string& path, bool chooseFiles, bool chooseDirectories) const = 0;
    // "Save All Changes" / "Exit Anyway" / "Cancel" (texts below).
    virtual ReallyExitReturn displayExitWithUnsavedDialog() const = 0;
    // "Save" / "Close Anyway" / "Cancel" (texts below).
    virtual ReallyExitReturn displayCloseWithUnsavedDialog() const = 0;
    // Modal alert with both texts and an "OK" button.
    virtual void displayError(const std::string& message, const std::string& details) const = 0;

    // The shared provider (the console provider when none is installed).
    static UIProvider& get();
    // Makes this provider the shared one.
    void setShared();

    // Texts of the two unsaved-changes panels.
    static constexpr const char* EXIT_UNSAVED_TITLE =
        "You have documents with unsaved changes. Do you really want to exit ?";
    static constexpr const char* EXIT_UNSAVED_MESSAGE = "If you exit, you will lose all changes";
    static constexpr const char* CLOSE_UNSAVED_TITLE =
        "This document has not been saved. Do you really want to close it ?";
    static constexpr const char* CLOSE_UNSAVED_MESSAGE = "If you close, you will lose all changes";

  protected:
    // For implementations: maps a panel's answer to ReallyExitReturn; any value other
    // than the three buttons logs "Error while displaying panel" and gives CancelExit.
    static ReallyExitReturn exitReturnFromPanel(int answer);

  private:
    static UIProvider* ui;
};
