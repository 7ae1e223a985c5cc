// The one table of document formats: which formats exist, their type names, file
// extensions and what each keeps. The desktop's open and save dialogs, drag and drop,
// and the command-line tools all ask it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class DocumentFormat;

struct DocumentFormatInfo {
    const char* typeName;     // as the desktop's document machinery knows it: "GPS eXchange document"
    const char* extension;    // without the dot, lower case: "gpx"
    const char* saveComment;  // one sentence for a save dialog
    bool keepsWaypoints;
    bool keepsSeveralTracks;
    DocumentFormat* (*create)();  // a new format object the caller deletes
};

// Every format, the default one (new documents, GPX) first.
const std::vector<DocumentFormatInfo>& documentFormats();

// The format of a type name (compared without regard to case), or null.
const DocumentFormatInfo* formatInfoForType(std::string_view typeName);
// The format whose extension (without the dot, any case) this is, or null.
const DocumentFormatInfo* formatInfoForExtension(std::string_view extension);

// A new format for the type name (compared without regard to case), or null; the
// caller deletes it.
DocumentFormat* formatForType(const std::string& typeName);

// The type name of a file: by its extension (".gpx", ".igc", any case), otherwise by its
// first bytes (XML markup is GPX; an IGC record letter is IGC); "" when neither tells.
std::string typeNameForFile(const std::string& path, std::string_view firstBytes);

// How many first bytes of a file typeNameForFile needs at most.
constexpr std::size_t TYPE_SNIFF_BYTES = 512;  // [bytes]
