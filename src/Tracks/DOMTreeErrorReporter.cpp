#include "Tracks/DOMTreeErrorReporter.h"

#include "Tracks/XMLText.h"

#include <xercesc/sax/SAXParseException.hpp>

#include <iostream>

void DOMTreeErrorReporter::warning(const xercesc::SAXParseException&) {}

void DOMTreeErrorReporter::error(const xercesc::SAXParseException& e) { report("Error", e); }

void DOMTreeErrorReporter::fatalError(const xercesc::SAXParseException& e) { report("Fatal Error", e); }

void DOMTreeErrorReporter::report(const char* kind, const xercesc::SAXParseException& e) {
    fSawErrors = true;
    std::cerr << kind << " at file \"" << xmltext::toUtf8(e.getSystemId()) << "\", line " << e.getLineNumber()
              << ", column " << e.getColumnNumber() << "\n   Message: " << xmltext::toUtf8(e.getMessage()) << std::endl;
}
