#include "Document/DocumentFormat.h"

#include <cstdlib>
#include <istream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>

#include "Document/SVDocument.h"
#include "Toolkit/Exceptions.h"

const char* const DocumentFormat::GPX_TYPE = "GPS eXchange document";
const char* const DocumentFormat::IGC_TYPE = "IGC Track Log";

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
