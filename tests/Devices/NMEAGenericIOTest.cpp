// The NMEA line layer: checksums, fixed-width field helpers, and lines read from a
// pseudo-terminal and from scripted ports (time-outs, long lines, hang-ups, failures).
#include "Devices/NMEAGenericIO.h"
#include "Devices/PtyLink.h"
#include "Devices/ScriptedPort.h"
#include "Devices/TermiosPort.h"
#include "Toolkit/Exceptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace std::chrono_literals;
using testsupport::thrownMessage;

TEST(NMEAGenericIO, WritesCommandsWithTheirChecksum) {
    struct Case {
        const char* command;
        const char* written;
    } cases[] = {
        {"$PBRIGC,", "$PBRIGC,*21\r\n"},
        {"$PBRWPS,", "$PBRWPS,*38\r\n"},
        {"$PBRRTS,", "$PBRRTS,*39\r\n"},
        {"$AB", "$AB*03\r\n"},  // below 0x10: a leading zero
    };
    for (const Case& c : cases) {
        auto script = std::make_shared<ScriptedPort::Script>();
        NMEAGenericIO io(std::make_unique<ScriptedPort>(script));
        io.openPort();
        EXPECT_TRUE(io.writeNMEACommand(c.command));
        EXPECT_EQ(script->written, c.written);
    }
}

TEST(NMEAGenericIO, ReadsFixedWidthFields) {
    double lat = 0, lon = 0;
    ASSERT_TRUE(NMEAGenericIO::parseLatLong("4530.500,S,00615.250,E", lat, lon));
    EXPECT_NEAR(lat, -45.508333, 1e-6);
    EXPECT_NEAR(lon, 6.254167, 1e-6);
    ASSERT_TRUE(NMEAGenericIO::parseLatLong("0008.000,N,17959.000,W", lat, lon));
    EXPECT_NEAR(lat, 8.0 / 60, 1e-6);  // "00" and "08" are decimal
    EXPECT_NEAR(lon, -(179 + 59.0 / 60), 1e-6);
    for (const char* refused : {"4530.500,N", "", "9999.999,N,99999.999,E", "-130.000,N,-0615.000,W", "nan,N,inf,E",
                                "4575.000,N,00615.250,E"})
        EXPECT_FALSE(NMEAGenericIO::parseLatLong(refused, lat, lon)) << refused;

    char blanks[] = "     ";
    NMEAGenericIO::stripEndingWhiteSpace(blanks, 5);
    EXPECT_STREQ(blanks, "");
    char name[] = "AB C  ";
    NMEAGenericIO::stripEndingWhiteSpace(name, 6);
    EXPECT_STREQ(name, "AB C");
    char dashes[] = "text--";
    NMEAGenericIO::stripEndingChar(dashes, 6, '-');
    EXPECT_STREQ(dashes, "text");
}

TEST(NMEAGenericIO, RefusesSpeedsItCannotUse) {
    NMEAGenericIO io;
    EXPECT_EQ(thrownMessage<Exception>([&] { io.setSpeed(2400); }), "Invalid speed");
    EXPECT_EQ(thrownMessage<Exception>([&] { io.setSpeed(230400); }), "<no exception>");
}

TEST(NMEAGenericIO, SaysWhichStepOfOpeningFailed) {
    struct Case {
        int failOpen;
        SerialPort::ConfigureFailure configure;
        const char* message;
    } cases[] = {
        {1, SerialPort::ConfigureFailure::NONE, "Could not open serial device:/dev/ttyUSB9"},
        {0, SerialPort::ConfigureFailure::OUTPUT_SPEED, "Could not set output speed for NMEAGenericIO"},
        {0, SerialPort::ConfigureFailure::INPUT_SPEED, "Could not set input speed for NMEAGenericIO"},
        {0, SerialPort::ConfigureFailure::OPTIONS, "Could not set options for NMEAGenericIO"},
    };
    for (const Case& c : cases) {
        auto script = std::make_shared<ScriptedPort::Script>();
        script->failOpen = c.failOpen;
        script->failConfigure = c.configure;
        NMEAGenericIO io(std::make_unique<ScriptedPort>(script));
        io.setPort("/dev/ttyUSB9");
        EXPECT_EQ(thrownMessage<IOException>([&] { io.openPort(); }), c.message);
        EXPECT_FALSE(io.isOpen());
        EXPECT_EQ(script->opens - (c.failOpen ? 1 : 0), script->closes) << "a configured port is closed again";
    }
}

