// The UIProvider of programs without a desktop: alerts and errors go to standard
// error, every question is answered with Cancel or No, no file panel is shown.
#pragma once

#include "SVClasses/UIProvider.h"

class ConsoleUIProvider : public UIProvider {
  public:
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
};
