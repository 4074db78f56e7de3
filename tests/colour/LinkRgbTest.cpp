// The colour signs' link: its frames and payloads against bytes worked out by hand, the 4-byte
// acknowledgement parser, the line it opens, and its commands against the fake colour sign.

#include <gtest/gtest.h>
#include <termios.h>

#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "editions/colour/linkRgb.h"
#include "editions/colour/uploadWireRgb.h"
#include "link/CPortTestHelpers.h"
#include "link/SignTestHost.h"
#include "link/signCommands.h"
#include "link/signFrame.h"
#include "link/signLink.h"
#include "link/upload.h"
#include "platform/serial/serialTermios.h"
#include "support/fakeSerialPty.h"

namespace glimora::test {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Frame(uint8_t command, std::span<const uint8_t> payload) {
    return SignFrame{0, command, payload}.Encode(kLinkRgb);
}

ReceiverSet Receivers(std::initializer_list<int> ids) {
    ReceiverSet set;
    for (int id : ids) set.set(static_cast<size_t>(id));
    return set;
}

TEST(ColourFrames, MatchTheBytesWorkedOutByHand) {
    // The closing data packet, as the packetiser gives it for a stream that ends on a short
    // packet (here: no data at all).
    std::vector<std::pair<uint8_t, Bytes>> closing;
    DataPacketizer packets(kUploadRgb, [&](uint8_t command, std::span<const uint8_t> payload) {
        closing.emplace_back(command, Bytes(payload.begin(), payload.end()));
    });
    packets.Finish();
    ASSERT_EQ(closing.size(), 1u);

    // The entry of one animation of two grey pictures: speed 4, one loop, 16 frames.
    AnimationHeaderRgb grey{};
    grey.Speed = 4;
    grey.Loops = 1;
    grey.Gray = 1;
    grey.FrameCount = 16;
    const auto table = EntryTablePacketsRgb(std::span(&grey, 1));
    ASSERT_EQ(table.size(), 1u);

    const BrightListRgb dark{};  // all periods 00:00 level "1", software set
    const auto brightness = BrightnessPayloadRgb(dark);

    struct Case {
        const char* name;
        Bytes frame;
        Bytes expected;
    };
    const Case cases[] = {
        {"selection of 3 and 7",
         Frame(kLinkRgb.SelectCommand, SelectionPayload(Receivers({7, 3}))),
         {0x55, 0xAA, 0x00, 0x04, 0x01, 0x02, 0x03, 0x07, 0xFC}},
        {"selection of 5",
         Frame(kLinkRgb.SelectCommand, SelectionPayload(Receivers({5}))),
         {0x55, 0xAA, 0x00, 0x03, 0x01, 0x01, 0x05, 0xF9}},
        {"closing packet", Frame(closing[0].first, closing[0].second), {0x55, 0xAA, 0x00, 0x01, 0x40, 0xBE}},
        {"end mark of one entry",
         Frame(kUploadRgb.EndCommand, EndMarkPayloadRgb(1, 0)),
         {0x55, 0xAA, 0x00, 0x03, 0x08, 0x01, 0x00, 0xF5}},
        {"dark brightness schedule",
         Frame(kLinkRgb.BrightnessCommand, brightness),
         {0x55, 0xAA, 0x00, 0x0E, 0x07, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF6}},
        {"entry table",
         Frame(kUploadRgb.HeaderCommand, table[0]),
         {0x55, 0xAA, 0x00, 0x0D, 0x09, 0x00, 0x01, 0x00, 0x04, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x10, 0xEE}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.frame, c.expected) << c.name;
}

TEST(BrightnessPayloadRgb, FourPeriodsThenTheControlMode) {
    BrightListRgb list{};
    list.Periods[0] = {6, 30, 2};
    list.Periods[1] = {8, 0, 3};
    list.Periods[2] = {20, 0, 5};
    list.Periods[3] = {23, 0, 7};  // level "8"
    EXPECT_EQ(BrightnessPayloadRgb(list), (BrightnessPayloadRgbBytes{0x06, 0x1E, 0x02, 0x08, 0x00, 0x03, 0x14, 0x00,
                                                                     0x05, 0x17, 0x00, 0x07, 0x00}));
    list.ControlMode = 1;  // "hardware contrl"
    EXPECT_EQ(BrightnessPayloadRgb(list)[12], 0x01);
}

TEST(OpenClosePayloadRgb, TheCorrectionComesBeforeTheTimes) {
    OpenCloseTimesRecord times{};
    times.FirstByte = 0x33;  // stored, never sent
    times.DisplayWhenClosed = 1;
    times.DayMask = 0x141;       // only the low byte goes out
    times.Days[0].Times[0] = 8;  // Sunday, first period: open 08:30, close 18:00
    times.Days[0].Times[1] = 30;
    times.Days[0].Times[2] = 18;
    times.Days[6].Times[7] = 45;  // Saturday, second period, close minute
    const auto payload = OpenClosePayloadRgb(times, -2);
    Bytes expected{0x00, 0x01, 0x41, 0xFE, 0x08, 0x1E, 0x12};
    expected.resize(59, 0x00);
    expected.push_back(45);
    EXPECT_EQ(Bytes(payload.begin(), payload.end()), expected);

    EXPECT_EQ(OpenClosePayloadRgb(times, -10)[3], 0xF6);
    EXPECT_EQ(OpenClosePayloadRgb(times, 10)[3], 0x0A);
    times.DisplayWhenClosed = 2;  // anything but 1 goes out as 0
    EXPECT_EQ(OpenClosePayloadRgb(times, 0)[1], 0x00);
}

// ---- The acknowledgement parser on 66 DD command identifier

struct ParseCase {
    const char* name;
    int command;
    std::vector<Bytes> chunks;  // what each read delivers
    std::vector<int> acked;
    Bytes pending;  // what waits for the next read
};

class ColourAckParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ColourAckParsing, MarksExactlyTheAcknowledgementsOfTheFrame) {
    const ParseCase& c = GetParam();
    AckParser parser(kLinkRgb);
    ReceiverSet received;
    for (const Bytes& chunk : c.chunks) parser.Feed(chunk, 0, c.command, received);
    ReceiverSet expected;
    for (int id : c.acked) expected.set(static_cast<size_t>(id));
    EXPECT_EQ(received, expected);
    EXPECT_EQ(parser.Pending(), c.pending);
}

INSTANTIATE_TEST_SUITE_P(
    SignAckRgb, ColourAckParsing,
    ::testing::Values(ParseCase{"Good", 7, {{0x66, 0xDD, 0x07, 0x05}}, {5}, {}},
                      // Another command costs two bytes; the rest waits and the next read drops it up to "f".
                      ParseCase{"OtherCommand", 7, {{0x66, 0xDD, 0x06, 0x05}}, {}, {0x06, 0x05}},
                      ParseCase{
                          "OtherCommandThenGood", 7, {{0x66, 0xDD, 0x06, 0x05}, {0x66, 0xDD, 0x07, 0x09}}, {9}, {}},
                      ParseCase{"TwoInOneRead", 1, {{0x66, 0xDD, 0x01, 0x03, 0x66, 0xDD, 0x01, 0x07}}, {3, 7}, {}},
                      ParseCase{"GarbageBeforeAndBetween",
                                5,
                                {{0x00, 0x13, 0x66, 0x66, 0xDD, 0x05, 0x03, 0xAA, 0x66, 0x00, 0x66, 0xDD, 0x05, 0x07}},
                                {3, 7},
                                {}},
                      // The tail of an acknowledgement of another frame starts a real one.
                      ParseCase{"TailStartsAnAck", 8, {{0x66, 0xDD, 0x66, 0xDD, 0x08, 0x04}}, {4}, {}},
                      ParseCase{"SplitAcrossTwoReads", 6, {{0x13, 0x66, 0xDD}, {0x06, 0x09}}, {9}, {}},
                      ParseCase{"SplitAfterOneByte", 1, {{0x66}, {0xDD, 0x01, 0x04}}, {4}, {}},
                      ParseCase{"ShortStaysForNextRead", 6, {{0x11, 0x66, 0xDD, 0x06}}, {}, {0x66, 0xDD, 0x06}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// ---- The line

// A base termios in cooked mode at another rate, with everything the mapping must clear set.
termios CookedBase() {
    termios t{};
    t.c_iflag = ICRNL | IXON | IXOFF | INPCK | ISTRIP;
    t.c_oflag = OPOST | ONLCR;
    t.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
    t.c_cflag = CS7 | PARENB | PARODD | CSTOPB | CRTSCTS;
    cfsetspeed(&t, B9600);
    return t;
}

void ExpectRaw57600EightNoneOne(const termios& t) {
    EXPECT_EQ(cfgetospeed(&t), B57600);
    EXPECT_EQ(cfgetispeed(&t), B57600);
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(t.c_iflag & (ICRNL | IXON | IXOFF | INPCK | ISTRIP), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
}

TEST(ColourLine, SettingsTextMapsOntoRaw57600EightNoneOne) {
    // The component's reading of the settings text, through the pure mapping onto termios.
    FakePort fake;
    ASSERT_TRUE(fake.port.OpenWithSettings(QString::fromLatin1(kLinkRgb.PortSettings)));
    const SerialLineSettings line = fake.state->line;
    EXPECT_EQ(line.baudRate, kLinkRgb.BaudRate);
    const SerialTermios mapped = BuildTermios(line, CookedBase());
    ASSERT_EQ(mapped.refusal, nullptr);
    EXPECT_EQ(mapped.customRate, 0u) << "57600 has a speed constant of its own";
    ExpectRaw57600EightNoneOne(mapped.tio);
}

TEST(ColourLine, APortOpenedOnAPtyReads57600RawEightNoneOne) {
    FakeSerialPty pty;
    ASSERT_TRUE(pty.IsValid());
    termios t = CookedBase();
    ASSERT_EQ(tcsetattr(pty.Slave(), TCSANOW, &t), 0);
    TComPort port;
    port.SetPort(pty.Path());
    ASSERT_TRUE(port.OpenWithSettings(QString::fromLatin1(kLinkRgb.PortSettings)));
    ASSERT_EQ(tcgetattr(pty.Slave(), &t), 0);
    ExpectRaw57600EightNoneOne(t);
    port.ClosePort();
}

// ---- Against the fake colour sign

class ColourLinkTest : public ::testing::Test {
protected:
    void Open(std::vector<int> receivers) {
        fakesign::Options options(fakesign::Edition::Colour48);
        options.Receivers = std::move(receivers);
        sign = std::make_unique<fakesign::FakeSign>(options);
        ASSERT_TRUE(sign->IsValid());
        host.Plug(link, *sign);
    }
    std::vector<fakesign::Frame> Settled() {
        EXPECT_TRUE(host.Settle());
        return sign->Frames();
    }
    std::vector<std::pair<int, int>> Writes() {
        std::vector<std::pair<int, int>> writes;  // (frame, attempt)
        for (const auto& f : Settled()) writes.emplace_back(f.Number, f.Attempt);
        return writes;
    }

    SignTestHost host;
    std::unique_ptr<fakesign::FakeSign> sign;
    SignLink link{host, kLinkRgb, host.LineDevice()};
};

// The sign hears only frames at 57600 baud without a target byte, and the link counts its
// 4-byte answers: every frame goes out once.
TEST_F(ColourLinkTest, CommandsReachTheSignsWithTheirOwnCodes) {
    Open({3, 7});
    host.Select({3, 7});
    BrightListRgb list{};
    list.Periods[3] = {23, 0, 7};
    OpenCloseTimesRecord times{};
    times.Days[0].Times[0] = 8;
    const auto brightness = BrightnessPayloadRgb(list);
    const auto openClose = OpenClosePayloadRgb(times, -2);
    EXPECT_EQ(link.SyncTime1Click(), LinkOutcome::Sent);
    EXPECT_EQ(link.SendBrightness(brightness), LinkOutcome::Sent);
    EXPECT_EQ(link.SendOpenCloseTimes(openClose), LinkOutcome::Sent);

    const auto frames = Settled();
    ASSERT_TRUE(AllFramesValid(*sign));
    for (const auto& f : frames)
        EXPECT_EQ(f.Attempt, 1) << fakesign::Describe(f, fakesign::Protocol::Of(fakesign::Edition::Colour48));
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(frames[0].Raw, (Bytes{0x55, 0xAA, 0x00, 0x04, 0x01, 0x02, 0x03, 0x07, 0xFC}));
    EXPECT_EQ(frames[1].Command, 5);
    EXPECT_EQ(frames[1].Payload, (Bytes{0x08, 0x03, 0x05, 0x14, 0x07, 0x09, 0x03}));
    EXPECT_EQ(frames[3].Command, 7);
    EXPECT_EQ(frames[3].Payload, Bytes(brightness.begin(), brightness.end()));
    EXPECT_EQ(frames[5].Command, 6);
    EXPECT_EQ(frames[5].Payload, Bytes(openClose.begin(), openClose.end()));
    EXPECT_EQ(host.Result(3), "SUCCEED");
    EXPECT_EQ(host.Result(7), "SUCCEED");
}

// A receiver silent through the five writes of the selection is dropped and ends "ERROR"; the
// clock frame waits only for the other.
TEST_F(ColourLinkTest, SilentReceiverIsDroppedAfterFiveWrites) {
    Open({3, 7});
    sign->AddSilence(fakesign::Silence{7});
    host.Select({3, 7});
    EXPECT_EQ(link.SyncTime1Click(), LinkOutcome::Sent);
    EXPECT_EQ(Writes(), (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 1}}));
    EXPECT_EQ(host.Result(3), "SUCCEED");
    EXPECT_EQ(host.Result(7), "ERROR");
}

// Nobody answers the selection: unlike the red/green signs, the clock frame is still written,
// once, and its wait ends at its first pass since nobody is expected any more. The host's clock
// moves one millisecond a pass: each write of the selection waits 160 + 2000 passes.
TEST_F(ColourLinkTest, FramesAfterEveryoneIsDroppedAreWrittenOnceWithoutWaiting) {
    Open({2});
    sign->AddSilence(fakesign::Silence{-1, std::numeric_limits<int>::max(), -1, 1});
    host.Select({2});
    host.steppedClock = true;
    EXPECT_EQ(link.SyncTime1Click(), LinkOutcome::Sent);
    EXPECT_EQ(Writes(), (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 1}}));
    EXPECT_EQ(host.waitPasses, 5 * 2160 + 1);
    EXPECT_EQ(host.Result(2), "ERROR");
}

}  // namespace
}  // namespace glimora::test
