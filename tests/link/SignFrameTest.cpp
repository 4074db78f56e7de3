// Frame bytes, payloads and the acknowledgement parser, against bytes worked out by hand.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editions/edition48.h"
#include "link/signCommands.h"
#include "link/signFrame.h"
#include "link/signLink.h"
#include "project/filedata.h"
#include "project/projectRecords.h"

namespace glimora {
namespace {

using Bytes = std::vector<uint8_t>;

// Encodes one frame under the given profile, kLink48 unless a test passes another; every expected
// byte array below is compared against this result.
Bytes Frame(uint8_t target, uint8_t command, const Bytes& payload, const LinkProfile& profile = kLink48) {
    return SignFrame{target, command, payload}.Encode(profile);
}

// A frame without a target byte, as the colour signs take it.
constexpr LinkProfile kNoTarget = [] {
    // Copies kLink48 so that only the target byte and the acknowledgement size differ; AckSize 4
    // matches the four-byte acknowledgements 66 DD command receiver used by the WithoutTarget
    // cases.
    LinkProfile p = kLink48;
    p.HasTarget = false;
    p.AckSize = 4;
    return p;
}();

TEST(SignFrame, FramesMatchTheBytesWorkedOutByHand) {
    ReceiverSet receivers;
    receivers.set(7).set(3);
    // Receivers 7 and 3 are set out of order, but the payload lists them ascending: count 2, then
    // 3 and 7. The length 00 05 counts the target, the command and these three bytes. The last
    // byte 0x02 is 55^AA^00^05^FF^01^02^03^07.
    const Bytes selection = Frame(0xFF, 1, SelectionPayload(receivers));
    EXPECT_EQ(selection, (Bytes{0x55, 0xAA, 0x00, 0x05, 0xFF, 0x01, 0x02, 0x03, 0x07, 0x02}));

    // The clock payload is BCD, so 2008 becomes 0x08 and hour 14 becomes 0x14. The weekday byte
    // 0x03 counts from Sunday as 0.
    const auto clock = ClockPayload(QDateTime(QDate(2008, 3, 5), QTime(14, 7, 9)));
    EXPECT_EQ(Frame(0x02, 0, Bytes(clock.begin(), clock.end())),
              (Bytes{0x55, 0xAA, 0x00, 0x09, 0x02, 0x00, 0x08, 0x03, 0x05, 0x14, 0x07, 0x09, 0x03, 0xE3}));

    BrightListRecord bright{};
    bright.Periods[0] = {6, 30, 2};
    bright.Periods[1] = {8, 0, 3};
    bright.Periods[2] = {20, 0, 1};
    bright.Periods[3] = {23, 0, 0};
    const auto brightness = BrightnessPayload(bright.Periods);
    EXPECT_EQ(Frame(0x02, 3, Bytes(brightness.begin(), brightness.end())),
              (Bytes{0x55, 0xAA, 0x00, 0x0E, 0x02, 0x03, 0x06, 0x1E, 0x02, 0x08, 0x00, 0x03, 0x14, 0x00, 0x01, 0x17,
                     0x00, 0x00, 0xE3}));

    OpenCloseTimesRecord times{};
    times.DisplayWhenClosed = 1;
    times.DayMask = 0x17F;  // only the low byte goes out
    times.Days[0].Times[0] = 8;
    times.Days[0].Times[1] = 30;
    times.Days[0].Times[2] = 18;
    const auto openClose = OpenClosePayload(times, -10);
    // The length 0x3E = 62 counts the target, the command and a 60-byte payload. After the header,
    // target and command (6 bytes), 59 payload bytes follow, then the correction 0xF6 (-10), then
    // the checksum 0x4D.
    Bytes expected{0x55, 0xAA, 0x00, 0x3E, 0x02, 0x02, 0x00, 0x01, 0x7F, 0x08, 0x1E, 0x12};
    expected.resize(6 + 59, 0x00);
    expected.push_back(0xF6);
    expected.push_back(0x4D);
    EXPECT_EQ(Frame(0x02, 2, Bytes(openClose.begin(), openClose.end())), expected);

    // Without a target byte the length counts the command and the payload only.
    EXPECT_EQ(Frame(0, 1, SelectionPayload(receivers), kNoTarget),
              (Bytes{0x55, 0xAA, 0x00, 0x04, 0x01, 0x02, 0x03, 0x07, 0xFC}));
}

// The payload is 263 bytes, so the length is 263 + 2 = 265 = 0x0109. The frame is 4 + 265 + 1 =
// 270 bytes.
TEST(SignFrame, ChecksumCoversEveryByteBeforeIt) {
    // A 263-byte payload (a full header packet) puts 1 in the length's high byte.
    Bytes payload(263);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 7 + 1);
    const Bytes frame = Frame(0x02, 5, payload);
    ASSERT_EQ(frame.size(), 270u);
    EXPECT_EQ(frame[2], 0x01);
    EXPECT_EQ(frame[3], 0x09);
    uint8_t all = 0;
    // XOR over the whole frame, checksum included, is zero exactly when the last byte is the XOR
    // of all the bytes before it.
    for (uint8_t b : frame) all ^= b;
    EXPECT_EQ(all, 0) << "the last byte is the XOR of all the others";
    // Flipping one bit in any byte before the checksum must change the recomputed XOR, so no
    // single-byte corruption goes unnoticed.
    for (size_t i = 0; i + 1 < frame.size(); ++i) {
        Bytes changed = frame;
        changed[i] ^= 0x10;
        uint8_t check = 0;
        for (size_t k = 0; k + 1 < changed.size(); ++k) check ^= changed[k];
        EXPECT_NE(check, frame.back()) << "byte " << i;
    }
    // 0x10000 payload bytes plus target and command cannot fit the 16-bit length field, so
    // encoding throws instead of truncating.
    EXPECT_THROW(Frame(0x02, 10, Bytes(0x10000)), std::length_error);
}

TEST(SelectionPayload, CountThenIdentifiersAscending) {
    // An empty selection yields no bytes at all, not a lone count of zero.
    EXPECT_TRUE(SelectionPayload(ReceiverSet{}).empty());
    ReceiverSet all;
    for (int id = 1; id < 256; ++id) all.set(static_cast<size_t>(id));
    const Bytes payload = SelectionPayload(all);
    ASSERT_EQ(payload.size(), 256u);
    // With every identifier from 1 to 255 set, the count 255 still fits in one byte, followed by
    // each identifier at its own index.
    EXPECT_EQ(payload[0], 255);
    for (int id = 1; id < 256; ++id) EXPECT_EQ(payload[static_cast<size_t>(id)], id);

    // The selection comes from the receiver table's Send flags; record 0 is no receiver.
    auto project = std::make_unique<PlayProject>();
    // Record 0 is left out even with Send set. Send 2 on record 7 selects it just as 1 does,
    // giving count 3 and then 3, 7, 255.
    for (int id : {0, 3, 255}) project->ReceiverTable.Receivers[id].Send = 1;
    project->ReceiverTable.Receivers[7].Send = 2;
    EXPECT_EQ(SelectionPayload(SelectedInTable(project->ReceiverTable)), (Bytes{3, 3, 7, 255}));
}

TEST(ClockPayload, BcdDateAndTimeWithSundayZero) {
    struct Case {
        QDateTime time;
        Bytes expected;
    } cases[] = {
        {QDateTime(QDate(2008, 3, 5), QTime(14, 7, 9, 999)), {0x08, 0x03, 0x05, 0x14, 0x07, 0x09, 0x03}},
        {QDateTime(QDate(2010, 12, 26), QTime(23, 59, 59)), {0x10, 0x12, 0x26, 0x23, 0x59, 0x59, 0x00}},
        {QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0)), {0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x06}},
    };
    // The 999 ms case shows milliseconds are dropped, not rounded into the seconds. The 2010-12-26
    // case gives weekday 0x00 and the 2000-01-01 case gives 0x06, with year 2000 as 0x00.
    for (const Case& c : cases) {
        const auto payload = ClockPayload(c.time);
        EXPECT_EQ(Bytes(payload.begin(), payload.end()), c.expected) << c.time.toString().toStdString();
    }
}

