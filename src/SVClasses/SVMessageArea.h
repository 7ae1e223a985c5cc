// The main window's one-line status message and its small floating pop-up, as the
// core sees them. The desktop installs its implementation with Skyvell::setMessageArea.
#pragma once

#include <string>

class SVMessageArea {
  public:
    virtual ~SVMessageArea() = default;
    // Shows `text` in the one-line message field (`duration` in seconds; the desktop ignores it).
    virtual void displayMessage(const std::string& text, float duration) = 0;
    // Brings the borderless pop-up to the front at the pointer position.
    virtual void displayPopup(const std::string& text) = 0;
    virtual void resetPopup() = 0;
    virtual bool isPopupDisplayed() = 0;
};
