#include "Document/DocumentFile.h"

#include <exception>
#include <istream>

#include "Document/DocumentFormat.h"
#include "Document/DocumentFormats.h"
#include "Document/SVDocument.h"
#include "Toolkit/RegularFileStream.h"

UnopenableFileException::UnopenableFileException(const std::string& path, const std::string& reason)
    : IOException("Could not open file (" + path + "): " + reason), why(reason) {}

std::unique_ptr<SVDocument> openDocumentFile(const std::string& path, std::string* typeName) {
    const std::string named = " (" + path + ")";
    RegularFileStream in(path);
    if (!in.isOpen()) throw UnopenableFileException(path, in.error());
    std::string head(TYPE_SNIFF_BYTES, '\0');
    in.read(&head[0], static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) throw IOException("Error reading file" + named);
    const std::string type = typeNameForFile(path, head);
    if (typeName) *typeName = type;
    if (head.empty()) throw BadDataException("File is empty" + named);
    in.clear();
    in.seekg(0);

    std::unique_ptr<DocumentFormat> format(type.empty() ? nullptr : formatForType(type));
    if (!format) throw BadDataException("Unknown file type, neither IGC nor GPX" + named);
    std::unique_ptr<SVDocument> doc;
    try {
        doc.reset(format->readDocument(in));
    } catch (const Exception& e) {
        throw BadDataException(e.what() + named);
    } catch (const std::exception& e) {
        throw BadDataException(e.what() + named);
    }
    if (in.bad()) throw IOException("Error reading file" + named);
    if (!doc) throw BadDataException("Could not read document" + named);
    return doc;
}
