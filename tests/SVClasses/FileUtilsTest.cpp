#include "SVClasses/FileUtils.h"
#include "Toolkit/Exceptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

unsigned modeOf(const fs::path& path) {
    struct stat st;
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(FileUtils, CreatesMissingFolderAndFileOwnerOnly) {
    testsupport::TempDir dir;
    checkOrCreateDirectory(dir.file("folder"));
    checkOrCreateDirectory(dir.file("slashed/"));
    checkOrCreateFile(dir.file("file"));
    EXPECT_EQ(modeOf(dir.path() / "folder"), 0700u);
    EXPECT_EQ(modeOf(dir.path() / "slashed"), 0700u);
    EXPECT_EQ(modeOf(dir.path() / "file"), 0600u);
    EXPECT_EQ(fs::file_size(dir.path() / "file"), 0u);
}

TEST(FileUtils, AnythingExistingIsLeftAlone) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.path() / "file", "keep");
    fs::create_directory(dir.path() / "folder");
    fs::create_symlink(dir.path() / "nowhere", dir.path() / "dangling");
    for (const char* name : {"file", "folder", "dangling"}) {
        EXPECT_NO_THROW(checkOrCreateDirectory(dir.file(name))) << name;
        EXPECT_NO_THROW(checkOrCreateFile(dir.file(name))) << name;
    }
    // A trailing slash does not hide what is there from the folder check.
    EXPECT_NO_THROW(checkOrCreateDirectory(dir.file("file/")));
    EXPECT_NO_THROW(checkOrCreateDirectory(dir.file("dangling/")));
    EXPECT_EQ(testsupport::readFile(dir.path() / "file"), "keep");
    EXPECT_TRUE(fs::is_symlink(dir.path() / "dangling"));
    EXPECT_FALSE(fs::exists(dir.path() / "nowhere"));
}

TEST(FileUtils, FailuresNameThePathAndTheSystemError) {
    testsupport::TempDir dir;
    const std::string inMissing = dir.file("missing/x");
    EXPECT_EQ(testsupport::thrownMessage<IOException>([&] { checkOrCreateDirectory(inMissing); }),
              "Could not create folder '" + inMissing + "' : No such file or directory");
    EXPECT_EQ(testsupport::thrownMessage<IOException>([&] { checkOrCreateFile(inMissing); }),
              "Could not create file '" + inMissing + "' : No such file or directory");
}

}  // namespace
