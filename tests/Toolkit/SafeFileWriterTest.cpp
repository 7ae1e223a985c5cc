#include "Toolkit/SafeFileWriter.h"
#include "Toolkit/Exceptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

std::size_t entries(const fs::path& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(SafeFileWriter, TargetChangesOnlyOnCommit) {
    testsupport::TempDir dir;
    const std::string path = dir.file("out.txt");
    testsupport::writeFile(path, "old");
    {
        SafeFileWriter file(path);
        file.stream() << "new " << 42;
        EXPECT_EQ(testsupport::readFile(path), "old");
        file.commit();
    }
    EXPECT_EQ(testsupport::readFile(path), "new 42");
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(SafeFileWriter, AbandonedWriteLeavesTargetAndNoTemporary) {
    testsupport::TempDir dir;
    const std::string path = dir.file("out.txt");
    testsupport::writeFile(path, "old");
    {
        SafeFileWriter file(path);
        file.stream() << "half";
    }
    EXPECT_EQ(testsupport::readFile(path), "old");
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(SafeFileWriter, FailuresNameTheFile) {
    testsupport::TempDir dir;
    try {
        SafeFileWriter file(dir.file("absent/out.txt"));
        FAIL() << "no temporary file can be made in a missing folder";
    } catch (const IOException& e) {
        EXPECT_NE(std::string(e.what()).find("Could not create file (" + dir.file("absent/out.txt") + ")"),
                  std::string::npos)
            << e.what();
    }
    fs::create_directory(dir.path() / "target");
    SafeFileWriter file(dir.file("target"));
    file.stream() << "x";
    EXPECT_THROW(file.commit(), IOException);
    EXPECT_TRUE(fs::is_directory(dir.path() / "target"));
    EXPECT_EQ(entries(dir.path()), 1u);

    SafeFileWriter quiet(dir.file("absent/out.txt"), std::nothrow);
    EXPECT_FALSE(quiet.good());
    EXPECT_NE(quiet.error(), 0);
    EXPECT_FALSE(quiet.tryCommit());
}

}  // namespace
