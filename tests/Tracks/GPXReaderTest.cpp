#include "Tracks/GPXReader.h"

#include "Toolkit/Exceptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

const char* const PARSE_FAILED = "The document could not be opened. There were errors while parsing the GPX document.";

GPXContent readText(const std::string& text) { return GPXReader::read(text.data(), text.size()); }

std::string errorOf(const std::string& text) {
    try {
        readText(text);
        return "";
    } catch (const BadDataException& e) {
        return e.what();
    }
}

const std::string ROOT = "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" "
                         "xmlns:svk=\"http://skyvell.org/GPX/Private/Skyvell/1\" version=\"1.1\" creator=\"Other\">\n";
const std::string HEADER = "<?xml version=\"1.0\"?>\n" + ROOT;
const unsigned ROOT_NAMESPACES = 2;

// "read" when the reader read the document, else the reason it gave on the error
// stream when it refused it with its parse-failure error.
std::string outcomeOf(const std::string& text) {
    testing::internal::CaptureStderr();
    const std::string error = errorOf(text);
    const std::string log = testing::internal::GetCapturedStderr();
    if (error.empty()) return "read";
    if (error != PARSE_FAILED) return "other error: " + error;
    const std::string prefix = "XML Exception while parsing : ";
    const std::size_t at = log.find(prefix);
    if (at == std::string::npos) return "refused without a reason: " + log.substr(0, 300);
    return log.substr(at + prefix.size(), log.find('\n', at) - at - prefix.size());
}

std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// Pieces made from their index, one after the other.
template <typename F> std::string numbered(std::size_t count, F piece) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += piece(i);
    return text;
}

std::string nested(std::size_t levels, const std::string& open, const std::string& close) {
    return repeated(open, levels) + repeated(close, levels);
}

// A GPX document whose document type declaration holds `subset`.
std::string withDoctype(const std::string& subset, const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [\n" + subset + "\n]>\n" + ROOT + body + "</gpx>";
}

}  // namespace

TEST(GPXReader, TrackAndWaypointSemantics) {
    const std::string gpx =
        std::string(HEADER) +
        "<metadata><desc>not a track</desc></metadata>"
        "<rte><rtept lat=\"1\" lon=\"1\"/></rte>"
        "<trk><name>T</name><desc>Comment &amp; more</desc>"
        " <trkseg><trkpt lat=\"45.5\" lon=\"6.25\"><ele>1200.5</ele><time>2005-06-01T12:00:00Z</time></trkpt></trkseg>"
        " <trkseg><trkpt lat=\"45.6\" lon=\"6.3\"><time>2005-06-01T14:00:01+02:00</time></trkpt>"
        "  <trkpt lat=\"abc\" lon=\"7xyz\"><ele>NaN</ele></trkpt></trkseg>"
        " <extensions><svk:pilot>Joe</svk:pilot><svk:ident>HB-1</svk:ident></extensions>"
        " <svk:type>outside extensions</svk:type></trk>"
        "<wpt lat=\"46\" lon=\"7\"><ele>500</ele><time>2005-06-01T12:00:00.75Z</time>"
        " <name>Summit</name><cmt>c</cmt><desc>d</desc><sym>Flag</sym></wpt>"
        "<wpt lat=\"-10\" lon=\"-20\"/>"
        "</gpx>";
    GPXContent c = readText(gpx);
    EXPECT_FALSE(c.createdWithThisProgram);
    ASSERT_EQ(c.tracks.size(), 1u);
    Track& t = *c.tracks[0];
    ASSERT_EQ(t.size(), 3u);  // both segments in one track
    EXPECT_EQ(t.getComment(), "Comment & more");
    EXPECT_EQ(t.getPilot(), "Joe");
    EXPECT_EQ(t.getIdent(), "HB-1");
    EXPECT_EQ(t.getType(), "");  // only searched inside the first extensions element
    EXPECT_FLOAT_EQ(t[0]->lat, 45.5f);
    EXPECT_FLOAT_EQ(t[0]->alt, 1200.5f);
    EXPECT_TRUE(t[0]->altValid);
    EXPECT_EQ(t[0]->getTime(), 1117627200);
    EXPECT_EQ(t[1]->getTime(), 1117627201);
    EXPECT_FALSE(t[1]->altValid);
    EXPECT_EQ(t[2]->lat, 0.0f);  // no leading number: 0
    EXPECT_EQ(t[2]->lon, 7.0f);
    EXPECT_FALSE(t[2]->altValid);
    EXPECT_EQ(t[2]->getTrack(), &t);

    ASSERT_EQ(c.waypoints.size(), 2u);
    const WaypointImpl& w = *c.waypoints[0];
    EXPECT_EQ(w.getName(), "Summit");
    EXPECT_EQ(w.getComment(), "c");
    EXPECT_EQ(w.getDescription(), "d");
    EXPECT_EQ(w.getSymbol(), "Flag");
    EXPECT_EQ(w.getTime(), 1117627200);
    EXPECT_DOUBLE_EQ(w.getPosition().alt, 500);
    EXPECT_TRUE(std::isnan(c.waypoints[1]->getPosition().alt));
    EXPECT_EQ(c.waypoints[1]->getTime(), 0);
}

