// The document format for IGC flight logs: one flight (fixes, header texts, pilot
// comment and declared turnpoints) per file, read into a document holding one track;
// the first track of a document written back as a plain log without security record.
#pragma once

#include <iosfwd>
#include <string>

#include "Document/DocumentFormat.h"

class IGCFormat : public DocumentFormat {
  public:
    // Line end of every written line: CR LF.
    static const char* const igcLineEnd;
    // Shown once per file whose fixes come before any date.
    static const char* const MISSING_DATE_TITLE;

    IGCFormat() = default;
    ~IGCFormat() override = default;

    // The first track; `data` null when the document has no track, `data` and `length`
    // untouched when that track has no fixes.
    void getDataForDoc(const SVDocument* doc, void*& data, unsigned& length) const override;
    // Null when length is 0.
    SVDocument* getDocForData(const void* data, unsigned length) const override;
    const std::string& getFormatExtension() const override { return extension; }
    const std::string& getFormatName() const override { return name; }
    const std::string& getFormatComment() const override { return comment; }

    // A new document with one track; malformed lines are reported on the error stream
    // and skipped, so reading never fails as a whole.
    SVDocument* openDocument(std::istream& in) const;

    SVDocument* readDocument(std::istream& in) const override { return openDocument(in); }

  private:
    std::string extension = "igc";
    std::string name = "IGC";
    std::string comment = "The IGC format is widely used in gliding related software.";
};
