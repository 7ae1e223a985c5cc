// The desktop's dialogs for the portable core: alerts, yes/no questions,
// open and save panels, and the unsaved-changes questions.
#pragma once

#include "SVClasses/UIProvider.h"

#include <string>
#include <vector>

class QWidget;

class QtUIProvider : public UIProvider {
  public:
    explicit QtUIProvider(QWidget* parentWindow = nullptr) : parent(parentWindow) {}
    void setParentWindow(QWidget* w) { parent = w; }

    void runAlertDialog(const std::string& title, const std::string& message) const override;
    bool runYesNoDialog(const std::string& title, const std::string& message) const override;
    int displaySaveDialog(std::string& dir, std::string& file, unsigned count, unsigned selected,
                          const std::string* types, const std::string* names,
                          const std::string* comments) const override;
    bool displayOpenDialog(std::string& dir, std::string& file, const std::vector<std::string>& types) const override;
    bool displayOpenDialog(std::string& path, bool chooseFiles, bool chooseDirectories) const override;
    ReallyExitReturn displayExitWithUnsavedDialog() const override;
    ReallyExitReturn displayCloseWithUnsavedDialog() const override;
    void displayError(const std::string& message, const std::string& details) const override;

    // Splits a chosen path into the folder (up to and including the last "/") and the rest.
    static void splitPath(const std::string& path, std::string& dir, std::string& file);
    // Maps the button the user pressed in an unsaved-changes question to its answer.
    static ReallyExitReturn answerForButton(int buttonIndex) { return exitReturnFromPanel(buttonIndex); }

  private:
    ReallyExitReturn runUnsavedQuestion(const char* title, const char* message, const char* saveLabel,
                                        const char* discardLabel) const;
    QWidget* parent;
};
