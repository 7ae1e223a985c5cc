// A UI provider for desktop tests that records every alert and error and declines every
// question and file dialog, so that a test can check what the user would have been told.
#pragma once

#include "SVClasses/UIProvider.h"

#include <string>
#include <vector>

class RecordingUIProvider : public UIProvider {
  public:
    void runAlertDialog(const std::string& title, const std::string&) const override { alerts.push_back(title); }
    bool runYesNoDialog(const std::string&, const std::string&) const override { return false; }
    int displaySaveDialog(std::string&, std::string&, unsigned, unsigned, const std::string*, const std::string*,
                          const std::string*) const override {
        return -1;
    }
    bool displayOpenDialog(std::string&, std::string&, const std::vector<std::string>&) const override { return false; }
    bool displayOpenDialog(std::string&, bool, bool) const override { return false; }
    ReallyExitReturn displayExitWithUnsavedDialog() const override { return DiscardAllAndExit; }
    ReallyExitReturn displayCloseWithUnsavedDialog() const override { return DiscardAllAndExit; }
    void displayError(const std::string& message, const std::string&) const override { alerts.push_back(message); }
    mutable std::vector<std::string> alerts;
};
