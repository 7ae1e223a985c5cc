#include "SVClasses/VersionCheck.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using VersionCheck::Outcome;

TEST(VersionCheck, RepliesAreReadAndDecided) {
    const auto r = VersionCheck::parse("0.0.19|http://h/dl|http://h/notes.html|extra\n");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.version, "0.0.19");
    EXPECT_EQ(r.downloadURL, "http://h/dl");
    EXPECT_EQ(r.descriptionURL, "http://h/notes.html");
    // Skipped versions show nothing unless the user asked; a lower version is new too.
    EXPECT_EQ(VersionCheck::decide(r, "0.0.18", "0.0.19", false), Outcome::Nothing);
    EXPECT_EQ(VersionCheck::decide(r, "0.0.18", "0.0.19", true), Outcome::ShowUpdate);
    EXPECT_EQ(VersionCheck::decide(r, "0.1.0", "", false), Outcome::ShowUpdate);
    EXPECT_EQ(VersionCheck::decide(r, "0.0.19", "", false), Outcome::Nothing);
    EXPECT_EQ(VersionCheck::decide(r, "0.0.19", "", true), Outcome::ShowUpToDate);
    EXPECT_EQ(VersionCheck::decide(VersionCheck::parse("0.0.19|http://h/dl"), "0.0.18", "", true),
              Outcome::ConnectionError);
}

// The malformed replies of the sample folder: each is refused or read without harm.
TEST(VersionCheck, MalformedRepliesAreRefusedOrHarmless) {
    const auto dir = testsupport::sharedData("malformed/http-update");
    if (!std::filesystem::exists(dir)) GTEST_SKIP() << "sample folder missing: " << dir;
    struct Case {
        const char* file;
        bool ok;
    };
    for (const Case& c :
         {Case{"update-crlf.txt", true}, Case{"update-empty.txt", false}, Case{"update-file-url.txt", true},
          Case{"update-html-page.txt", false}, Case{"update-huge-version.txt", false},
          Case{"update-many-pipes.txt", false}, Case{"update-no-pipes.txt", false}, Case{"update-non-ascii.txt", false},
          Case{"update-nul.txt", false}, Case{"update-same-version.txt", true}, Case{"update-script-url.txt", true},
          Case{"update-two-fields.txt", false}}) {
        SCOPED_TRACE(c.file);
        std::ifstream in(dir / c.file, std::ios::binary);
        std::stringstream body;
        body << in.rdbuf();
        const auto r = VersionCheck::parse(body.str());
        EXPECT_EQ(r.ok, c.ok);
        if (r.ok) {
            EXPECT_LE(r.version.size(), VersionCheck::MAX_VERSION);
            EXPECT_EQ(r.descriptionURL.find('\r'), std::string::npos);
        }
    }
}

TEST(VersionCheck, OnlyWebAddressesAreOpened) {
    for (const char* good : {"http://127.0.0.1:9/a", "HTTPS://example.org/x?y=1"})
        EXPECT_TRUE(VersionCheck::isWebAddress(good)) << good;
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "data:text/html,<script>", "", "http://a b",
                            "http://a\n", "ftp://h/x", "/usr/bin/xterm"})
        EXPECT_FALSE(VersionCheck::isWebAddress(bad)) << bad;
}

TEST(VersionCheck, SystemVersionAndQuery) {
    EXPECT_EQ(VersionCheck::versionFromBCD(0x1049), "10.4.9");
    EXPECT_EQ(VersionCheck::versionFromBCD(0x1039), "10.3.9");
    EXPECT_EQ(VersionCheck::query("0.0.18", "6.1.0"), "version=0.0.18&os=6.1.0");
    EXPECT_EQ(VersionCheck::query("1 &x", "6.1.0"), "version=1%20%26x&os=6.1.0");
}

}  // namespace
