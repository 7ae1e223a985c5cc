#include "Document/DocumentFormat.h"

#include <cstdlib>
#include <istream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>

#include "Document/SVDocument.h"
#include "Toolkit/Exceptions.h"
#include "Tracks/GPXFormat.h"
#include "Tracks/IGCFormat.h"

const char* const DocumentFormat::GPX_TYPE = "GPS eXchange document";
const char* const DocumentFormat::IGC_TYPE = "IGC Track Log";

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool hasExtension(const std::string& path, std::string_view extension) {
    return path.size() > extension.size() &&
           equalsIgnoringCase(std::string_view(path).substr(path.size() - extension.size()), extension);
}

}  // namespace

SVDocument* DocumentFormat::readDocument(std::istream& in) const {
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return nullptr;
    return getDocForData(bytes.data(), static_cast<unsigned>(bytes.size()));
}

void DocumentFormat::writeDocument(const SVDocument* doc, std::ostream& out) const {
    void* data = nullptr;
    unsigned length = 0;
    getDataForDoc(doc, data, length);
    const std::unique_ptr<void, void (*)(void*)> block(data, std::free);
    if (data && length > 0) out.write(static_cast<const char*>(data), length);
    out.flush();
    if (!out) throw IOException("Could not write document");
}

DocumentFormat* formatForType(const std::string& typeName) {
    if (equalsIgnoringCase(typeName, DocumentFormat::IGC_TYPE)) return new IGCFormat();
    if (equalsIgnoringCase(typeName, DocumentFormat::GPX_TYPE)) return new GPXFormat(GPXFormat::defaultCreator());
    return nullptr;
}

std::string typeNameForFile(const std::string& path, std::string_view firstBytes) {
    if (hasExtension(path, ".gpx")) return DocumentFormat::GPX_TYPE;
    if (hasExtension(path, ".igc")) return DocumentFormat::IGC_TYPE;
    // By content: skip a UTF-8 byte order mark and blanks.
    std::string_view head = firstBytes;
    if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
    while (!head.empty() &&
           (head.front() == ' ' || head.front() == '\t' || head.front() == '\r' || head.front() == '\n'))
        head.remove_prefix(1);
    if (head.empty()) return "";
    if (head.front() == '<') return DocumentFormat::GPX_TYPE;
    if (head.front() == 'A' || head.front() == 'H' || head.front() == 'B') return DocumentFormat::IGC_TYPE;
    return "";
}
