#include "Toolkit/LineReader.h"
#include "Toolkit/Exceptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct LineCase {
    const char* text;
    std::vector<std::string> lines;
};

class LineReaderCases : public testing::TestWithParam<LineCase> {};

TEST_P(LineReaderCases, SplitsOnNewlineOnly) {
    std::istringstream in(GetParam().text);
    EXPECT_EQ(readLines(in), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Texts, LineReaderCases,
                         testing::Values(LineCase{"", {}}, LineCase{"a\nb\n", {"a", "b"}},
                                         // The last line counts even without its newline.
                                         LineCase{"a\nlast", {"a", "last"}}, LineCase{"only", {"only"}},
                                         LineCase{"\n\nx\n", {"", "", "x"}},
                                         // Carriage returns stay with the line for the caller to judge.
                                         LineCase{"a\r\nb\r", {"a\r", "b\r"}}));

TEST(LineReader, ReadsFileAndReportsMissingOrUnreadableOnes) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("f.txt"), "one\ntwo");
    EXPECT_EQ(readLines(dir.file("f.txt")), (std::vector<std::string>{"one", "two"}));

    EXPECT_EQ(testsupport::thrownMessage<IOException>([&] { readLines(dir.file("missing")); }),
              "Could not open file (" + dir.file("missing") + ")");
    // A folder is an error, not an empty file; a FIFO is refused without waiting for a writer.
    EXPECT_THROW(readLines(dir.path().string()), IOException);
    testsupport::makeFifo(dir.file("fifo"));
    std::string message;
    ASSERT_TRUE(testsupport::returnsWithin(
        testsupport::HANG_GUARD,
        [&] { message = testsupport::thrownMessage<IOException>([&] { readLines(dir.file("fifo")); }); },
        [&] { testsupport::releaseFifo(dir.file("fifo")); }));
    EXPECT_EQ(message, "Could not open file (" + dir.file("fifo") + ")");
}

}  // namespace
