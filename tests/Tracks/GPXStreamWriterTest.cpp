#include "Tracks/GPXStreamWriter.h"

#include "Tracks/GPXNamespaces.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using namespace xercesc;

namespace {

struct Point {
    double lat, lon, alt;
    long time;
    std::string name, cmt, desc, sym;
};
struct TrackData {
    std::string comment, pilot, type, ident;
    std::vector<Point> points;
};
struct DocData {
    std::string creator;
    std::vector<TrackData> tracks;
    std::vector<Point> waypoints;
};

std::string streamed(const DocData& d) {
    std::ostringstream text;
    GPXStreamOutput out(text);
    GPXStreamWriter w(out);
    w.beginDocument(d.creator);
    for (const Point& p : d.waypoints) w.waypoint(p.lat, p.lon, p.alt, p.time, p.name, p.cmt, p.desc, p.sym);
    for (const TrackData& t : d.tracks) {
        w.beginTrack(t.comment, t.pilot, t.type, t.ident);
        for (const Point& p : t.points) w.trackPoint(p.lat, p.lon, p.alt, p.time);
        w.endTrack();
    }
    w.endDocument();
    return text.str();
}

// The same document built as a DOM tree and written by the library's
// pretty-printing serialiser: the layout the stream writer reproduces.
class DomReference {
  public:
    DomReference() { XMLPlatformUtils::Initialize(); }
    ~DomReference() { XMLPlatformUtils::Terminate(); }

    std::string write(const DocData& d) {
        DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(X("LS").c_str());
        DOMDocument* doc = impl->createDocument(X(gpxns::GPX_1_1).c_str(), X("gpx").c_str(), nullptr);
        DOMElement* root = doc->getDocumentElement();
        root->setAttributeNS(X(gpxns::XMLNS).c_str(), X("xmlns:svk").c_str(), X(gpxns::PRIVATE).c_str());
        root->setAttributeNS(X(gpxns::XMLNS).c_str(), X("xmlns:xsi").c_str(), X(gpxns::XML_SCHEMA_INSTANCE).c_str());
        const std::string location = std::string(gpxns::GPX_1_1) + " " + gpxns::GPX_1_1 + "/gpx.xsd " + gpxns::PRIVATE +
                                     " " + gpxns::PRIVATE + "/svk.xsd";
        root->setAttributeNS(X(gpxns::XML_SCHEMA_INSTANCE).c_str(), X("xsi:schemaLocation").c_str(),
                             X(location).c_str());
        root->setAttribute(X("version").c_str(), X("1.1").c_str());
        root->setAttribute(X("creator").c_str(), X(d.creator).c_str());
        for (const Point& p : d.waypoints) point(doc, root, "wpt", p);
        for (const TrackData& t : d.tracks) {
            DOMElement* trk = child(doc, root, "trk");
            if (!t.comment.empty()) text(doc, trk, "desc", t.comment);
            DOMElement* ext = child(doc, trk, "extensions");
            if (!t.pilot.empty()) text(doc, ext, "svk:pilot", t.pilot, gpxns::PRIVATE);
            if (!t.type.empty()) text(doc, ext, "svk:type", t.type, gpxns::PRIVATE);
            if (!t.ident.empty()) text(doc, ext, "svk:ident", t.ident, gpxns::PRIVATE);
            DOMElement* seg = child(doc, trk, "trkseg");
            for (const Point& p : t.points) point(doc, seg, "trkpt", p);
        }

        DOMLSSerializer* serializer = static_cast<DOMImplementationLS*>(impl)->createLSSerializer();
        serializer->getDomConfig()->setParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true);
        serializer->getDomConfig()->setParameter(XMLUni::fgDOMWRTDiscardDefaultContent, true);
        MemBufFormatTarget target(1023);
        DOMLSOutput* output = static_cast<DOMImplementationLS*>(impl)->createLSOutput();
        output->setByteStream(&target);
        serializer->write(doc, output);
        std::string result(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
        output->release();
        serializer->release();
        doc->release();
        return result;
    }

  private:
    static std::u16string X(const std::string& utf8) {
        TranscodeFromStr t(reinterpret_cast<const XMLByte*>(utf8.c_str()), utf8.size(), "UTF-8");
        return std::u16string(t.str(), t.length());
    }
    static DOMElement* child(DOMDocument* doc, DOMNode* parent, const char* name, const char* ns = gpxns::GPX_1_1) {
        DOMElement* e = doc->createElementNS(X(ns).c_str(), X(name).c_str());
        parent->appendChild(e);
        return e;
    }
    static void text(DOMDocument* doc, DOMNode* parent, const char* name, const std::string& value,
                     const char* ns = gpxns::GPX_1_1) {
        child(doc, parent, name, ns)->appendChild(doc->createTextNode(X(value).c_str()));
    }
    static std::string number(double v) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.8f", v);
        return buf;
    }
    static void point(DOMDocument* doc, DOMNode* parent, const char* name, const Point& p) {
        DOMElement* e = child(doc, parent, name);
        e->setAttribute(X("lat").c_str(), X(number(p.lat)).c_str());
        e->setAttribute(X("lon").c_str(), X(number(p.lon)).c_str());
        if (!std::isnan(p.alt)) text(doc, e, "ele", number(p.alt));
        if (p.time != 0) text(doc, e, "time", p.time == 1117627200 ? "2005-06-01T12:00:00Z" : "1970-01-01T00:00:01Z");
        if (!p.name.empty()) text(doc, e, "name", p.name);
        if (!p.cmt.empty()) text(doc, e, "cmt", p.cmt);
        if (!p.desc.empty()) text(doc, e, "desc", p.desc);
        if (!p.sym.empty()) text(doc, e, "sym", p.sym);
    }
};

}  // namespace

