#include "Waypoint/TabFileReader.h"

#include "Toolkit/Exceptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// Every record of a table, or the message of the exception that stopped the read.
std::string readAll(const std::string& path, std::vector<std::vector<std::string>>& records) {
    try {
        TabFileReader reader(path);
        while (reader.nextLine()) {
            std::vector<std::string> record;
            for (int i = 0; i < reader.getNumberOfFields(); ++i) record.push_back(reader.getField(i));
            records.push_back(record);
        }
        return "";
    } catch (const Exception& e) {
        return e.what();
    }
}

}  // namespace

TEST(TabFileReader, Tables) {
    struct Case {
        const char* text;
        std::size_t records;
        const char* error;
    };
    const Case cases[] = {
        {"", 0, "Error reading first line"},
        {"NAME\tLAT\n", 0, ""},
        {"NAME\tLAT", 0, ""},
        {"NAME\tLAT\nA\t1\nB\t2\n", 2, ""},
        {"NAME\tLAT\nA\t1\nB\t2", 2, ""},  // a last line without line feed keeps its record
        {"NAME\tLAT\tLON\tELEV\nA\t1\t2\n", 0, "Wrong number of fields at line 2"},
        {"NAME\tLAT\nA\t1\n\n", 1, "Wrong number of fields at line 3"},  // an empty line has no field
        {"NAME\tLAT\nA\t1\t\n", 0, "Wrong number of fields at line 2"},  // a trailing tab adds a field
        {"NAME\tNAME\tLAT\nA\tB\tC\n", 0, "Wrong number of fields at line 2"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        writeFile(dir.file("t.txt"), c.text);
        std::vector<std::vector<std::string>> records;
        EXPECT_EQ(readAll(dir.file("t.txt"), records), c.error) << c.text;
        EXPECT_EQ(records.size(), c.records) << c.text;
    }
}

TEST(TabFileReader, NamedFieldsKeepCarriageReturnsAndLongLines) {
    TempDir dir;
    const std::string longName(5000, 'x');
    writeFile(dir.file("t.txt"), "LAT\tNAME\tELEV\r\n1\t" + longName + "\t2\r\n");
    TabFileReader reader(dir.file("t.txt"));
    EXPECT_EQ(reader.getFieldNumber("NAME"), 1);
    EXPECT_EQ(reader.getFieldNumber("ELEV"), -1);  // the header's name is "ELEV\r"
    ASSERT_TRUE(reader.nextLine());
    EXPECT_EQ(reader.getField("NAME"), longName);
    EXPECT_EQ(reader.getField("ELEV\r"), "2\r");
    EXPECT_THROW(reader.getField("DLAT"), IllegalArgumentException);
    EXPECT_FALSE(reader.nextLine());
}

TEST(TabFileReader, MissingFileThrowsIOException) {
    try {
        TabFileReader reader("/nonexistent/table.txt");
        FAIL();
    } catch (const IOException& e) {
        EXPECT_EQ(e.what(), "Could not open input file: /nonexistent/table.txt");
    }
}

TEST(TabFileReader, FifoIsRefusedWithoutWaitingForAWriter) {
    TempDir dir;
    const std::string fifo = dir.file("table.txt");
    testsupport::makeFifo(fifo);
    std::string message;
    ASSERT_TRUE(testsupport::returnsWithin(
        testsupport::HANG_GUARD,
        [&] { message = testsupport::thrownMessage<IOException>([&] { TabFileReader reader(fifo); }); },
        [&] { testsupport::releaseFifo(fifo); }));
    EXPECT_EQ(message, "Could not open input file: " + fifo);
}
