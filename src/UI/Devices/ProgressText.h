// The status text a progress display composes when a task reports a position without
// a text of its own (download panel): "42 %", "12 of 30", "1.5 KB of 2.0 MB", with
// "--" where the total is unknown (-1).
#pragma once

#include "SVClasses/ProgressListener.h"

#include <QString>

// Empty for PROGRESS_NONE.
QString progressText(ProgressIndication type, int position, int total);
// "%i B" up to 1023 bytes, then "%.1f KB", from 1048576 on "%.1f MB".
QString byteSizeText(long long bytes);
