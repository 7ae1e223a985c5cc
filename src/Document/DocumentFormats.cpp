#include "Document/DocumentFormats.h"

#include "Document/DocumentFormat.h"
#include "Toolkit/AsciiCase.h"
#include "Tracks/GPXFormat.h"
#include "Tracks/IGCFormat.h"

namespace {

DocumentFormat* newGPX() { return new GPXFormat(GPXFormat::defaultCreator()); }
DocumentFormat* newIGC() { return new IGCFormat(); }

constexpr std::string_view UTF8_BYTE_ORDER_MARK = "\xEF\xBB\xBF";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The type name told by the first bytes of a file, or "".
std::string typeNameForContent(std::string_view head) {
    if (head.substr(0, UTF8_BYTE_ORDER_MARK.size()) == UTF8_BYTE_ORDER_MARK)
        head.remove_prefix(UTF8_BYTE_ORDER_MARK.size());
    while (!head.empty() && isBlank(head.front())) head.remove_prefix(1);
    if (head.empty()) return "";
    if (head.front() == '<') return DocumentFormat::GPX_TYPE;
    // A flight log starts with its A record (manufacturer), an H header or, in stripped
    // logs, a B fix.
    if (head.front() == 'A' || head.front() == 'H' || head.front() == 'B') return DocumentFormat::IGC_TYPE;
    return "";
}

}  // namespace

const std::vector<DocumentFormatInfo>& documentFormats() {
    static const std::vector<DocumentFormatInfo> formats = {
        {DocumentFormat::GPX_TYPE, "gpx", "GPX files keep tracks and waypoints.", true, true, &newGPX},
        {DocumentFormat::IGC_TYPE, "igc", "IGC files keep one track and no waypoints.", false, false, &newIGC},
    };
    return formats;
}

const DocumentFormatInfo* formatInfoForType(std::string_view typeName) {
    for (const DocumentFormatInfo& f : documentFormats())
        if (equalsIgnoringAsciiCase(typeName, f.typeName)) return &f;
    return nullptr;
}

const DocumentFormatInfo* formatInfoForExtension(std::string_view extension) {
    for (const DocumentFormatInfo& f : documentFormats())
        if (equalsIgnoringAsciiCase(extension, f.extension)) return &f;
    return nullptr;
}

DocumentFormat* formatForType(const std::string& typeName) {
    const DocumentFormatInfo* info = formatInfoForType(typeName);
    return info ? info->create() : nullptr;
}

std::string typeNameForFile(const std::string& path, std::string_view firstBytes) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot != std::string::npos && dot > 0 && (slash == std::string::npos || dot > slash + 1))
        if (const DocumentFormatInfo* info = formatInfoForExtension(std::string_view(path).substr(dot + 1)))
            return info->typeName;
    return typeNameForContent(firstBytes);
}
