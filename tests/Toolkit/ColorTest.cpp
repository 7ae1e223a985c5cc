#include "Toolkit/Color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

void expectColor(const GTColor& c, float r, float g, float b, float a, bool hasAlpha) {
    EXPECT_NEAR(c.getRed(), r, 1e-6);
    EXPECT_NEAR(c.getGreen(), g, 1e-6);
    EXPECT_NEAR(c.getBlue(), b, 1e-6);
    EXPECT_NEAR(c.getAlpha(), a, 1e-6);
    EXPECT_EQ(c.hasAlphaComponent(), hasAlpha);
}

std::string parseError(GTSerializable& s, const std::string& text) {
    try {
        s.fromString(text);
    } catch (const BadDataException& e) {
        return e.what();
    }
    return "<no error>";
}

GTColorGradient terrainGradient() {
    GTColorGradient g;
    g.addColor(GTColor(0, 1, 1), -500);
    g.addColor(GTColor(0, 1, 0), 0);
    g.addColor(GTColor(0.8f, 0.4f, 0.2f), 1000);
    g.addColor(GTColor(1, 1, 1), 3500);
    return g;
}

GTColorGradient varioGradient() {
    GTColorGradient g;
    g.addColor(GTColor(1, 0, 0), -3);
    g.addColor(GTColor(1, 1, 1), 0);
    g.addColor(GTColor(0, 0, 1), 3);
    return g;
}

// ---------------------------------------------------------------------------------------------
// GTColor

TEST(GTColorTest, ConstructorsClamp) {
    expectColor(GTColor(), 0, 0, 0, 1, false);
    expectColor(GTColor(2, -1, 0.5f), 1, 0, 0.5f, 1, false);
    expectColor(GTColor(0.2f, 0.3f, 0.4f, 7), 0.2f, 0.3f, 0.4f, 1, true);
    expectColor(GTColor(0.2f, 0.3f, 0.4f, -7), 0.2f, 0.3f, 0.4f, 0, true);
    GTColor c;
    c.setRed(3);
    c.setGreen(-2);
    c.setBlue(0.25f);
    c.setAlpha(0.5f);
    expectColor(c, 1, 0, 0.25f, 0.5f, false);
    const float* v = c.getFloatv();
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[3], 0.5f);
}

TEST(GTColorTest, SetFromArray) {
    const float rgba[4] = {0.1f, 0.2f, 1.5f, 0.4f};
    GTColor c;
    c.set(rgba, true);
    expectColor(c, 0.1f, 0.2f, 1, 0.4f, true);
    const float rgb[3] = {0.3f, 0.2f, 0.1f};
    c.set(rgb, false);
    expectColor(c, 0.3f, 0.2f, 0.1f, 1, false);
}

struct ColorParseCase {
    const char* text;
    float r, g, b, a;
    bool hasAlpha;
    const char* printed;
};

