#include "SVClasses/ProgressListener.h"

ProgressListener::~ProgressListener() = default;

void ProgressListener::abortTask() { shouldAbort = true; }

bool ProgressListener::isAbortRequested() const { return shouldAbort; }

void ProgressListener::taskAborted() { shouldAbort = false; }