TEST(OpenClosePayload, CorrectionAndFlagBytes) {
    auto project = std::make_unique<PlayProject>();
    InitOpenCloseTimes(*project);
    OpenCloseTimesRecord times = project->OpenCloseTimes;
    times.Days[6].Times[7] = 45;  // Saturday, second period, close minute: the last time byte
    // The correction is stored as a two's-complement byte: -10 becomes 0xF6, 10 becomes 0x0A and
    // -1 becomes 0xFF. It sits at index 59, after 3 flag bytes and 7 days of 8 time bytes, so
    // index 58 = 3 + 6·8 + 7.
    EXPECT_EQ(OpenClosePayload(times, -10)[59], 0xF6);
    EXPECT_EQ(OpenClosePayload(times, 10)[59], 0x0A);
    EXPECT_EQ(OpenClosePayload(times, -1)[59], 0xFF);
    EXPECT_EQ(OpenClosePayload(times, 0)[58], 45);
    times.DisplayWhenClosed = 2;  // anything but 1 goes out as 0
    EXPECT_EQ(OpenClosePayload(times, 0)[1], 0);
    EXPECT_EQ(OpenClosePayload(times, 0)[0], 0);
}

// ---- The parser

struct ParseCase {
    // name labels the generated test. Each entry of chunks goes to a separate Feed call. acked
    // holds the receiver identifiers expected to be marked. pending holds the bytes the parser
    // should still hold after the last chunk.
    const char* name;
    LinkProfile profile;
    int target;
    int command;
    std::vector<Bytes> chunks;  // what each read delivers
    std::vector<int> acked;
    Bytes pending;  // what waits for the next read
};

class AckParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(AckParsing, MarksExactlyTheAcknowledgementsOfTheFrame) {
    const ParseCase& c = GetParam();
    AckParser parser(c.profile);
    ReceiverSet received;
    // The same ReceiverSet is passed to every Feed, so marks from earlier chunks accumulate. The
    // parser itself carries partial acknowledgements from one chunk to the next.
    for (const Bytes& chunk : c.chunks) parser.Feed(chunk, c.target, c.command, received);
    ReceiverSet expected;
    for (int id : c.acked) expected.set(static_cast<size_t>(id));
    EXPECT_EQ(received, expected);
    EXPECT_EQ(parser.Pending(), c.pending);
}

// The cases fix how unmatched bytes are handled. An acknowledgement for another command or target
// loses only its 66 DD, and the rest stays pending. A matching broadcast acknowledgement for a
// command other than selection is consumed but marks nothing. A short tail waits for the next
// read.
INSTANTIATE_TEST_SUITE_P(
    SignAck, AckParsing,
    ::testing::Values(
        ParseCase{"Good", kLink48, 2, 0, {{0x66, 0xDD, 0x02, 0x00, 0x05}}, {5}, {}},
        ParseCase{"TwoInOneRead",
                  kLink48,
                  2,
                  3,
                  {{0x66, 0xDD, 0x02, 0x03, 0x05, 0x66, 0xDD, 0x02, 0x03, 0xFF}},
                  {5, 255},
                  {}},
        // Another command: two bytes go, the rest waits, and the next read drops it up to "f".
        ParseCase{"OtherCommand", kLink48, 2, 0, {{0x66, 0xDD, 0x02, 0x03, 0x05}}, {}, {0x02, 0x03, 0x05}},
        ParseCase{"OtherCommandThenGood",
                  kLink48,
                  2,
                  0,
                  {{0x66, 0xDD, 0x02, 0x03, 0x05}, {0x66, 0xDD, 0x02, 0x00, 0x06}},
                  {6},
                  {}},
        ParseCase{"OtherTarget", kLink48, 2, 0, {{0x66, 0xDD, 0xFF, 0x00, 0x05}}, {}, {0xFF, 0x00, 0x05}},
        ParseCase{"GarbageBeforeAndBetween",
                  kLink48,
                  2,
                  0,
                  {{0x00, 0x13, 0x66, 0x66, 0xDD, 0x02, 0x00, 0x03, 0xAA, 0x66, 0x00, 0x66, 0xDD, 0x02, 0x00, 0x07}},
                  {3, 7},
                  {}},
        // The tail of an acknowledgement of another frame starts a real one.
        ParseCase{"TailStartsAnAck", kLink48, 2, 0, {{0x66, 0xDD, 0x02, 0x66, 0xDD, 0x02, 0x00, 0x08}}, {8}, {}},
        ParseCase{"SplitAcrossTwoReads", kLink48, 2, 0, {{0x13, 0x66, 0xDD}, {0x02, 0x00, 0x09}}, {9}, {}},
        ParseCase{"SplitAfterOneByte", kLink48, 0xFF, 1, {{0x66}, {0xDD, 0xFF, 0x01, 0x04}}, {4}, {}},
        ParseCase{"ShortStaysForNextRead", kLink48, 2, 0, {{0x11, 0x66, 0xDD, 0x02}}, {}, {0x66, 0xDD, 0x02}},
        // A broadcast frame counts only for the selection command.
        ParseCase{"BroadcastNeedsSelection", kLink48, 0xFF, 0, {{0x66, 0xDD, 0xFF, 0x00, 0x04}}, {}, {}},
        ParseCase{"WithoutTarget", kNoTarget, 0, 7, {{0x66, 0xDD, 0x07, 0x05}}, {5}, {}},
        ParseCase{"WithoutTargetOtherCommand", kNoTarget, 0, 7, {{0x66, 0xDD, 0x06, 0x05}}, {}, {0x06, 0x05}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace glimora
