// Only regular files are opened: FIFOs, folders, devices, sockets and links to them are
// refused without blocking, and a link to a regular file counts as that file.
#include "Toolkit/RegularFile.h"
#include "Toolkit/RegularFileStream.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

// A folder holding one entry of every kind.
class RegularFileTest : public testing::Test {
  protected:
    void SetUp() override {
        testsupport::writeFile(dir.file("plain"), "line one\nline two\n");
        testsupport::makeFifo(dir.file("fifo"));
        fs::create_directory(dir.file("folder"));
        fs::create_symlink(dir.file("plain"), dir.file("link-to-plain"));
        fs::create_symlink(dir.file("fifo"), dir.file("link-to-fifo"));
        fs::create_symlink(dir.file("folder"), dir.file("link-to-folder"));
        fs::create_symlink(dir.file("gone"), dir.file("dangling"));
    }

    // Refused paths, with the words that say why.
    std::vector<std::pair<std::string, std::string>> refused() const {
        return {{dir.file("fifo"), "it is a FIFO"},
                {dir.file("link-to-fifo"), "it is a FIFO"},
                {dir.file("folder"), "it is a folder"},
                {dir.file("link-to-folder"), "it is a folder"},
                {dir.file("dangling"), "No such file or directory"},
                {dir.file("missing"), "No such file or directory"},
                {"/dev/null", "it is a character device"}};
    }

    void releaseAll() const { testsupport::releaseFifo(dir.file("fifo")); }

    TempDir dir;
};

}  // namespace

TEST_F(RegularFileTest, OnlyRegularFilesAndLinksToThemPass) {
    EXPECT_EQ(whyNotRegularFile(dir.file("plain")), "");
    EXPECT_TRUE(isRegularFile(dir.file("link-to-plain")));
    for (const auto& [path, reason] : refused()) {
        EXPECT_EQ(whyNotRegularFile(path), reason) << path;
        EXPECT_FALSE(isRegularFile(path)) << path;
    }
}

TEST_F(RegularFileTest, FolderWalksSkipOtherKindsWithOneLineEach) {
    for (const char* name : {"plain", "link-to-plain", "missing", "dangling"}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(skipIfNotRegularFile(dir.file(name))) << name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << name;
    }
    const std::pair<const char*, const char*> skipped[] = {{"fifo", "it is a FIFO"},
                                                           {"link-to-fifo", "it is a FIFO"},
                                                           {"folder", "it is a folder"},
                                                           {"link-to-folder", "it is a folder"}};
    for (const auto& [name, what] : skipped) {
        testing::internal::CaptureStderr();
        EXPECT_TRUE(skipIfNotRegularFile(dir.file(name))) << name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Skipped " + dir.file(name) + ": " + what + "\n");
    }
}

TEST_F(RegularFileTest, SocketIsRefused) {
    // Socket paths are short: the test folder's name may not fit.
    const std::string path = "/tmp/skyvell-socket-" + std::to_string(::getpid());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ::unlink(path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::string reason;
    EXPECT_EQ(openRegularFile(path, reason), -1);
    EXPECT_EQ(reason, "it is a socket");
    ::close(fd);
    ::unlink(path.c_str());
}

TEST_F(RegularFileTest, OpeningNeverBlocksAndLeavesABlockingDescriptor) {
    ASSERT_TRUE(testsupport::returnsWithin(
        testsupport::HANG_GUARD,
        [&] {
            for (const auto& [path, reason] : refused()) {
                std::string why;
                EXPECT_EQ(openRegularFile(path, why), -1) << path;
                EXPECT_EQ(why, reason) << path;
                RegularFileStream in(path);
                EXPECT_FALSE(in.isOpen()) << path;
                EXPECT_TRUE(in.fail()) << path;
                EXPECT_EQ(in.error(), reason) << path;
            }
        },
        [&] { releaseAll(); }));

    std::string why = "stale";
    const int fd = openRegularFile(dir.file("link-to-plain"), why);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(why, "");
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    ::close(fd);
}

TEST_F(RegularFileTest, StreamReadsLinesAndSeeksLikeAFile) {
    RegularFileStream in(dir.file("link-to-plain"));
    ASSERT_TRUE(in.isOpen());
    EXPECT_EQ(in.error(), "");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "line one");
    EXPECT_EQ(in.tellg(), std::streampos(9));
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "line two");
    EXPECT_FALSE(std::getline(in, line));
    EXPECT_FALSE(in.bad());
    in.clear();
    in.seekg(5);
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "one");
    in.seekg(-4, std::ios::end);
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "two");
}

TEST_F(RegularFileTest, ReadErrorSetsBadbitHoweverTheStreamIsRead) {
    // A regular file whose reads fail: this process's memory, unmapped at offset 0.
    SKIP_IF_MISSING("/proc/self/mem");
    RegularFileStream lines("/proc/self/mem");
    ASSERT_TRUE(lines.isOpen());
    std::string line;
    EXPECT_FALSE(std::getline(lines, line));
    EXPECT_TRUE(lines.bad());
    RegularFileStream bytes("/proc/self/mem");
    const std::string all((std::istreambuf_iterator<char>(bytes)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(all.empty());
    EXPECT_TRUE(bytes.bad());
}

TEST_F(RegularFileTest, StreamReadsPastItsBuffer) {
    // Larger than the stream's buffer, with a line across the boundary.
    std::string text(100000, 'x');
    text[65535] = '\n';
    testsupport::writeFile(dir.file("large"), text);
    RegularFileStream in(dir.file("large"));
    std::string first, second;
    ASSERT_TRUE(std::getline(in, first));
    ASSERT_TRUE(std::getline(in, second));
    EXPECT_EQ(first.size(), 65535u);
    EXPECT_EQ(second.size(), 100000u - 65536u);
    in.clear();
    in.seekg(65530);
    EXPECT_EQ(in.tellg(), std::streampos(65530));
    ASSERT_TRUE(std::getline(in, first));
    EXPECT_EQ(first, "xxxxx");
}
