#include "Toolkit/AtomicFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

ino_t inodeOf(const std::string& path) {
    struct stat st;
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_ino;
}

TEST(AtomicFile, ReplacesThroughANewFileAndLeavesNoTemporary) {
    testsupport::TempDir dir;
    const std::string path = dir.file("data");
    testsupport::writeFile(path, "old contents that are longer");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    const ino_t before = inodeOf(path);

    ASSERT_TRUE(writeFileAtomically(path, "new"));
    EXPECT_EQ(testsupport::readFile(path), "new");
    // A rename put a different file in place; the old one was never truncated.
    EXPECT_NE(inodeOf(path), before);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(AtomicFile, FailureLeavesTargetAndFolderUntouched) {
    testsupport::TempDir dir;
    // The target is a folder: the rename fails after the temporary was written.
    fs::create_directory(dir.path() / "target");
    EXPECT_FALSE(writeFileAtomically(dir.file("target"), "x"));
    EXPECT_TRUE(fs::is_directory(dir.path() / "target"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    // No folder to put the temporary in.
    EXPECT_FALSE(writeFileAtomically(dir.file("absent/file"), "x"));
}

}  // namespace
