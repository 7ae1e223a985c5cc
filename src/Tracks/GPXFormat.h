// The document format for GPX 1.1, the recommended format for this program's own
// documents: every track as a "trk" (its pilot, glider type and glider id in the
// private "svk" namespace), every waypoint as a "wpt". Reading takes "trk" and
// "wpt" elements back (routes and metadata are ignored) and marks documents whose
// creator begins with "Skyvell" as created with this program.
//
// Reading streams the XML through the library's SAX2 parser and writing streams
// the text out, so neither holds a tree of the document (GPXReader,
// GPXStreamWriter). Reading throws BadDataException for text that cannot be
// parsed or a time that cannot be decoded; writing never throws.
#pragma once

#include "Document/DocumentFormat.h"

#include <string>

class GPXOutput;

class GPXFormat : public DocumentFormat {
  public:
    // "Skyvell ", the version, a space and the project's web site.
    static std::string defaultCreator();

    explicit GPXFormat(const std::string& creator = defaultCreator());
    ~GPXFormat() override;
    GPXFormat(const GPXFormat&) = delete;
    GPXFormat& operator=(const GPXFormat&) = delete;

    // Every waypoint in the order they were added, then every track (the order
    // the GPX 1.1 schema asks for). On failure the reason goes to the error
    // stream and data and length stay as they were.
    void getDataForDoc(const SVDocument* doc, void*& data, unsigned& length) const override;
    SVDocument* getDocForData(const void* data, unsigned length) const override;
    const std::string& getFormatExtension() const override { return extension; }
    const std::string& getFormatName() const override { return name; }
    const std::string& getFormatComment() const override { return comment; }

    // Stream forms: the text is parsed and written piecewise, never held whole.
    SVDocument* readDocument(std::istream& in) const override;
    // Throws IOException "Could not write document" when the stream fails.
    void writeDocument(const SVDocument* doc, std::ostream& out) const override;

  private:
    void write(const SVDocument* doc, GPXOutput& out) const;

    std::string creator;
    std::string extension = "gpx";
    std::string name = "GPS eXchange (GPX)";
    std::string comment =
        "GPX is a file format based on XML that provides a good portability among platforms and software. It is "
        "the recommended format for Skyvell documents.";
};