TEST(GPXReader, PrivateTextsAnywhereWithoutExtensionsAndCreatorFlag) {
    GPXContent c = readText("<gpx xmlns:svk=\"http://skyvell.org/GPX/Private/Skyvell/1\" creator=\"Skyvell 0.0.18\">"
                            "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg><svk:pilot>" +
                            std::string(100, 'p') + "</svk:pilot><svk:type>T</svk:type></trk><trk/></gpx>");
    EXPECT_TRUE(c.createdWithThisProgram);
    ASSERT_EQ(c.tracks.size(), 2u);
    EXPECT_EQ(c.tracks[0]->getPilot(), std::string(65, 'p'));
    EXPECT_EQ(c.tracks[0]->getType(), "T");
    EXPECT_EQ(c.tracks[1]->size(), 0u);
}

TEST(GPXReader, RejectsBrokenDocuments) {
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"", PARSE_FAILED},
        {"plain text", PARSE_FAILED},
        {std::string(HEADER) + "<trk><trkseg><trkpt lat=\"1\"", PARSE_FAILED},
        {std::string(HEADER) + "<wpt lat=\"1\" lon=\"2\"><time>2005-06-01 12:00</time></wpt></gpx>",
         "Could not decode time"},
        {std::string(HEADER) + "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"><time>2005-06-01T12:00:00+ab:cd</time>"
                               "</trkpt></trkseg></trk></gpx>",
         "Could not decode time offset"},
        {std::string(HEADER) + "<wpt lat=\"1\" lon=\"2\"><time/></wpt></gpx>", "Could not decode time"},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf(c.text), c.error) << c.text;
}

TEST(GPXReader, ImpossiblePositionsAndHeightsAreDropped) {
    GPXContent c = readText(
        std::string(HEADER) +
        "<trk><trkseg><trkpt lat=\"nan\" lon=\"1\"/><trkpt lat=\"1e999\" lon=\"1\"/><trkpt lat=\"91\" lon=\"1\"/>"
        "<trkpt lat=\"1\" lon=\"2\"><ele>1e999</ele></trkpt><trkpt lat=\"1\" lon=\"2\"><ele>1e300</ele></trkpt>"
        "</trkseg></trk><wpt lat=\"1\" lon=\"inf\"/></gpx>");
    ASSERT_EQ(c.tracks[0]->size(), 2u);
    EXPECT_FALSE((*c.tracks[0])[0]->altValid);
    EXPECT_FALSE((*c.tracks[0])[1]->altValid);
    EXPECT_TRUE(c.waypoints.empty());
}

TEST(GPXReader, ReadsFromAStream) {
    std::istringstream in(std::string(HEADER) + "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk></gpx>");
    GPXContent c = GPXReader::read(in, "stream");
    ASSERT_EQ(c.tracks.size(), 1u);
    EXPECT_EQ(c.tracks[0]->size(), 1u);
}

