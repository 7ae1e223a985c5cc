#include "Toolkit/Serializable.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

template <typename F> std::string badDataMessage(F&& call) {
    return testsupport::thrownMessage<BadDataException>(call);
}

TEST(GTSerializableValue, WritesWithStreamDefaults) {
    int i = -3;
    unsigned int u = 7;
    float f = 0.1f;
    double d = 2.5e-7;
    bool b = true;
    EXPECT_EQ(GTSerializableValue<int>(&i).toString(), "-3");
    EXPECT_EQ(GTSerializableValue<unsigned int>(&u).toString(), "7");
    EXPECT_EQ(GTSerializableValue<float>(&f).toString(), "0.1");
    EXPECT_EQ(GTSerializableValue<double>(&d).toString(), "2.5e-07");
    EXPECT_EQ(GTSerializableValue<bool>(&b).toString(), "1");
}

TEST(GTSerializableValue, ReadsLeadingNumberAndRejectsTheRest) {
    int i = 0;
    GTSerializableValue<int> value(&i);
    value.fromString(" 42abc");
    EXPECT_EQ(i, 42);
    EXPECT_EQ(badDataMessage([&] { value.fromString("abc"); }), "Could not parse value in 'abc'");
    EXPECT_EQ(i, 42);

    int other = 0;
    value.setValue(&other);
    value.fromString("-5");
    EXPECT_EQ(other, -5);
    EXPECT_EQ(i, 42);

    bool b = false;
    GTSerializableValue<bool> flag(&b);
    flag.fromString("1");
    EXPECT_TRUE(b);
    EXPECT_THROW(flag.fromString("2"), BadDataException);
    EXPECT_THROW(flag.fromString("true"), BadDataException);
}

TEST(GTSerializableString, EscapesBackslashNewlineAndQuoteAndReadsBack) {
    GTSerializableString s = std::string("a\"b\\\n\t\r");
    const std::string text = s.toString();
    EXPECT_EQ(text, "\"a\\\"b\\\\\\n\t\r\"");
    GTSerializableString back;
    back.fromString(text);
    EXPECT_EQ(static_cast<const std::string&>(back), static_cast<const std::string&>(s));
}

TEST(GTSerializableString, ReadingFromAPosition) {
    GTSerializableString s;
    EXPECT_EQ(s.fromString("xx \t\"a\\qb\" tail", 2), 10u);
    EXPECT_EQ(static_cast<const std::string&>(s), "ab");  // unknown escape vanishes
}

TEST(GTSerializableString, MalformedTextThrows) {
    GTSerializableString s;
    for (const char* text : {"", "  ", "abc"})
        EXPECT_EQ(badDataMessage([&] { s.fromString(text); }), std::string("Invalid string begining: '") + text + "'");
    for (const char* text : {"\"abc", "\"abc\\\"", "\"abc\\"})
        EXPECT_EQ(badDataMessage([&] { s.fromString(text); }), std::string("String end not found: '") + text + "'");
}

TEST(GTSerializableString, IsEscapedCountsTheBackslashRun) {
    const std::string text = "\"a\\\"b\\\\\"";  // "a\"b\\"
    EXPECT_FALSE(GTSerializableString::isEscaped(text, 0, 0));
    EXPECT_TRUE(GTSerializableString::isEscaped(text, 0, 3));
    EXPECT_FALSE(GTSerializableString::isEscaped(text, 0, 7));
    EXPECT_FALSE(GTSerializableString::isEscaped(text, 3, 3));
    // Only backslashes after `start` count.
    EXPECT_TRUE(GTSerializableString::isEscaped("\\\\\"", 1, 2));
}

// Two ints read and written as one sequence.
struct IntPair {
    int a = 0, b = 0;
    GTSerializableValue<int> av{&a}, bv{&b};
    GTSerializableSequence seq;
    IntPair() {
        seq.add(&av);
        seq.add(&bv);
    }
};

// A float, a string and a nested pair of ints.
struct Mixed {
    float f = 0;
    GTSerializableString s;
    IntPair inner;
    int& a = inner.a;
    int& b = inner.b;
    GTSerializableValue<float> fv{&f};
    GTSerializableSequence outer;
    Mixed() {
        outer.add(&fv);
        outer.add(&s);
        outer.add(&inner.seq);
    }
};

