// Error handler of the GPX parser: warnings are ignored; errors and fatal errors
// are written to the error stream and remembered, so the caller can refuse the
// whole document.
#pragma once

#include <xercesc/sax/ErrorHandler.hpp>

#include <string>

class DOMTreeErrorReporter : public xercesc::ErrorHandler {
  public:
    void warning(const xercesc::SAXParseException& e) override;
    void error(const xercesc::SAXParseException& e) override;
    void fatalError(const xercesc::SAXParseException& e) override;
    void resetErrors() override { fSawErrors = false; }

    bool getSawErrors() const { return fSawErrors; }

  private:
    void report(const char* kind, const xercesc::SAXParseException& e);

    bool fSawErrors = false;
};
