// One QApplication for the whole UI test program, created when the tests
// start (never while tests are only listed), with the per-user preferences
// redirected into a temporary folder.
#pragma once

class QApplication;

namespace uitest {
QApplication& app();
// Processes pending events for about `ms` milliseconds.
void pump(int ms);
}  // namespace uitest
