// The message area of programs without a main window: messages and pop-ups become
// debug lines (shown only with "DebugEnabled"); the pop-up state is tracked.
#pragma once

#include "SVClasses/SVMessageArea.h"

class ConsoleMessageArea : public SVMessageArea {
  public:
    void displayMessage(const std::string& text, float duration) override;
    void displayPopup(const std::string& text) override;
    void resetPopup() override { popupShown = false; }
    bool isPopupDisplayed() override { return popupShown; }

  private:
    bool popupShown = false;
};