TEST(GTSerializableSequence, WritesBracedCommaSeparatedText) {
    Mixed m;
    m.f = 1.5f;
    m.s = "x y";
    m.a = 2;
    m.b = 3;
    EXPECT_EQ(m.outer.toString(), "{ 1.5, \"x y\", { 2, 3 } }");
    EXPECT_EQ(GTSerializableSequence().toString(), "{  }");
    EXPECT_EQ(m.outer.count(), 3u);
}

TEST(GTSerializableSequence, ReadsBareQuotedAndNestedElements) {
    Mixed m;
    m.outer.fromString(" \t{1.5 ,\"x y\",{ 2, 3 }} ignored");
    EXPECT_FLOAT_EQ(m.f, 1.5f);
    EXPECT_EQ(static_cast<const std::string&>(m.s), "x y");
    EXPECT_EQ(m.a, 2);
    EXPECT_EQ(m.b, 3);

    // A quoted element ending in an escaped backslash ends at the next quote.
    m.outer.fromString("{ 2, \"a\\\\\", { 4, 5 } }");
    EXPECT_EQ(static_cast<const std::string&>(m.s), "a\\");
    EXPECT_EQ(m.a, 4);
}

TEST(GTSerializableSequence, ShorterTextLeavesTheRestLongerTextThrowsAfterFilling) {
    IntPair pair;
    pair.seq.fromString("{ 7 }");
    EXPECT_EQ(pair.a, 7);
    EXPECT_EQ(pair.b, 0);
    EXPECT_EQ(badDataMessage([&] { pair.seq.fromString("{ 1, 2, 3 }"); }), "Sequence contains to few elements");
    EXPECT_EQ(pair.a, 1);
    EXPECT_EQ(pair.b, 2);
    pair.seq.clear();
    EXPECT_EQ(pair.seq.count(), 0u);
}

struct SequenceError {
    const char* text;
    const char* message;  // with the text appended in quotes, unless bare
    bool quotesText;
};

class GTSerializableSequenceErrors : public testing::TestWithParam<SequenceError> {};

TEST_P(GTSerializableSequenceErrors, Message) {
    IntPair pair;
    const SequenceError& c = GetParam();
    testing::internal::CaptureStderr();
    const std::string message = badDataMessage([&] { pair.seq.fromString(c.text); });
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(message, c.quotesText ? std::string(c.message) + ": '" + c.text + "'" : c.message);
}

INSTANTIATE_TEST_SUITE_P(Texts, GTSerializableSequenceErrors,
                         testing::Values(SequenceError{"", "Unexpected end of sequence", true},
                                         SequenceError{"  ", "Unexpected end of sequence", true},
                                         SequenceError{"{ 1", "Unexpected end of sequence", true},
                                         SequenceError{"{ 1,  ", "Unexpected end of sequence", true},
                                         SequenceError{"{ 1 ", "Unexpected end of sequence", true},
                                         SequenceError{" , 1 }", "Invalid sequence begining", true},
                                         SequenceError{"}", "Invalid sequence begining", true},
                                         SequenceError{"{ 1 { 2 }", "Unexpected '{'", true},
                                         SequenceError{"x 1", "Unexpected character", false},
                                         SequenceError{"{ \"abc }", "End of string not found", true},
                                         SequenceError{"{ { 2, 3 ", "Error in subsequence", true},
                                         SequenceError{"{}", "Empty element in sequence", true},
                                         SequenceError{"{  }", "Empty element in sequence", true},
                                         SequenceError{"{ , 1 }", "Empty element in sequence", true}));

TEST(GTSerializableSequence, UnexpectedCharacterIsExplainedOnStandardError) {
    int a = 0;
    GTSerializableValue<int> av(&a);
    GTSerializableSequence one;
    one.add(&av);
    testing::internal::CaptureStderr();
    EXPECT_THROW(one.fromString("{ 1 x"), BadDataException);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unexpected character (4): 'x' in sequence: '{ 1 x'\n");
}

}  // namespace
