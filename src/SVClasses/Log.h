// Diagnostic lines on standard error. debug() lines appear only when the
// setting "DebugEnabled" is TRUE; warning() lines always appear.
#pragma once

void setDebugEnabled(bool enabled);
bool isDebugEnabled();

void debug(const char* message);
void debug(const char* file, int line, const char* message);
void warning(const char* message);
void warning(const char* file, int line, const char* message);
