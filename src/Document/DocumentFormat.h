// File formats of documents: each turns a byte block into a new document and a document
// into a byte block. The format is chosen by the document type name.
#pragma once

#include <iosfwd>
#include <string>

class SVDocument;

class DocumentFormat {
  public:
    // Document type names, as the desktop's document machinery knows them.
    static const char* const GPX_TYPE;  // "GPS eXchange document"
    static const char* const IGC_TYPE;  // "IGC Track Log"

    virtual ~DocumentFormat() = default;

    // Stores in `data` a block allocated with the C allocator (the caller frees it) and
    // its length in `length`.
    virtual void getDataForDoc(const SVDocument* doc, void*& data, unsigned& length) const = 0;
    // A new document the caller owns, or null.
    virtual SVDocument* getDocForData(const void* data, unsigned length) const = 0;
    // File extension without dot, short name, one-sentence description.
    virtual const std::string& getFormatExtension() const = 0;
    virtual const std::string& getFormatName() const = 0;
    virtual const std::string& getFormatComment() const = 0;

    // Stream forms for tools and large files, so that a file need not sit whole in
    // memory. The defaults go through the byte blocks above.
    // A new document the caller owns, or null for empty input.
    virtual SVDocument* readDocument(std::istream& in) const;
    // Writes what getDataForDoc gives (nothing when it gives no block). Throws
    // IOException "Could not write document" when the stream fails.
    virtual void writeDocument(const SVDocument* doc, std::ostream& out) const;
};
