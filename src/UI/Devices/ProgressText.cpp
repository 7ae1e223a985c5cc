#include "UI/Devices/ProgressText.h"

QString byteSizeText(long long bytes) {
    if (bytes < 1024) return QString::asprintf("%lld B", bytes);
    if (bytes < 1048576) return QString::asprintf("%.1f KB", bytes / 1024.0);
    return QString::asprintf("%.1f MB", bytes / 1048576.0);
}

QString progressText(ProgressIndication type, int position, int total) {
    switch (type) {
    case PROGRESS_PERCENT:
        if (total <= 0) return "-- %";
        return QString::asprintf("%i %%", static_cast<int>(100.0 * position / total));
    case PROGRESS_RAWVALUE:
        return total < 0 ? QString::asprintf("%i of --", position) : QString::asprintf("%i of %i", position, total);
    case PROGRESS_BYTES: return byteSizeText(position) + " of " + (total < 0 ? QString("--") : byteSizeText(total));
    case PROGRESS_NONE: break;
    }
    return QString();
}
