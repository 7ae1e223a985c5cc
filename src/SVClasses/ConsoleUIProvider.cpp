#include "SVClasses/ConsoleUIProvider.h"

#include <iostream>

void ConsoleUIProvider::runAlertDialog(const std::string& title, const std::string& message) const {
    std::cerr << "Alert: " << title << '\n' << "  " << message << '\n';
}

bool ConsoleUIProvider::runYesNoDialog(const std::string& title, const std::string& message) const {
    std::cerr << "Question: " << title << '\n' << "  " << message << '\n' << "  (answered No)\n";
    return false;
}

int ConsoleUIProvider::displaySaveDialog(std::string&, std::string&, unsigned, unsigned, const std::string*,
                                         const std::string*, const std::string*) const {
    return -1;
}

bool ConsoleUIProvider::displayOpenDialog(std::string&, std::string&, const std::vector<std::string>&) const {
    return false;
}

bool ConsoleUIProvider::displayOpenDialog(std::string&, bool, bool) const { return false; }

ReallyExitReturn ConsoleUIProvider::displayExitWithUnsavedDialog() const {
    std::cerr << "Question: " << EXIT_UNSAVED_TITLE << "\n  (answered Cancel)\n";
    return CancelExit;
}

ReallyExitReturn ConsoleUIProvider::displayCloseWithUnsavedDialog() const {
    std::cerr << "Question: " << CLOSE_UNSAVED_TITLE << "\n  (answered Cancel)\n";
    return CancelExit;
}

void ConsoleUIProvider::displayError(const std::string& message, const std::string& details) const {
    std::cerr << "Error: " << message << '\n' << "  " << details << '\n';
}