TEST(GTColorTest, ParsesAndPrints) {
    const ColorParseCase cases[] = {
        {"{0.5, 0.5, 0.5}", 0.5f, 0.5f, 0.5f, 1, false, "{0.5, 0.5, 0.5}"},
        {"{0.5, 0.5, 0.5, 0.2}", 0.5f, 0.5f, 0.5f, 0.2f, true, "{0.5, 0.5, 0.5, 0.2}"},
        {"{1,0,0}", 1, 0, 0, 1, false, "{1, 0, 0}"},
        {"{ 1 , 0 ,\t0\n}", 1, 0, 0, 1, false, "{1, 0, 0}"},
        {"{1,.4,.4}", 1, 0.4f, 0.4f, 1, false, "{1, 0.4, 0.4}"},
        {"{2, -1, 0.5}", 1, 0, 0.5f, 1, false, "{1, 0, 0.5}"},
        {"  {0.8, 0.4, 0.2} trailing", 0.8f, 0.4f, 0.2f, 1, false, "{0.8, 0.4, 0.2}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        GTColor color(0.9f, 0.9f, 0.9f, 0.9f);
        color.fromString(c.text);
        expectColor(color, c.r, c.g, c.b, c.a, c.hasAlpha);
        EXPECT_EQ(color.toString(), c.printed);
    }
}

struct ColorErrorCase {
    const char* text;
    const char* message;
};

TEST(GTColorTest, ParseErrors) {
    const ColorErrorCase cases[] = {
        {"[1, 0, 0]", "No '{' at beginning of sequence '[1, 0, 0]'."},
        {"", "No '{' at beginning of sequence ''."},
        {"{x, 0, 0}", "No float in sequence"},
        {"{1; 0; 0}", "No ',' where expected"},
        {"{1, 0 0}", "No ',' where expected"},
        {"{1, 0, }", "No float in sequence"},
        {"{1, 0, 0", "No ',' or '}' where expected"},
        {"{1, 0, 0;", "No ',' or '}' where expected"},
        {"{1, 0, 0, }", "No float in sequence (alpha)"},
        {"{1, 0, 0, 1", "No '}' where expected"},
        {"{1, 0, 0, 1,", "No '}' where expected"},
    };
    for (const auto& c : cases) {
        GTColor color;
        EXPECT_EQ(parseError(color, c.text), c.message) << c.text;
    }
}

TEST(GTColorTest, ComponentsReadBeforeAnErrorStay) {
    GTColor color(0.9f, 0.9f, 0.9f);
    EXPECT_THROW(color.fromString("{0.1, 0.2; 0.3}"), BadDataException);
    expectColor(color, 0.1f, 0.2f, 0.9f, 1, false);
}

TEST(GTColorTest, Blend) {
    GTColor red(1, 0, 0);
    red.blend(GTColor(0, 0, 1), 0.5f);
    expectColor(red, 0.5f, 0, 0.5f, 1, false);

    GTColor opaque(1, 1, 1);
    opaque.blend(GTColor(0, 0, 0, 0), 0.25f);
    expectColor(opaque, 0.75f, 0.75f, 0.75f, 0.75f, true);

    GTColor translucent(0, 0, 0, 0.5f);
    translucent.blend(GTColor(1, 1, 1), 1.0f);
    expectColor(translucent, 1, 1, 1, 1, true);
}

// ---------------------------------------------------------------------------------------------
// GTColorGradient

TEST(GTColorGradientTest, PrintsDefaultTerrainGradient) {
    EXPECT_EQ(terrainGradient().toString(),
              "{ {-500 , {0, 1, 1}}, {0 , {0, 1, 0}}, {1000 , {0.8, 0.4, 0.2}}, {3500 , {1, 1, 1}} }");
    EXPECT_EQ(GTColorGradient().toString(), "{ }");
}

struct GradientValueCase {
    float value;
    float r, g, b;
};

TEST(GTColorGradientTest, ValueToColor) {
    const GTColorGradient vario = varioGradient();
    const GradientValueCase varioCases[] = {
        {0, 1, 1, 1},  {-3, 1, 0, 0}, {-100, 1, 0, 0},        {1.5f, 0.5f, 0.5f, 1},
        {10, 0, 0, 1}, {3, 0, 0, 1},  {-1.5f, 1, 0.5f, 0.5f},
    };
    for (const auto& c : varioCases) {
        SCOPED_TRACE(c.value);
        expectColor(vario.getColor(c.value), c.r, c.g, c.b, 1, false);
    }
    expectColor(terrainGradient().getColor(500), 0.4f, 0.7f, 0.1f, 1, false);
    expectColor(terrainGradient().getColor(-250), 0, 1, 0.5f, 1, false);
}

TEST(GTColorGradientTest, DegenerateGradients) {
    GTColorGradient single;
    single.addColor(GTColor(0.2f, 0.4f, 0.6f), 100);
    for (float v : {-1e6f, 100.0f, 1e6f}) expectColor(single.getColor(v), 0.2f, 0.4f, 0.6f, 1, false);
    expectColor(GTColorGradient().getColor(5), 0, 0, 0, 1, false);
    expectColor(varioGradient().getColor(std::numeric_limits<float>::quiet_NaN()), 1, 0, 0, 1, false);
}

TEST(GTColorGradientTest, AlphaTakesPartWhenAKeyHasIt) {
    GTColorGradient g;
    g.addColor(GTColor(0, 0, 0, 0), 0);
    g.addColor(GTColor(1, 1, 1), 10);
    expectColor(g.getColor(5), 0.5f, 0.5f, 0.5f, 0.5f, true);
}

TEST(GTColorGradientTest, AddColorKeepsOrder) {
    GTColorGradient g = varioGradient();
    EXPECT_EQ(g.addColor(GTColor(0, 1, 0), 0), 1);
    EXPECT_EQ(g.getNumColors(), 4);
    EXPECT_EQ(g.getKeyColor(1).getGreen(), 1);
    EXPECT_EQ(g.getKeyColor(1).getRed(), 0);
    EXPECT_EQ(g.getKeyColor(2).getRed(), 1);  // the old white bound moved up
    EXPECT_EQ(g.addColor(GTColor(0, 0, 0), -10), 0);
    EXPECT_EQ(g.addColor(GTColor(0, 0, 0), 10), 5);
    EXPECT_EQ(g.addColor(GTColor(0, 0, 0), 2), 4);
}

TEST(GTColorGradientTest, AccessorsAndIndexErrors) {
    GTColorGradient g = varioGradient();
    g.setPosition(2, 5);
    EXPECT_EQ(g.getPosition(2), 5);
    g.setColor(0, GTColor(0, 1, 0));
    EXPECT_EQ(g.getKeyColor(0).getGreen(), 1);
    g.removeAtIndex(1);
    EXPECT_EQ(g.getNumColors(), 2);
    EXPECT_EQ(g.getPosition(1), 5);
    EXPECT_THROW(g.getPosition(2), std::out_of_range);
    EXPECT_THROW(g.getPosition(-1), std::out_of_range);
    EXPECT_THROW(g.getKeyColor(7), std::out_of_range);
    EXPECT_THROW(g.setPosition(2, 0), std::out_of_range);
    EXPECT_THROW(g.setColor(-3, GTColor()), std::out_of_range);
    EXPECT_THROW(g.removeAtIndex(2), std::out_of_range);
    EXPECT_EQ(g.getNumColors(), 2);
}

TEST(GTColorGradientTest, RoundTrip) {
    GTColorGradient g = terrainGradient();
    g.setColor(2, GTColor(0.8f, 0.4f, 0.2f, 0.5f));
    GTColorGradient back;
    back.addColor(GTColor(), 42);  // replaced by the parse
    back.fromString(g.toString());
    ASSERT_EQ(back.getNumColors(), 4);
    EXPECT_EQ(back.toString(), g.toString());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(back.getPosition(i), g.getPosition(i));
        EXPECT_EQ(back.getKeyColor(i).toString(), g.getKeyColor(i).toString());
    }
}

