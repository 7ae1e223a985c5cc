// Reading a flight or document file by its path, for the tools and the desktop alike: the
// format is the one the format table (Document/DocumentFormats) names for the file's
// extension or, without a known extension, for its first bytes.
#pragma once

#include <memory>
#include <string>

#include "Toolkit/Exceptions.h"

class SVDocument;

// The path names nothing that can be opened as a regular file. what() says so with the
// path; reason() is the reason alone, as whyNotRegularFile words it ("it is a FIFO").
class UnopenableFileException : public IOException {
  public:
    UnopenableFileException(const std::string& path, const std::string& reason);
    const std::string& reason() const { return why; }

  private:
    std::string why;
};

// Reads the file at `path` into a new document (loadingFinished not yet called). Only a
// regular file is opened, so that a FIFO cannot hold the caller. `typeName`, when given,
// receives the document type as soon as it is known ("" when neither the extension nor
// the content tells), also when reading then fails. Throws, each message ending with the
// path in parentheses:
//   UnopenableFileException "Could not open file (PATH): REASON";
//   IOException "Error reading file (PATH)" when reading fails half-way;
//   BadDataException "File is empty (PATH)", "Unknown file type, neither IGC nor GPX
//   (PATH)", "Could not read document (PATH)", or the format's own message followed by
//   " (PATH)" for malformed content.
std::unique_ptr<SVDocument> openDocumentFile(const std::string& path, std::string* typeName = nullptr);
