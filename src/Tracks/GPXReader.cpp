#include "Tracks/GPXReader.h"

#include "SVClasses/Log.h"
#include "Toolkit/Exceptions.h"
#include "Tracks/DOMTreeErrorReporter.h"
#include "Tracks/XMLMemoryBudget.h"
#include "Tracks/XMLText.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <iostream>
#include <memory>

using namespace xercesc;

namespace {

const char* const PARSE_FAILED = "The document could not be opened. There were errors while parsing the GPX document.";
const char* const MEMORY_SYSTEM_ID = "GPX data";

// Keeps the XML library initialised while a read runs (initialisation counts).
struct XercesScope {
    XercesScope() { XMLPlatformUtils::Initialize(); }
    ~XercesScope() { XMLPlatformUtils::Terminate(); }
};

std::u16string utf16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

class IStreamBinInputStream : public BinInputStream {
  public:
    explicit IStreamBinInputStream(std::istream& in) : in(in) {}
    XMLFilePos curPos() const override { return position; }
    XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override {
        in.read(reinterpret_cast<char*>(toFill), static_cast<std::streamsize>(maxToRead));
        const auto got = static_cast<XMLSize_t>(in.gcount());
        position += got;
        return got;
    }
    const XMLCh* getContentType() const override { return nullptr; }

  private:
    std::istream& in;
    XMLFilePos position = 0;
};

class IStreamInputSource : public InputSource {
  public:
    IStreamInputSource(std::istream& in, const XMLCh* systemId) : InputSource(systemId), in(in) {}
    BinInputStream* makeStream() const override { return new IStreamBinInputStream(in); }

  private:
    std::istream& in;
};

GPXContent parse(const InputSource& source) {
    // Destroyed after the parser, which it serves.
    XMLMemoryBudget memory(GPXReader::MAX_PARSER_MEMORY);
    std::unique_ptr<SAX2XMLReader> parser(XMLReaderFactory::createXMLReader(&memory));
    parser->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
    parser->setFeature(XMLUni::fgSAX2CoreValidation, false);
    parser->setFeature(XMLUni::fgXercesSchema, false);
    parser->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    // Without this the library opens any external entity a document names (XXE).
    parser->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    SecurityManager security;
    security.setEntityExpansionLimit(GPXReader::ENTITY_EXPANSION_LIMIT);
    parser->setProperty(XMLUni::fgXercesSecurityManager, &security);

    GPXSaxHandler handler;
    DOMTreeErrorReporter errors;
    parser->setContentHandler(&handler);
    parser->setDeclarationHandler(&handler);
    parser->setErrorHandler(&errors);
    try {
        parser->parse(source);
    } catch (const GPXSaxHandler::Refused& refused) {
        std::cerr << "XML Exception while parsing : " << refused.reason << std::endl;
        throw BadDataException(PARSE_FAILED);
    } catch (const OutOfMemoryException&) {
        std::cerr << "XML Exception while parsing : the document needs more memory than the reader allows" << std::endl;
        throw BadDataException(PARSE_FAILED);
    } catch (const XMLException& e) {
        std::cerr << "XML Exception while parsing : " << xmltext::toUtf8(e.getMessage()) << std::endl;
        throw BadDataException(PARSE_FAILED);
    }
    if (errors.getSawErrors()) {
        warning(__FILE__, __LINE__, "An unknown exception occured while parsing.");
        throw BadDataException(PARSE_FAILED);
    }
    return std::move(handler.content());
}

}  // namespace

GPXContent GPXReader::read(const void* data, std::size_t length) {
    XercesScope xerces;
    const std::u16string systemId = utf16(MEMORY_SYSTEM_ID);
    MemBufInputSource source(static_cast<const XMLByte*>(data), length, systemId.c_str(), false);
    return parse(source);
}

GPXContent GPXReader::read(std::istream& in, const std::string& name) {
    XercesScope xerces;
    std::u16string systemId;
    // Names are for messages only; non-ASCII bytes are shown as '?'.
    for (unsigned char c : name) systemId.push_back(c < 0x80 ? c : u'?');
    IStreamInputSource source(in, systemId.c_str());
    return parse(source);
}
