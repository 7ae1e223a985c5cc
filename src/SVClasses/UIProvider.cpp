#include "SVClasses/UIProvider.h"

#include "SVClasses/ConsoleUIProvider.h"
#include "SVClasses/Log.h"

UIProvider* UIProvider::ui = nullptr;

UIProvider::~UIProvider() {
    if (ui == this) ui = nullptr;
}

UIProvider& UIProvider::get() {
    static ConsoleUIProvider console;
    return ui ? *ui : console;
}

void UIProvider::setShared() { ui = this; }

ReallyExitReturn UIProvider::exitReturnFromPanel(int answer) {
    switch (answer) {
    case CancelExit: return CancelExit;
    case SaveAllAndExit: return SaveAllAndExit;
    case DiscardAllAndExit: return DiscardAllAndExit;
    default: warning("Error while displaying panel"); return CancelExit;
    }
}
