#include "SVClasses/ConsoleMessageArea.h"

#include "SVClasses/Log.h"

void ConsoleMessageArea::displayMessage(const std::string& text, float) {
    if (!text.empty()) debug(("Message: " + text).c_str());
}

void ConsoleMessageArea::displayPopup(const std::string& text) {
    popupShown = true;
    debug(("Pop-up: " + text).c_str());
}