TEST(GTColorGradientTest, ParsesEmptyAndCompactForms) {
    for (const char* text : {"{}", "{ }", " {\t} "}) {
        GTColorGradient g = varioGradient();
        g.fromString(text);
        EXPECT_EQ(g.getNumColors(), 0) << text;
    }
    GTColorGradient g;
    g.fromString("{{3,{0,0,1}},{-3,{1,0,0}}}");
    ASSERT_EQ(g.getNumColors(), 2);
    EXPECT_EQ(g.getPosition(0), 3);  // text order, not sorted
    EXPECT_EQ(g.getPosition(1), -3);
}

TEST(GTColorGradientTest, ParseErrors) {
    const char* messageless[] = {
        "",                                      // nothing at all
        "[ ]",                                   // wrong opening
        "{",                                     // ends after the brace
        "{ [0 , {1, 0, 0}] }",                   // bound without brace
        "{ {x , {1, 0, 0}} }",                   // no position
        "{ {0 ; {1, 0, 0}} }",                   // no comma after the position
        "{ {0 , {1, 0, 0} }",                    // bound not closed, then end of text
        "{ {0 , {1, 0, 0}}; {1 , {0, 0, 0}} }",  // bad separator
        "{ {0 , {1, 0, 0}}",                     // gradient not closed
        "{ {0 , 1, 0, 0",                        // colour without closing brace
    };
    for (const char* text : messageless) {
        GTColorGradient g;
        EXPECT_EQ(parseError(g, text), "") << text;
    }
    GTColorGradient g;
    EXPECT_EQ(parseError(g, "{ {0 , {1, 0 0}} }"), "No ',' where expected");
}

TEST(GTColorGradientTest, BoundsBeforeAnErrorStay) {
    GTColorGradient g;
    EXPECT_THROW(g.fromString("{ {-3 , {1, 0, 0}}, {0 , {1, 1, 1}}, {3 , (0, 0, 1)} }"), BadDataException);
    ASSERT_EQ(g.getNumColors(), 2);
    EXPECT_EQ(g.getPosition(1), 0);
}

}  // namespace