TEST(GPXStreamWriter, SameBytesAsTheDomSerialiser) {
    DomReference dom;
    const std::string longText(3000, 'L');
    const std::vector<DocData> docs = {
        {"Skyvell 0.0.18 http://skyvell.org", {}, {}},
        {"Skyvell \"<&>'\t\n\r", {}, {{45.5, 6.25, NAN, 0, "", "", "", ""}}},
        {"c",
         {{"comment a<b>&c \"q\" 'a'\tt\nline\r",
           "Pilot",
           "Glider",
           "HB-123",
           {{45.5, 6.25, 1200.5, 1117627200, "", "", "", ""},
            {-45.123456789, -179.99999999, -12.3456789, 1, "", "", "", ""},
            {0.0, 0.0, NAN, 0, "", "", "", ""}}},
          {"", "", "", "", {}},
          {"", "", "only type", "", {{1, 2, 3, 0, "", "", "", ""}}}},
         {{46.1, 7.2, 500, 1117627200, "Name é ü ж 😀", "cmt " + longText, "desc", "Flag"},
          {1e-9, -1e-9, 0.000000005, 0, "n", "", "", ""}}},
    };
    for (const DocData& d : docs) {
        const std::string text = streamed(d);
        EXPECT_EQ(text, dom.write(d));
        EXPECT_VALID_GPX_TEXT(text);
    }
}

TEST(GPXStreamWriter, FormatsEightDecimalsLikePrintf) {
    const double values[] = {0.0,
                             -0.0,
                             45.5,
                             -45.5,
                             1e-9,
                             -1e-9,
                             0.000000005,
                             0.000000015,
                             6.123456785,
                             179.999999995,
                             1234.5,
                             99999.999999999,
                             123456789.123,
                             1e300,
                             NAN,
                             INFINITY,
                             static_cast<double>(45.123456f),
                             static_cast<double>(-6.987654f)};
    for (double v : values) {
        char expected[400], actual[400];
        std::snprintf(expected, sizeof expected, "%.8f", v);
        GPXStreamWriter::formatCoordinate(v, actual);
        EXPECT_STREQ(actual, expected);
    }
    std::srand(7);
    for (int i = 0; i < 200000; ++i) {
        const double v = (std::rand() / static_cast<double>(RAND_MAX) - 0.5) * 360.0;
        const double f = static_cast<float>(v);
        char expected[64], actual[64];
        for (double x : {v, f}) {
            std::snprintf(expected, sizeof expected, "%.8f", x);
            GPXStreamWriter::formatCoordinate(x, actual);
            ASSERT_STREQ(actual, expected);
        }
    }
}

TEST(GPXStreamWriter, ReplacesWhatXmlCannotCarry) {
    std::ostringstream text;
    GPXStreamOutput out(text);
    GPXStreamWriter w(out);
    w.beginDocument("c");
    w.waypoint(1, 2, NAN, 0,
               std::string("a\x01"
                           "b\xff"
                           "c\xc3",
                           6),
               "\xed\xa0\x80", "", "");
    w.endDocument();
    EXPECT_NE(text.str().find("<name>a?b?c?</name>"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("<cmt>?"
                              "?"
                              "?</cmt>"),
              std::string::npos)
        << text.str();
    EXPECT_VALID_GPX_TEXT(text.str());
}

TEST(GPXStreamWriter, MemoryOutputGrowsFromTheCAllocator) {
    GPXMemoryOutput out;
    GPXStreamWriter w(out);
    w.beginDocument("c");
    w.beginTrack("", "", "", "");
    for (int i = 0; i < 5000; ++i) w.trackPoint(45, 6, 1000, 1117627200 + i);
    w.endTrack();
    w.endDocument();
    const std::size_t length = out.size();
    char* data = static_cast<char*>(out.release());
    ASSERT_NE(data, nullptr);
    const std::string text(data, length);
    std::free(data);
    EXPECT_EQ(text.substr(0, 5), "<?xml");
    EXPECT_EQ(text.substr(text.size() - 7), "</gpx>\n");
    EXPECT_VALID_GPX_TEXT(text);
}