TEST(NMEAGenericIO, CutsLinesFromAStreamOfAnyShape) {
    auto script = std::make_shared<ScriptedPort::Script>();
    // One line in three pieces, two lines in one piece, a line of 300 bytes, an end without LF.
    script->chunks = {"$GP", "WPL,1", "\r\n", "A\r\nB\r\n", std::string(300, 'x') + "\r\n", "tail"};
    NMEAGenericIO io(std::make_unique<ScriptedPort>(script));
    io.setTimeOut(0, 200000);
    io.openPort();
    char buf[256];
    std::vector<std::string> lines;
    while (io.readLine(buf, sizeof buf)) lines.emplace_back(buf);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "$GPWPL,1\r\n");
    EXPECT_EQ(lines[1], "A\r\n");
    EXPECT_EQ(lines[2], "B\r\n");
    EXPECT_EQ(lines[3], std::string(255, 'x'));  // a longer line comes in pieces
    EXPECT_EQ(lines[4], std::string(45, 'x') + "\r\n");
}

TEST(NMEAGenericIO, AFailingOrVanishingPortIsAnError) {
    for (bool hangUp : {false, true}) {
        auto script = std::make_shared<ScriptedPort::Script>();
        script->chunks = {"line\r\n", "more"};
        if (hangUp)
            script->closedAtEnd = true;
        else
            script->failRead = 2;
        NMEAGenericIO io(std::make_unique<ScriptedPort>(script));
        io.openPort();
        std::string line;
        EXPECT_TRUE(io.readLine(line, 255));
        EXPECT_EQ(thrownMessage<IOException>([&] { io.readLine(line, 255); }), "Error while waiting for data");
    }
}

TEST(NMEAGenericIO, ReadsLinesFromAPseudoTerminalAndRestoresItsSettings) {
    PtyLink link;
    const struct termios before = link.slaveSettings();
    NMEAGenericIO io;
    io.setPort(link.slavePath());
    io.setSpeed(19200);
    io.setTimeOut(0, 300000);
    io.openPort();
    const struct termios during = link.slaveSettings();
    EXPECT_EQ(during.c_lflag & (ECHO | ICANON), 0u) << "no echo back to the instrument";
    EXPECT_EQ(cfgetispeed(&during), B19200);

    ASSERT_TRUE(io.writeNMEACommand("$PBRSNP,"));
    EXPECT_TRUE(link.waitFor("$PBRSNP,*21\r\n", 5s));
    link.send("$PBRSNP,Compeo \r\nCR only\rline");
    char buf[256];
    ASSERT_TRUE(io.readLine(buf, sizeof buf));
    EXPECT_STREQ(buf, "$PBRSNP,Compeo \r\n");
    EXPECT_FALSE(io.readLine(buf, sizeof buf)) << "a line without LF ends in a time-out";
    io.closePort();
    const struct termios after = link.slaveSettings();
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(cfgetispeed(&after), cfgetispeed(&before));

    io.openPort();
    link.unplug();
    EXPECT_EQ(thrownMessage<IOException>([&] { io.readLine(buf, sizeof buf); }), "Error while waiting for data");
}

TEST(TermiosPort, OpensOnlyCharacterDevices) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.path() / "file", "x");
    TermiosPort port;
    EXPECT_FALSE(port.open(dir.file("file")));
    EXPECT_FALSE(port.open(dir.file("missing")));
    EXPECT_FALSE(port.open("/dev/null")) << "a character device that is no terminal";
    EXPECT_FALSE(port.isOpen());
}
