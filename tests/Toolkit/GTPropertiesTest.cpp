#include "Toolkit/GTProperties.h"
#include "Toolkit/Exceptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <sstream>

namespace {

using Entries = std::map<std::string, std::string>;

Entries parse(const std::string& text, std::string* errors = nullptr) {
    GTProperties properties;
    std::istringstream in(text);
    testing::internal::CaptureStderr();
    in >> properties;
    const std::string captured = testing::internal::GetCapturedStderr();
    if (errors) *errors = captured;
    return Entries(properties.begin(), properties.end());
}

using testsupport::thrownMessage;

TEST(GTPropertiesParse, ReportsMalformedLinesWithTheirNumbersAndSkipsComments) {
    std::string errors;
    EXPECT_EQ(parse("a=1\nb : two words\n# note\n\nc\n", &errors), (Entries{{"a", "1"}, {"b", "two words"}}));
    EXPECT_EQ(errors, "Invalid Line 3: \nInvalid Line 4: c\n");
}

TEST(GTPropertiesParse, ManyBadLinesGiveTenReportsAndACount) {
    // 100000 bad lines (empty or without a value) between good ones, comments uncounted.
    std::string text = "first = 1\n";
    for (int i = 0; i < 50000; ++i) text += "\n# comment\nnovalue\n";
    text += "last = 2\n";
    std::string errors;
    EXPECT_EQ(parse(text, &errors), (Entries{{"first", "1"}, {"last", "2"}}));
    std::string expected;
    for (int n = 2; n <= 11; ++n) expected += "Invalid Line " + std::to_string(n) + (n % 2 ? ": novalue\n" : ": \n");
    EXPECT_EQ(errors, expected + "99990 more invalid lines not shown\n");
}

TEST(GTPropertiesParse, LongBadLinesAreShownCutShort) {
    std::string errors;
    parse(std::string(100000, 'x') + "\n", &errors);
    EXPECT_EQ(errors, "Invalid Line 1: " + std::string(200, 'x') + "...\n");
}

struct ParseCase {
    const char* text;
    Entries entries;
};

class GTPropertiesParseCases : public testing::TestWithParam<ParseCase> {};

TEST_P(GTPropertiesParseCases, Entries) { EXPECT_EQ(parse(GetParam().text), GetParam().entries); }

INSTANTIATE_TEST_SUITE_P(Lines, GTPropertiesParseCases,
                         testing::Values(
                             // A last line without its newline is read like the others.
                             ParseCase{"a=1\nlast\t= kept", {{"a", "1"}, {"last", "kept"}}},
                             ParseCase{"key\t= value\n", {{"key", "value"}}},
                             // The value runs to the end of the line, trailing blanks and CR included.
                             ParseCase{"k = v w  \r\n", {{"k", "v w  \r"}}}, ParseCase{"k:=:x=y\n", {{"k", "x=y"}}},
                             ParseCase{"=lead\n", {{"", "lead"}}}, ParseCase{"k = \nk2\n:::\n", {}},
                             ParseCase{"k=1\nk=2\n", {{"k", "2"}}}));

TEST(GTProperties, WritesSortedKeyTabEqualsSpaceValueLines) {
    GTProperties properties;
    properties.set("b", "two words");
    properties.set("a", 1);
    std::ostringstream out;
    out << properties;
    EXPECT_EQ(out.str(), "a\t= 1\nb\t= two words\n");
}

struct SetCase {
    std::function<void(GTProperties&)> set;
    const char* stored;
};

class GTPropertiesSetCases : public testing::TestWithParam<SetCase> {};

TEST_P(GTPropertiesSetCases, StoresText) {
    GTProperties properties;
    GetParam().set(properties);
    EXPECT_EQ(properties.getString("k", "<absent>"), GetParam().stored);
    EXPECT_TRUE(properties.hasChanged());
}

INSTANTIATE_TEST_SUITE_P(Values, GTPropertiesSetCases,
                         testing::Values(SetCase{[](GTProperties& p) { p.set("k", true); }, "TRUE"},
                                         SetCase{[](GTProperties& p) { p.set("k", false); }, "FALSE"},
                                         SetCase{[](GTProperties& p) { p.set("k", "text"); }, "text"},
                                         SetCase{[](GTProperties& p) { p.set("k", -42); }, "-42"},
                                         SetCase{[](GTProperties& p) { p.set("k", 7L); }, "7"},
                                         // A long is stored as a 32-bit int.
                                         SetCase{[](GTProperties& p) { p.set("k", 4294967297L); }, "1"},
                                         SetCase{[](GTProperties& p) { p.set("k", 3.14159265); }, "3.14159"},
                                         SetCase{[](GTProperties& p) { p.set("k", 0.1); }, "0.1"},
                                         SetCase{[](GTProperties& p) { p.set("k", 100.0); }, "100"},
                                         SetCase{[](GTProperties& p) { p.set("k", 1234567.0); }, "1.23457e+06"},
                                         SetCase{[](GTProperties& p) { p.set("k", 2.5f); }, "2.5"}));

TEST(GTProperties, TypedGettersParseLikeTheCLibrary) {
    GTProperties p;
    p["int"] = "12abc";
    p["neg"] = "  -7";
    p["huge"] = "99999999999";
    p["dbl"] = "2.5e3x";
    p["yes"] = "YES";
    p["true"] = "TRUE";
    p["no"] = "NO";
    p["false"] = "FALSE";
    EXPECT_EQ(p.getInt("int", 0), 12);
    EXPECT_EQ(p.getInt("neg", 0), -7);
    // Saturates instead of wrapping around.
    EXPECT_EQ(p.getInt("huge", 0), INT_MAX);
    EXPECT_DOUBLE_EQ(p.getDouble("dbl", 0), 2500.0);
    EXPECT_TRUE(p.getBool("yes", false));
    EXPECT_TRUE(p.getBool("true", false));
    EXPECT_FALSE(p.getBool("no", true));
    EXPECT_FALSE(p.getBool("false", true));
}

TEST(GTProperties, UnreadableValuesThrowNamingTheKey) {
    GTProperties p;
    for (const char* text : {"true", "1", "yes", ""}) {
        p["k"] = text;
        EXPECT_EQ(thrownMessage<BadDataException>([&] { p.getBool("k", false); }),
                  "Could not read boolean in field 'k'")
            << text;
    }
    p["k"] = "abc";
    EXPECT_EQ(thrownMessage<BadDataException>([&] { p.getInt("k", 0); }), "Could not read int in field 'k'");
    EXPECT_EQ(thrownMessage<BadDataException>([&] { p.getDouble("k", 0); }), "Could not read double in field 'k'");
}

TEST(GTProperties, MissingKeyGivesDefaultOrThrows) {
    GTProperties lenient;
    lenient["here"] = "5";
    bool found = true;
    EXPECT_EQ(lenient.getInt("absent", 3, &found), 3);
    EXPECT_FALSE(found);
    EXPECT_EQ(lenient.getString("absent", "d", &found), "d");
    EXPECT_EQ(lenient.getDouble("absent", 1.5, &found), 1.5);
    EXPECT_TRUE(lenient.getBool("absent", true, &found));
    EXPECT_FALSE(found);
    EXPECT_EQ(lenient.getInt("here", 3, &found), 5);
    EXPECT_TRUE(found);

    GTProperties strict("", true);
    EXPECT_EQ(thrownMessage<BadDataException>([&] { strict.getString("k", "", nullptr); }),
              "No such field 'k' in properties");
    EXPECT_THROW(strict.getBool("k", false), BadDataException);
}

TEST(GTPropertiesFile, SaveAndReadRoundTripAndMerge) {
    testsupport::TempDir dir;
    const std::string path = dir.file("settings");
    GTProperties written(path, false);
    written.set("key", "value");
    written.set("n", 3);
    written.save(false);
    EXPECT_FALSE(written.hasChanged());
    EXPECT_EQ(testsupport::readFile(path), "key\t= value\nn\t= 3\n");

    GTProperties read(path, false);
    read["kept"] = "yes";
    read["n"] = "old";
    read.set("dirty", 1);
    read.read();
    EXPECT_FALSE(read.hasChanged());
    EXPECT_EQ(Entries(read.begin(), read.end()),
              (Entries{{"dirty", "1"}, {"kept", "yes"}, {"key", "value"}, {"n", "3"}}));
}

// A setting left empty is written as "key\t= " and must come back empty without a warning,
// while the same key typed with nothing after it by hand is still reported.
TEST(GTPropertiesFile, AnEmptyValueItWroteReadsBackQuietly) {
    testsupport::TempDir dir;
    const std::string path = dir.file("settings");
    GTProperties written(path, false);
    written.set("Empty", "");
    written.set("Full", "x");
    written.save(false);
    EXPECT_EQ(testsupport::readFile(path), "Empty\t= \nFull\t= x\n");

    GTProperties read(path, false);
    testing::internal::CaptureStderr();
    read.read();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Entries(read.begin(), read.end()), (Entries{{"Empty", ""}, {"Full", "x"}}));