// The hostile samples are refused by the bound they aim at, early; a document
// type declaration that declares nothing reads, without loading what it names.
TEST(GPXReader, HostileFilesLeakNothingAndStayBounded) {
    const auto dir = testsupport::sharedData("malformed/gpx");
    SKIP_IF_MISSING(dir);
    const struct {
        const char* file;
        const char* outcome;
    } cases[] = {
        {"gpx-xxe-file.gpx", "an entity declaration"},
        {"gpx-billion-laughs.gpx", "an entity declaration"},
        {"gpx-deep-nesting.gpx", "elements nested deeper than the reader accepts"},
        {"gpx-external-dtd.gpx", "read"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcomeOf(testsupport::readFile(dir / c.file)), c.outcome) << c.file;
    GPXContent c = readText(testsupport::readFile(dir / "gpx-external-dtd.gpx"));
    ASSERT_EQ(c.tracks.size(), 1u);
    EXPECT_EQ(c.tracks[0]->size(), 3u);
}

// Generated documents that would cost the parser or the reader memory or time
// far beyond their size are refused by a bound the reader controls.
TEST(GPXReader, RefusesHostileDocumentsByItsBounds) {
    const std::string bigEntity = "<!ENTITY big \"" + std::string(100000, 'x') + "\">";
    const std::string expansions = repeated("&big;", GPXReader::ENTITY_EXPANSION_LIMIT - 1);  // about 1 GB
    const auto attribute = [](std::size_t i) { return " a" + std::to_string(i) + "=\"\""; };
    const auto declaration = [](std::size_t i) {
        return " xmlns:p" + std::to_string(i) + "=\"u" + std::to_string(i) + "\"";
    };
    const auto prefixed = [](std::size_t i) { return " p" + std::to_string(i) + ":a=\"\""; };
    const auto element = [](std::size_t i) { return "<n" + std::to_string(i) + "/>"; };
    const std::string millionAttributes = HEADER + "<wpt" + numbered(1000000, attribute) + "/></gpx>";
    const struct {
        const char* what;
        std::string text;
        const char* outcome;
    } cases[] = {
        {"an entity expanded into one kept text",
         withDoctype(bigEntity, "<wpt lat=\"1\" lon=\"2\"><name>" + expansions + "</name></wpt>"),
         "an entity declaration"},
        {"an entity expanded into an ignored text",
         withDoctype(bigEntity, "<metadata><desc>" + expansions + "</desc></metadata>"), "an entity declaration"},
        {"a parameter entity", withDoctype("<!ENTITY % p \"x\">", ""), "an entity declaration"},
        {"an external entity",
         withDoctype("<!ENTITY e SYSTEM \"file:///etc/passwd\">", "<wpt lat=\"1\" lon=\"2\"><name>&e;</name></wpt>"),
         "an entity declaration"},
        {"a million attributes", millionAttributes, "more memory"},
        {"200,000 namespace declarations, each used",
         HEADER + "<wpt" + numbered(200000, declaration) + numbered(200000, prefixed) + "/></gpx>", "more memory"},
        {"a million element names", HEADER + "<metadata>" + numbered(1000000, element) + "</metadata></gpx>",
         "more memory"},
        {"attributes", HEADER + "<wpt" + numbered(GPXSaxHandler::MAX_ATTRIBUTES + 1, attribute) + "/></gpx>",
         "an element with more attributes than the reader accepts"},
        {"namespace declarations in scope",
         HEADER + nested(GPXSaxHandler::MAX_NAMESPACES_IN_SCOPE - ROOT_NAMESPACES + 1, "<x xmlns:p=\"u\">", "</x>") +
             "</gpx>",
         "more namespace declarations in scope than the reader accepts"},
        {"a kept text",
         HEADER + "<trk><desc>" + std::string(GPXSaxHandler::MAX_TEXT_LENGTH + 1, 'd') + "</desc></trk></gpx>",
         "an element's text longer than the reader accepts"},
        {"depth", HEADER + nested(GPXSaxHandler::MAX_DEPTH, "<x>", "</x>") + "</gpx>",
         "elements nested deeper than the reader accepts"},
    };
    for (const auto& c : cases) {
        const std::string outcome = outcomeOf(c.text);
        EXPECT_NE(outcome.find(c.outcome), std::string::npos) << c.what << ": " << outcome;
    }

    // Refused early: the reader stops reading the stream.
    std::istringstream in(millionAttributes);
    testing::internal::CaptureStderr();
    EXPECT_THROW(GPXReader::read(in, "attributes"), BadDataException);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(in.good());
    EXPECT_LT(static_cast<std::size_t>(in.tellg()), millionAttributes.size() / 10);
}

// Right at each bound, and far beyond the parser's memory in size, documents read.
TEST(GPXReader, ReadsUpToItsBounds) {
    const auto attribute = [](std::size_t i) { return " a" + std::to_string(i) + "=\"1\""; };
    const auto declarations = [](std::size_t) {
        return "<x" + numbered(100, [](std::size_t i) { return " xmlns:p" + std::to_string(i) + "=\"u\""; }) + "/>";
    };
    const auto fix = [](std::size_t i) {
        return "<trkpt lat=\"45\" lon=\"6\"><ele>" + std::to_string(i) + "</ele></trkpt>";
    };
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"attributes", HEADER + "<wpt" + numbered(GPXSaxHandler::MAX_ATTRIBUTES, attribute) + "/></gpx>"},
        {"namespace declarations in scope",
         HEADER + nested(GPXSaxHandler::MAX_NAMESPACES_IN_SCOPE - ROOT_NAMESPACES, "<x xmlns:p=\"u\">", "</x>") +
             "</gpx>"},
        {"namespace declarations out of scope", HEADER + numbered(1000, declarations) + "</gpx>"},
        {"depth", HEADER + nested(GPXSaxHandler::MAX_DEPTH - 1, "<x>", "</x>") + "</gpx>"},
        {"a plain document type declaration", "<!DOCTYPE gpx>" + ROOT + "</gpx>"},
        {"a document type declaration naming a DTD",
         "<!DOCTYPE gpx SYSTEM \"http://www.topografix.com/GPX/1/1/gpx.xsd\">" + ROOT + "</gpx>"},
        {"declarations other than entities",
         withDoctype("<!ELEMENT gpx ANY><!ATTLIST wpt lat CDATA #REQUIRED><!-- c --><?pi x?>", "")},
        {"a long text that is not kept",
         HEADER + "<metadata><desc>" + std::string(2 * GPXReader::MAX_PARSER_MEMORY, 'd') + "</desc></metadata></gpx>"},
        {"many fixes", HEADER + "<trk><trkseg>" + numbered(200000, fix) + "</trkseg></trk></gpx>"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcomeOf(c.text), "read") << c.what;

    const std::string longest(GPXSaxHandler::MAX_TEXT_LENGTH, 'd');
    GPXContent c = readText(HEADER + "<trk><desc>" + longest + "</desc></trk></gpx>");
    ASSERT_EQ(c.tracks.size(), 1u);
    EXPECT_EQ(c.tracks[0]->getComment(), longest);
}

TEST(GPXReader, PredefinedEntitiesAreNotCountedAsExpansions) {
    std::string name;
    for (unsigned i = 0; i < 3 * GPXReader::ENTITY_EXPANSION_LIMIT; ++i) name += "&amp;&#x41;";
    GPXContent c = readText(std::string(HEADER) + "<wpt lat=\"1\" lon=\"2\"><name>" + name + "</name></wpt></gpx>");
    ASSERT_EQ(c.waypoints.size(), 1u);
    EXPECT_EQ(c.waypoints[0]->getName().size(), 6 * GPXReader::ENTITY_EXPANSION_LIMIT);
}

// Elements a GPX file may leave out (a track's description, pilot, glider type and ident)
// are no reason to write to the error stream.
TEST(GPXReader, AbsentOptionalTextsAreQuiet) {
    testing::internal::CaptureStderr();
    GPXContent c = readText(HEADER + repeated("<trk/>", 20) + "<trk><name>t</name><trkseg/></trk></gpx>");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.tracks.size(), 21u);
    EXPECT_EQ(log, "");
}
