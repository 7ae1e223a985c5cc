#include "SVClasses/CommandLine.h"
#include "Toolkit/Exceptions.h"

#include <gtest/gtest.h>

namespace {

struct OptionCase {
    std::vector<std::string> args;  // without the program name
    std::string dir;
    std::vector<std::string> rest;
};

class SupportDirOption : public testing::TestWithParam<OptionCase> {};

TEST_P(SupportDirOption, IsTakenOutOfTheArguments) {
    std::vector<std::string> storage = {"prog"};
    storage.insert(storage.end(), GetParam().args.begin(), GetParam().args.end());
    std::vector<char*> argv;
    for (auto& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(storage.size());

    EXPECT_EQ(takeSupportDirOption(argc, argv.data()), GetParam().dir);
    std::vector<std::string> rest(argv.begin() + 1, argv.begin() + argc);
    EXPECT_EQ(rest, GetParam().rest);
    EXPECT_EQ(argv[argc], nullptr);
}

INSTANTIATE_TEST_SUITE_P(Lines, SupportDirOption,
                         testing::Values(OptionCase{{}, "", {}}, OptionCase{{"a", "b"}, "", {"a", "b"}},
                                         OptionCase{{"--support-dir", "/tmp/s"}, "/tmp/s", {}},
                                         OptionCase{{"x", "--support-dir=rel/dir", "y"}, "rel/dir", {"x", "y"}},
                                         OptionCase{{"--support-dir", "one", "--support-dir", "two"}, "two", {}}));

TEST(SupportDirOption, MissingFolderIsAnError) {
    for (std::string last : {"--support-dir", "--support-dir="}) {
        std::string prog = "prog";
        char* argv[] = {prog.data(), last.data(), nullptr};
        int argc = 2;
        EXPECT_THROW(takeSupportDirOption(argc, argv), IllegalArgumentException) << last;
    }
}

}  // namespace