    std::string errors;
    EXPECT_EQ(parse("a =\nb\t=\nc:\n", &errors), Entries{});
    EXPECT_EQ(errors, "Invalid Line 1: a =\nInvalid Line 2: b\t=\nInvalid Line 3: c:\n");
}

TEST(GTPropertiesFile, SaveWritesOnlyWhenChangedOrForced) {
    testsupport::TempDir dir;
    const std::string path = dir.file("settings");
    testsupport::writeFile(path, "a\t= 1\n");
    GTProperties p(path, false);
    p.read();
    std::filesystem::remove(path);
    p.save(false);
    EXPECT_FALSE(std::filesystem::exists(path));
    p.save(true);
    EXPECT_EQ(testsupport::readFile(path), "a\t= 1\n");
    p.set("a", 1);  // same value: still counts as a change
    std::filesystem::remove(path);
    p.save(false);
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(GTPropertiesFile, ErrorsLeaveTheMapAsItWas) {
    testsupport::TempDir dir;
    GTProperties unnamed;
    EXPECT_THROW(unnamed.read(), IllegalStateException);
    EXPECT_THROW(unnamed.save(true), IllegalStateException);

    const std::string missing = dir.file("missing");
    GTProperties p(missing, false);
    p["x"] = "1";
    EXPECT_EQ(thrownMessage<IOException>([&] { p.read(); }),
              "Error opening properties file for reading (" + missing + ")");
    EXPECT_EQ(p.size(), 1u);

    const std::string unwritable = dir.file("no-such-folder/settings");
    p.setFilename(unwritable);
    EXPECT_EQ(thrownMessage<IOException>([&] { p.save(true); }),
              "Error opening properties file for writing (" + unwritable + ")");

    // A folder where the file should be is an error, not an empty settings file; so is a
    // FIFO, refused without waiting for a writer.
    p.setFilename(dir.path().string());
    EXPECT_THROW(p.read(), IOException);
    const std::string fifo = dir.file("fifo");
    testsupport::makeFifo(fifo);
    p.setFilename(fifo);
    std::string message, err;
    ASSERT_TRUE(testsupport::returnsWithin(
        testsupport::HANG_GUARD,
        [&] {
            testing::internal::CaptureStderr();
            message = thrownMessage<IOException>([&] { p.read(); });
            err = testing::internal::GetCapturedStderr();
        },
        [&] { testsupport::releaseFifo(fifo); }));
    EXPECT_EQ(message, "Error opening properties file for reading (" + fifo + ")");
    EXPECT_EQ(err, "Properties file " + fifo + ": it is a FIFO\n");
    EXPECT_EQ(p.size(), 1u);
}

}  // namespace
