// The play-list upload: packets, headers and end mark worked out by hand, the rendering of each
// kind of entry, and whole uploads checked byte for byte against the fake sign's record.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <thread>
#include <tuple>

#include "SignTestHost.h"
#include "editions/edition48.h"
#include "imaging/crossPictures.h"
#include "imaging/frameEncoder.h"
#include "imaging/listUnit.h"
#include "imaging/readCrossimage.h"
#include "link/playListUpload.h"
#include "link/upload.h"
#include "project/filedata.h"
#include "project/playProjectModel.h"
#include "support/sampledFrame.h"

namespace glimora::test {
namespace {

using Bytes = std::vector<uint8_t>;
using fakesign::FakeSign;
using fakesign::Silence;
using gfx::Bitmap;

// One packet as DataPacketizer hands it to its sink: the command byte, then the payload. In a data
// packet the payload is the block byte(s) followed by the stream bytes.
struct Packet {
    int Command;
    Bytes Payload;
    friend bool operator==(const Packet&, const Packet&) = default;
};

// Feeds `stream` to the packetizer in pieces of `chunk` bytes, the last piece shorter when the
// size is no multiple of it (960 bytes at 320 make three Appends), then calls Finish. The sink
// lambda copies each payload because the span it gets is only a view.
std::vector<Packet> Packetize(const UploadProfile& profile, const Bytes& stream, size_t chunk = 320) {
    std::vector<Packet> packets;
    DataPacketizer packetizer(profile, [&](uint8_t command, std::span<const uint8_t> payload) {
        packets.push_back({command, Bytes(payload.begin(), payload.end())});
    });
    for (size_t at = 0; at < stream.size(); at += chunk)
        packetizer.Append(std::span<const uint8_t>(stream).subspan(at, std::min(chunk, stream.size() - at)));
    packetizer.Finish();
    return packets;
}

// A pattern that does not repeat every 256 bytes, so a packet cut at the wrong place shows up.
// Byte 1 is 13, and byte 256 is (3328 + 1) mod 256 = 1 rather than the 0 of byte 0.
Bytes Counting(size_t n) {
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + i / 256);
    return bytes;
}

// A packet as the stream bytes it carries after its block byte(s).
Bytes DataOf(const Packet& p, size_t blockBytes = 1) {
    // Precondition: the payload holds at least `blockBytes` bytes, or the begin iterator passes
    // the end.
    return Bytes(p.Payload.begin() + static_cast<std::ptrdiff_t>(blockBytes), p.Payload.end());
}

// 960 bytes in packets of 256 stream bytes: 256 + 256 + 256 + 192. Each payload is one block byte
// longer (257, 257, 257, 193). The closing packet carries only its block byte. Only the first data
// packet gets the profile's first block byte 0x02; the others carry the group number 0.
TEST(DataPacketizer, ThreeFramesMakeFourPacketsAndAClosingOne) {
    const Bytes stream = Counting(960);
    const auto packets = Packetize(kUpload48, stream);
    ASSERT_EQ(packets.size(), 5u);
    const int commands[] = {10, 11, 12, 13, 0x80};
    const uint8_t blocks[] = {0x02, 0x00, 0x00, 0x00, 0x00};
    const size_t sizes[] = {257, 257, 257, 193, 1};
    Bytes carried;
    for (size_t i = 0; i < packets.size(); ++i) {
        EXPECT_EQ(packets[i].Command, commands[i]) << i;
        EXPECT_EQ(packets[i].Payload[0], blocks[i]) << i;
        EXPECT_EQ(packets[i].Payload.size(), sizes[i]) << i;
        // Stripping the block byte of the four data packets and joining them must give back the
        // input, so no byte is lost or doubled at a packet boundary.
        if (i < 4) carried.insert(carried.end(), packets[i].Payload.begin() + 1, packets[i].Payload.end());
    }
    EXPECT_EQ(carried, stream);
}

// 20480 bytes make exactly 80 full packets. The 16th packet of each group is sent with 0x80
// instead of command 25, and since the last packet already ended a group, Finish adds no closing
// packet.
TEST(DataPacketizer, GroupEndPacketsAndNoClosingAfterOne) {
    const auto packets = Packetize(kUpload48, Counting(64 * 320));
    ASSERT_EQ(packets.size(), 80u) << "80 full packets and no closing packet";
    for (size_t p = 0; p < packets.size(); ++p) {
        // For p = 15 this gives 0x80; for p = 16 the count starts again at command 10.
        const int expected = p % 16 == 15 ? 0x80 : 10 + static_cast<int>(p % 16);
        EXPECT_EQ(packets[p].Command, expected) << p;
        // The block byte is the group number p / 16, except on packet 0, which carries the
        // profile's first block byte.
        EXPECT_EQ(packets[p].Payload[0], p == 0 ? 0x02 : p / 16) << p;
        EXPECT_EQ(packets[p].Payload.size(), 257u) << p;
    }
    // Packet 79 lies in group 79 / 16 = 4.
    EXPECT_EQ(packets[79].Payload[0], 4);
}

// 3000 × 640 = 1 920 000 bytes give 7500 full packets plus a closing one. The block byte is the
// group number modulo 256. Packet 4095 is in group 255, and packet 4096 is in group 256, which
// wraps to 0. Packet 7499 is in group 468 = 0xD4 after the wrap, and 7499 % 16 = 11 gives command
// 21. The closing packet repeats that group's byte.
TEST(DataPacketizer, BlockByteWrapsOnALongStream) {
    // The 96 × 96 signs: the first block byte is 0, and 3000 green planes of 640 bytes.
    UploadProfile profile = kUpload48;
    profile.FirstBlockByte = 0x00;
    const auto packets = Packetize(profile, Bytes(3000 * 640, 0x5A), 640);
    ASSERT_EQ(packets.size(), 7501u);
    EXPECT_EQ(packets[0].Payload[0], 0x00);
    EXPECT_EQ(packets[4095].Payload[0], 0xFF);
    EXPECT_EQ(packets[4096].Payload[0], 0x00);
    EXPECT_EQ(packets[7499].Command, 21);
    EXPECT_EQ(packets[7499].Payload[0], 0xD4);
    EXPECT_EQ(packets[7500], (Packet{0x80, {0xD4}}));
}

// Full packets still carry 256 stream bytes, so 7728 bytes give 30 full packets plus one of 7728 −
// 7680 = 48 bytes. Chunks of 483 straddle the packet boundaries.
TEST(DataPacketizer, TwoByteBlocksAndAnEmptyClosingPacket) {
    // The colour signs' numbering: commands from 16, 64 closing a group, block numbers of two
    // bytes, an empty closing packet.
    UploadProfile profile = kUpload48;
    profile.FirstDataCommand = 16;
    profile.GroupEndCommand = 64;
    profile.BlockNumberBytes = 2;
    profile.FirstBlockByte = 0;
    profile.ClosingHasBlock = false;
    const Bytes stream = Counting(7728);
    const auto packets = Packetize(profile, stream, 483);
    ASSERT_EQ(packets.size(), 32u);
    Bytes carried;
    for (size_t p = 0; p < 31; ++p) {
        EXPECT_EQ(packets[p].Command, p == 15 ? 64 : 16 + static_cast<int>(p % 16)) << p;
        EXPECT_EQ(packets[p].Payload[0], 0) << p;
        // The group number goes in the second of the two block bytes, with the first left 0 for
        // groups below 256.
        EXPECT_EQ(packets[p].Payload[1], p / 16) << p;
        const Bytes data = DataOf(packets[p], 2);
        carried.insert(carried.end(), data.begin(), data.end());
    }
    EXPECT_EQ(packets[30].Payload.size(), 2u + 48u);
    // Without a block byte on the closing packet, the closing packet is the group-end command with
    // an empty payload.
    EXPECT_EQ(packets[31], (Packet{64, {}}));
    EXPECT_EQ(carried, stream);
}

TEST(DataPacketizer, NoDataSendsOnlyTheClosingPacket) {
    // With no data, the closing packet holds group number 0, not the profile's first block byte,
    // which only a first data packet takes.
    EXPECT_EQ(Packetize(kUpload48, {}), (std::vector<Packet>{{0x80, {0x00}}}));
}

// HeaderBytes reorders the fields: the first field goes to byte 4, and the two 16-bit fields go
// out high byte first (0x1234 as 0x12, 0x34). A header packet carries two bytes, the index of its
// first header and the index one past its last, then up to 29 headers of 9 bytes each: 2 + 29 × 9
// = 263.
TEST(HeaderPackets, HeaderBytesAndTwentyNineToAPacket) {
    const AnimationHeader header{7, 104, 3, 1, 2, 0x1234, 0x0102};
    const auto bytes = HeaderBytes(header);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), (Bytes{104, 3, 1, 2, 7, 0x12, 0x34, 0x01, 0x02}));

    std::vector<AnimationHeader> headers(30, header);
    for (size_t k = 0; k < headers.size(); ++k) headers[k].FirstFrame = static_cast<int32_t>(k);
    const auto full = HeaderPackets(std::span(headers).first(29), kUpload48);
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(full[0].size(), 263u);
    EXPECT_EQ(full[0][0], 0);
    EXPECT_EQ(full[0][1], 29);
    // FirstFrame is the 0x1234 field, so its low byte sits at offset 6 of each 9-byte header.
    // Header 28 starts at 2 + 28 × 9.
    EXPECT_EQ(full[0][2 + 28 * 9 + 6], 28) << "the last header's first frame";

    const auto two = HeaderPackets(headers, kUpload48);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0][1], 29);
    // The 30th header spills into a second packet that covers indices 29 up to 30, making it 2 + 9
    // = 11 bytes long.
    EXPECT_EQ((Bytes{two[1][0], two[1][1]}), (Bytes{29, 30}));
    EXPECT_EQ(two[1].size(), 11u);
    EXPECT_EQ(two[1][2 + 6], 29);

    EXPECT_TRUE(HeaderPackets({}, kUpload48).empty());
    // The end mark is 'd' followed by the count it is given. The uploads below send their number
    // of headers there.
    EXPECT_EQ(EndMarkPayload(kUpload48, 6), (Bytes{'d', 6}));
}

// ---- Rendering and whole uploads

using Frame = std::array<uint8_t, 320>;

// Expected frames, built by hand from the cross layout: 16 rows of 10 bytes per plane.
Frame Solid(bool red, bool green) {
    // One frame holds the red plane in bytes 0–159 and then the green plane in bytes 160–319. A
    // colour lit in both planes shows as yellow/white.
    Frame f{};
    std::fill_n(f.begin(), 160, red ? 0xFF : 0x00);
    std::fill_n(f.begin() + 160, 160, green ? 0xFF : 0x00);
    return f;
}

// A 48 × 48 picture as the signs take it: a channel above 32 lights its LED.
Frame Sampled(const Bitmap& picture) { return test::SampledFrame48<2>(picture, 33); }

// A white LED at (16, 0) and a red one at (0, 16): byte 0 and byte 2 of row 0.
Frame TwoLeds() {
    // 0x80 is the top bit of a byte. Setting it in both planes lights a white LED; setting it in
    // the red plane alone lights a red one.
    Frame f{};
    f[0] = 0x80;
    f[160] = 0x80;
    f[2] = 0x80;
    return f;
}

// The whole 48 × 48 area is filled, so every LED of the cross samples the same colour.
Bitmap SolidPicture(gfx::Color colour) {
    Bitmap b(48, 48);
    gfx::Canvas(b).fillRect(gfx::Rect{0, 0, 48, 48}, colour);
    return b;
}

// The expected frame TwoLeds assumes that every other pixel stays unlit after sampling.
Bitmap TwoLedPicture() {
    Bitmap b(48, 48);
    b.setPixel(16, 0, gfx::clWhite);
    b.setPixel(0, 16, gfx::clRed);
    return b;
}

// Takes slice `s` of the encoded text and lays its planes out the way Solid does, so a slice
// compares directly with a stored frame.
Frame SliceOf(const TreadCrossimage& encoder, int s) {
    const LedFrame led = TextSlice(encoder, s);
    Frame f{};
    std::copy_n(led.Red, 160, f.begin());
    std::copy_n(led.Green, 160, f.begin() + 160);
    return f;
}

// The sign's record split by meaning. Data packets with commands 10–24, and a 0x80 that carries
// more than a block byte (a group end), contribute their stream bytes. Command 5 packets are
// header packets.
struct Recorded {
    std::vector<WireFrame> frames;
    Bytes stream;  // the data packets' stream bytes
    std::vector<Bytes> headerPackets;
    std::vector<Bytes> headers;  // 9 bytes each
};

class UploadTest : public ::testing::Test {
protected:
    // Runs after every member below is built, so it sets defaults on the same project that the
    // content already refers to.
    UploadTest() { SetAllDefaults(*project); }

    // An ASSERT in a void helper only returns from the helper; the test goes on with a null or
    // invalid sign unless it checks HasFatalFailure.
    void Open(fakesign::Options options) {
        sign = std::make_unique<FakeSign>(std::move(options));
        ASSERT_TRUE(sign->IsValid());
        // The sign's slave path becomes the link's only port. The host's clock then follows this
        // sign's line, so waits measure its silence.
        host.Plug(link, *sign);
    }
    void OpenFor(std::vector<int> receivers) {
        fakesign::Options options;
        options.Receivers = std::move(receivers);
        Open(std::move(options));
    }
    // Each AddFrame stores the bitmap under the Slot and FrameNumber set just before it. Frames
    // are numbered from 0 in picture order.
    void AddFrames(int slot, const std::vector<Bitmap>& pictures) {
        cache.Slot = slot;
        for (size_t i = 0; i < pictures.size(); ++i) {
            cache.FrameNumber = static_cast<int32_t>(i);
            cache.WorkBitmap = pictures[i];
            cache.AddFrame();
        }
    }
    // The receivers ticked in the project: the upload sends to those of the project it renders.
    void Select(std::initializer_list<int> ids) {
        // The table is cleared first so that only `ids` are ticked, whatever SetAllDefaults or an
        // earlier call left behind.
        ClearReceiverTable(project->ReceiverTable);
        for (int id : ids) project->ReceiverTable.Receivers[id].Send = 1;
    }
    // Entries are filled from index 0 with the count reset first. A code is either a cache slot
    // number or one of the special codes such as kHourCode.
    void SetPlayList(std::initializer_list<int> codes) {
        project->PlayList.Count = 0;
        for (int code : codes) project->PlayList.Items[project->PlayList.Count++].Code = code;
    }
    // Copies frame `i` of the render buffer into a fixed 320-byte frame. A shorter frame leaves
    // the rest zero.
    Frame StoredFrame(int i) const {
        Frame f{};
        const auto bytes = content.Buffer().Frame(i);
        std::copy(bytes.begin(), bytes.end(), f.begin());
        return f;
    }
    Recorded Record() {
        // The sign's record is only complete once it has taken every written byte. EXPECT rather
        // than ASSERT still lets the partial record be compared.
        EXPECT_TRUE(host.Settle());
        Recorded r;
        const auto frames = sign->DistinctFrames();
        r.frames = Wire(frames);
        for (const auto& f : frames) {
            // A bare closing packet has a payload of one block byte and adds no stream bytes. A
            // group-ending 0x80 carries 256 stream bytes after its block byte.
            if ((f.Command >= 10 && f.Command <= 24) || (f.Command == 0x80 && f.Payload.size() > 1))
                r.stream.insert(r.stream.end(), f.Payload.begin() + 1, f.Payload.end());
            if (f.Command == 5) {
                r.headerPackets.push_back(f.Payload);
                // Skips the two index bytes and then cuts 9-byte headers. A tail shorter than 9
                // bytes is not taken.
                for (size_t at = 2; at + 9 <= f.Payload.size(); at += 9)
                    r.headers.emplace_back(f.Payload.begin() + static_cast<std::ptrdiff_t>(at),
                                           f.Payload.begin() + static_cast<std::ptrdiff_t>(at + 9));
            }
        }
        return r;
    }

    // Members are built in declaration order, and the content, link and upload below take
    // references to earlier ones. Reordering them would hand over objects not yet constructed.
    PlayProjectModel model;
    PlayProject* project = &model.Records();
    SignTestHost host;
    Tgifinfo cache;
    PlaneFrameEncoder encoder{kCross48, PlaneFrameEncoder::Wire::RedAndGreen};
    CrossBackgrounds backgrounds{kCross48, kColours48};
    PlayListUpload content{model, cache, encoder, backgrounds, kUpload48, kTextFonts48, kColours48, 10};
    // The device comes from the host, so the host's accelerated clock can tell when this link's
    // line is quiet.
    SignLink link{host, kLink48, host.LineDevice()};
    SignUpload upload{link, host, kUpload48, content};
    std::unique_ptr<FakeSign> sign;
};

Bytes Concat(std::initializer_list<Frame> frames) {
    Bytes bytes;
    for (const Frame& f : frames) bytes.insert(bytes.end(), f.begin(), f.end());
    return bytes;
}

// Two frames make 640 stream bytes, sent as packets of 256, 256 and 128. The header packet covers
// header 0 up to 1: code 0 (slot 0), speed 4, loops 0x01, first frame 0x0000, frame count 0x0002.
// The end mark counts one header.
TEST_F(UploadTest, OneAnimationOfTwoFramesByteForByte) {
    OpenFor({4});
    Select({4});
    AddFrames(0, {SolidPicture(gfx::clRed), TwoLedPicture()});
    project->AnimationList.Records[0].Speed = 4;
    project->AnimationList.Records[0].Loop = 0x101;  // only the low byte goes out
    SetPlayList({0});

    // The second field is the number of receivers that took the upload: receiver 4 here.
    EXPECT_EQ(upload.Send1Click(), (UploadResult{LinkOutcome::Sent, 1}));
    const Recorded r = Record();
    ASSERT_TRUE(AllFramesValid(*sign));

    const Bytes stream = Concat({Solid(true, false), TwoLeds()});
    // Builds an expected payload: `block`, then `n` stream bytes starting at offset `from`.
    auto packet = [&](uint8_t block, size_t from, size_t n) {
        Bytes p{block};
        p.insert(p.end(), stream.begin() + static_cast<std::ptrdiff_t>(from),
                 stream.begin() + static_cast<std::ptrdiff_t>(from + n));
        return p;
    };
    // The order on the line is: receiver selection, data packets, closing packet, header packet,
    // end mark.
    EXPECT_EQ(r.frames, (std::vector<WireFrame>{
                            {0xFF, 1, {0x01, 0x04}},
                            {0x02, 10, packet(0x02, 0, 256)},
                            {0x02, 11, packet(0x00, 256, 256)},
                            {0x02, 12, packet(0x00, 512, 128)},
                            {0x02, 0x80, {0x00}},
                            {0x02, 5, {0x00, 0x01, 0, 4, 1, 0, 0, 0x00, 0x00, 0x00, 0x02}},
                            {0x02, 4, {'d', 0x01}},
                        }));
    EXPECT_EQ(host.Result(4), "SUCCEED");
    EXPECT_EQ(host.finished, (std::vector<UploadResult>{{LinkOutcome::Sent, 1}})) << "told once, at the end";
    EXPECT_FALSE(link.Uploading());
    // The send controls are disabled once when the upload starts and enabled once when it ends.
    EXPECT_EQ(host.sendControls, (std::vector<bool>{false, true}));
    // Rendering shows one step per entry, sending one per frame and one for the end.
    EXPECT_EQ(host.progress.back(), std::make_tuple(3, 3, false));
}

// Five entries give six headers. The three clock entries take two frames each (filled, outline) at
// frames 0, 2 and 4, with their Seconds as speed. The text takes two backgrounds at frames 6–7 and
// then its slices. Parking with direction 1 sends the left arrow as part 1 and the right arrow as
// part 2.
TEST_F(UploadTest, ClockItemsTextAndParkingArrowsByteForByte) {
    OpenFor({1, 2});
    Select({1, 2});
    DisplaySettingsRecord& display = project->DisplaySettings;
    display.ShowCrosses = 0;
    display.CrossColours = 0x02;  // filled crosses yellow, outline crosses red
    display.Clock[0].Seconds = 5;
    display.Clock[1].Seconds = 6;
    display.Clock[2].Seconds = 7;
    // −3 goes out as its low byte 0xFD in byte 2 of the temperature header.
    display.Clock[2].Extra = -3;
    TextRecord& text = display.Texts[0];
    text.FontIndex = 0;
    text.SizeIndex = 2;
    text.StyleBits = 1;
    text.ColourIndex = kGreen;
    text.OffsetIndex = 16;
    text.Speed = 3;
    text.Text.assign("Glimora");
    AnimationListRecord& animations = project->AnimationList;
    animations.ParkingDirection = 1;
    animations.Parking.Speed = 2;
    animations.Parking.Loop = 3;
    AddFrames(kRightArrowSlot, {SolidPicture(gfx::clRed), TwoLedPicture()});
    AddFrames(kLeftArrowSlot, {SolidPicture(gfx::clLime)});
    SetPlayList({kHourCode, kDateCode, kTemperatureCode, kFirstTextCode, kParkingCode});

    // The text as the encoder gives it for Verdana 14 bold green, no offset.
    TreadCrossimage oracle{kCross48};
    // The oracle must be set up as the content maps the text record: SizeIndex 2 to height −14,
    // StyleBits 1 to bold, kGreen to 0x00FF00 and OffsetIndex 16 to Txtoffpos 16. Otherwise the
    // slices differ.
    oracle.Col = oracle.Trow = 48;
    oracle.Font = gfx::Font{QStringLiteral("Verdana"), -14, gfx::fsBold, gfx::Color(0x00FF00)};
    oracle.Txtoffpos = 16;
    oracle.Txt = QStringLiteral("Glimora");
    oracle.EncodeText();
    const int columns = oracle.ColumnCount;
    // Each slice shows 10 byte columns, so the count rounds up: 23 columns give 3 slices.
    const int slices = (columns + 9) / 10;
    // At least two slices, so the slicing itself is checked.
    ASSERT_GT(slices, 1);

    EXPECT_EQ(upload.Send1Click().Outcome, LinkOutcome::Sent);
    const Recorded r = Record();
    ASSERT_TRUE(AllFramesValid(*sign));

    // The backgrounds are the cross pictures of the edition's colours: filled yellow, red outline.
    const Frame filled = Solid(true, true);
    // The outline frame is sampled from the cross picture rather than written by hand. The two
    // checks that follow keep it from passing as empty or as a solid red frame.
    const Frame outline = Sampled(OutlineCrossPicture(kCross48, gfx::clRed));
    ASSERT_NE(outline, Frame{});
    ASSERT_NE(outline, Solid(true, false));
    // Four background pairs: one for each clock entry and one in front of the text.
    Bytes stream = Concat({filled, outline, filled, outline, filled, outline, filled, outline});
    for (int s = 0; s < slices; ++s) {
        const Frame slice = SliceOf(oracle, s);
        stream.insert(stream.end(), slice.begin(), slice.end());
    }
    const Bytes arrows = Concat({Solid(false, true), Solid(true, false), TwoLeds()});
    stream.insert(stream.end(), arrows.begin(), arrows.end());
    EXPECT_EQ(r.stream, stream);

    // The first frame after the eight backgrounds and the text slices. A one-byte value, which
    // holds while slices stays below 248.
    const uint8_t afterText = static_cast<uint8_t>(8 + slices);
    EXPECT_EQ(r.headers, (std::vector<Bytes>{
                             {101, 5, 0, 0, 0, 0, 0, 0, 2},
                             {102, 6, 0, 0, 0, 0, 2, 0, 2},
                             {103, 7, 0xFD, 0, 0, 0, 4, 0, 2},
                             {104, 3, 1, 0, static_cast<uint8_t>(columns), 0, 6, 0, static_cast<uint8_t>(slices + 2)},
                             {0, 2, 3, 1, 0, 0, afterText, 0, 1},
                             {0, 2, 3, 2, 0, 0, static_cast<uint8_t>(afterText + 1), 0, 2},
                         }));
    // Six headers fit in one packet, which covers indices 0 up to 6.
    ASSERT_EQ(r.headerPackets.size(), 1u);
    EXPECT_EQ(r.headerPackets[0][0], 0);
    EXPECT_EQ(r.headerPackets[0][1], 6);
    EXPECT_EQ(r.frames.back(), (WireFrame{0x02, 4, {'d', 6}}));
    EXPECT_EQ(host.Result(1), "SUCCEED");
    EXPECT_EQ(host.Result(2), "SUCCEED");
}

// With no entries there are no data packets and no header packet (HeaderPackets of nothing is
// empty). The closing packet has group 0 and the end mark a count of 0.
TEST_F(UploadTest, EmptyPlayListSendsOnlyTheClosingPacketAndTheEndMark) {
    OpenFor({9});
    Select({9});
    SetPlayList({});
    EXPECT_EQ(upload.Send1Click().Outcome, LinkOutcome::Sent);
    EXPECT_EQ(Record().frames, (std::vector<WireFrame>{
                                   {0xFF, 1, {0x01, 0x09}},
                                   {0x02, 0x80, {0x00}},
                                   {0x02, 4, {'d', 0x00}},
                               }));
    EXPECT_EQ(host.Result(9), "SUCCEED");
}

// Slot 0 played twice gives 2 × 1500 frames, and slot 1 adds one: 3001, one past the 3000 the
// upload accepts. Rendering still runs, and its count is checked, but nothing is sent.
TEST_F(UploadTest, ThreeThousandFramesAreAcceptedOneMoreIsRefused) {
    OpenFor({1});
    Select({1});
    AddFrames(0, std::vector<Bitmap>(1500, SolidPicture(gfx::clRed)));
    AddFrames(1, {SolidPicture(gfx::clLime)});

    SetPlayList({0, 0, 1});
    // Pre-filling the column shows that a refusal neither clears nor rewrites it: resultWrites
    // stays 0.
    host.results[1] = "SUCCEED";  // from an earlier operation
    EXPECT_EQ(upload.Send1Click(), (UploadResult{LinkOutcome::TooBig, 0}));
    EXPECT_EQ(content.Buffer().FrameCount, 3001);
    EXPECT_EQ(host.finished, (std::vector<UploadResult>{{LinkOutcome::TooBig, 0}}));
    EXPECT_TRUE(Record().frames.empty());
    EXPECT_EQ(host.resultWrites, 0) << "the receiver column is left alone";
    EXPECT_TRUE(host.sendControls.empty());
    EXPECT_FALSE(link.Uploading());
    EXPECT_FALSE(link.OperationRunning());

    // Exactly 3000 go on to the sending, which stops at once without a port: the failure is the
    // port's, not an upload that nobody took.
    host.finished.clear();
    // An empty list leaves chosenPort empty, since QStringList::value(0) on an empty list gives an
    // empty string. The upload therefore reaches the port and throws EComPort there.
    host.Plug(link, {});
    SetPlayList({0, 0});
    EXPECT_THROW(upload.Send1Click(), EComPort);
    EXPECT_EQ(content.Buffer().FrameCount, 3000);
    EXPECT_EQ(StoredFrame(2999), Solid(true, false));
    EXPECT_EQ(host.Result(1), "ERROR");
    EXPECT_TRUE(host.finished.empty());
    EXPECT_FALSE(link.OperationRunning());
}

// The record shows the selection (0), the first data packet (1), and the second data packet (2)
// tried five times. After that nothing is written, not even the closing packet, headers or end
// mark. The upload still reports Sent with 0 receivers and shows ERROR.
TEST_F(UploadTest, FrameNobodyAcknowledgesSkipsTheRestButTheUploadEnds) {
    OpenFor({3});
    sign->AddSilence(Silence{-1, std::numeric_limits<int>::max(), 2});  // the second data packet
    Select({3});
    AddFrames(0, {SolidPicture(gfx::clRed), SolidPicture(gfx::clLime), SolidPicture(gfx::clYellow)});
    SetPlayList({0});
    EXPECT_EQ(upload.Send1Click().Outcome, LinkOutcome::Sent);
    ASSERT_TRUE(host.Settle());
    std::vector<std::pair<int, int>> writes;
    for (const auto& f : sign->Frames()) writes.emplace_back(f.Number, f.Attempt);
    EXPECT_EQ(writes, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}}));
    EXPECT_EQ(host.Result(3), "ERROR");
    EXPECT_EQ(host.finished, (std::vector<UploadResult>{{LinkOutcome::Sent, 0}}));
    EXPECT_EQ(host.sendControls, (std::vector<bool>{false, true}));
    EXPECT_FALSE(link.Uploading());
}

// With two frames the sending progress runs to 3: two frames and the end. At position 1 the hook
// throws in the middle of sending. The exception leaves Send1Click, and the link must still drop
// its flags, close the port, show ERROR and enable the controls again.
TEST_F(UploadTest, ExceptionMidUploadClearsTheFlagAndShowsErrors) {
    OpenFor({6});
    Select({6});
    AddFrames(0, {SolidPicture(gfx::clRed), SolidPicture(gfx::clLime)});
    SetPlayList({0});
    bool sawUploading = false;
    host.onProgress = [&](int position, int maximum, bool) {
        sawUploading = link.Uploading();
        if (maximum == 3 && position == 1) throw std::runtime_error("progress bar gone");
    };
    EXPECT_THROW(upload.Send1Click(), std::runtime_error);
    host.onProgress = nullptr;
    EXPECT_TRUE(sawUploading);
    EXPECT_FALSE(link.Uploading());
    EXPECT_FALSE(link.OperationRunning());
    EXPECT_FALSE(link.Port().Connected());
    EXPECT_EQ(host.Result(6), "ERROR");
    EXPECT_EQ(host.sendControls, (std::vector<bool>{false, true}));
    EXPECT_TRUE(host.finished.empty()) << "an upload that failed tells no outcome";

    // The hook is cleared, so this upload runs on the same link and port to completion.
    EXPECT_EQ(upload.Send1Click().Outcome, LinkOutcome::Sent) << "the next upload runs";
    EXPECT_EQ(host.Result(6), "SUCCEED");
}

// The hook runs inside the upload's wait loop, so both nested calls happen while Uploading() is
// true. The nested.empty() guard makes them run once only.
TEST_F(UploadTest, OtherOperationsAreRefusedWhileUploading) {
    OpenFor({1});
    Select({1});
    AddFrames(0, {SolidPicture(gfx::clRed)});
    SetPlayList({0});
    std::vector<LinkOutcome> nested;
    host.onWaitPass = [&] {
        EXPECT_TRUE(link.Uploading());
        if (nested.empty()) {
            nested.push_back(upload.Send1Click().Outcome);
            nested.push_back(link.SyncTime1Click());
        }
    };
    EXPECT_EQ(upload.Send1Click().Outcome, LinkOutcome::Sent);
    host.onWaitPass = nullptr;
    EXPECT_EQ(nested, (std::vector<LinkOutcome>{LinkOutcome::Refused, LinkOutcome::Refused}));
    const Recorded r = Record();
    // The 320-byte frame goes out as packets of 256 and 64 stream bytes.
    EXPECT_EQ(r.frames.size(), 6u) << "selection, 2 data packets, closing, headers, end mark";
    EXPECT_EQ(host.finished.size(), 1u);
}

// ---- Rendering alone

TEST_F(UploadTest, BackgroundsAreBlackWhenCrossesAreHidden) {
    // ShowCrosses 1 gives all-zero backgrounds, where 0 gave cross pictures in the test above.
    // Extra 0x1FF keeps only its low byte as the loop count.
    project->DisplaySettings.ShowCrosses = 1;
    project->DisplaySettings.Clock[0].Seconds = 9;
    project->DisplaySettings.Clock[0].Extra = 0x1FF;
    SetPlayList({kHourCode});
    content.Render(host);
    ASSERT_EQ(content.Buffer().FrameCount, 2);
    EXPECT_EQ(StoredFrame(0), Frame{});
    EXPECT_EQ(StoredFrame(1), Frame{});
    const AnimationHeader& h = content.Buffer().Headers()[0];
    EXPECT_EQ(h.Code, 101);
    EXPECT_EQ(h.Speed, 9);
    EXPECT_EQ(h.Loops, 0xFF);
    EXPECT_EQ(h.FrameCount, 2);
}

// Slot 3 has no frames, yet its entry still gets a header with 0 frames. Slot 5's header therefore
// starts at frame 0.
TEST_F(UploadTest, EmptyCacheSlotGivesAHeaderWithoutFrames) {
    AddFrames(5, {SolidPicture(gfx::clRed)});
    SetPlayList({3, 5});
    content.Render(host);
    const auto headers = content.Buffer().Headers();
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers[0].FrameCount, 0);
    EXPECT_EQ(headers[1].FirstFrame, 0);
    EXPECT_EQ(headers[1].FrameCount, 1);
}

// Entry 50 is parking and yields two headers (parts 1 and 2), so 100 entries make 101 headers. The
// other codes name slots, mostly empty. At 29 per packet, 101 headers need 4 packets (3 × 29 = 87
// < 101).
TEST_F(UploadTest, HundredEntriesWithTheArrowsMakeHundredAndOneHeaders) {
    AddFrames(kRightArrowSlot, {SolidPicture(gfx::clRed)});
    project->PlayList.Count = 100;
    for (int i = 0; i < 100; ++i) project->PlayList.Items[i].Code = i == 50 ? kParkingCode : (i % 100);
    content.Render(host);
    EXPECT_EQ(content.Buffer().HeaderCount, 101);
    EXPECT_EQ(content.Buffer().Headers()[50].Part, 1);
    EXPECT_EQ(content.Buffer().Headers()[51].Part, 2);
    EXPECT_EQ(HeaderPackets(content.Buffer().Headers(), kUpload48).size(), 4u);
}

TEST_F(UploadTest, TextSlicesStopAtTheEncodedWidth) {
    // An earlier, wider text leaves its bytes in the encoder's planes past byte column 10,
    // where pictures never write; the last slice of a shorter text must not carry them.
    TextRecord& wide = project->DisplaySettings.Texts[0];
    wide.Text.assign("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    wide.ColourIndex = kYellow;
    wide.SizeIndex = 20;
    wide.OffsetIndex = 16;
    TextRecord& shorter = project->DisplaySettings.Texts[1];
    shorter.Text.assign("Hello world");
    shorter.SizeIndex = 0;
    shorter.ColourIndex = kRed;
    shorter.OffsetIndex = 16;
    SetPlayList({kFirstTextCode, kFirstTextCode + 1});
    content.Render(host);

    // The wide text fills more than two slices, leaving bytes past byte column 10 in the encoder.
    ASSERT_GT(content.Buffer().Headers()[0].TextWidth, 20);
    const AnimationHeader& h = content.Buffer().Headers()[1];
    const int columns = h.TextWidth;
    ASSERT_GT(columns, 10);
    ASSERT_LT(columns, 20) << "two slices, the second partly past the text";
    // Two backgrounds and two slices.
    EXPECT_EQ(h.FrameCount, 4);
    const Frame last = StoredFrame(h.FirstFrame + 3);
    // Checks the byte columns of the second slice that lie past the text. With 14 columns, c runs
    // from 4 to 9. A plane is indexed byte column × 16 + row.
    for (int c = columns - 10; c < 10; ++c)
        for (int r = 0; r < 16; ++r) {
            EXPECT_EQ(last[static_cast<size_t>(c * 16 + r)], 0) << "red column " << 10 + c;
            EXPECT_EQ(last[static_cast<size_t>(160 + c * 16 + r)], 0) << "green column " << 10 + c;
        }
    bool lit = false;
    const Frame first = StoredFrame(h.FirstFrame + 2);
    for (int i = 0; i < 160; ++i) lit = lit || first[static_cast<size_t>(i)] != 0;
    EXPECT_TRUE(lit) << "the red text is there";
}

// Every counter starts at 7 and the host reports 95 as the top of the list. The project ticks no
// receiver, so the upload ends as NothingSelected. Even so, entries from index 95 to the end must
// be reset to 0 first, while those above stay 7.
TEST_F(UploadTest, TickCountersOfTheVisibleEntriesRestart) {
    for (auto& item : project->PlayList.Items) item.Counter = 7;
    SetPlayList({});
    struct TopHost : SignTestHost {
        int PlayListTop() override { return 95; }
    } topHost;
    SignLink topLink(topHost, kLink48);
    SignUpload topUpload(topLink, topHost, kUpload48, content);
    EXPECT_EQ(topUpload.Send1Click().Outcome, LinkOutcome::NothingSelected);
    for (int i = 0; i < kMaxPlayItems; ++i) EXPECT_EQ(project->PlayList.Items[i].Counter, i >= 95 ? 0 : 7) << i;
    EXPECT_FALSE(topLink.Uploading());
}

}  // namespace
}  // namespace glimora::test

namespace glimora::test {
namespace {

// An edition's own content on the shared steps: whatever it renders, the skeleton streams its
// frames as it puts them on the line, then its entries and its end mark, and says how it went.
class MadeUpContent : public UploadContent {
public:
    // The number of Render calls, which shows that a refused upload still renders first.
    int renders = 0;
    bool tooBig = false;
    bool nobody = false;  // no receiver of the project is ticked
    void Render(UploadHost& host) override {
        ++renders;
        // Makes the bar visible, so a later test can check that every end hides it again.
        host.ShowProgress(0, 0, true);
    }
    bool TooBig() const override { return tooBig; }
    ReceiverSet Receivers() override {
        ReceiverSet s;
        // Receiver 5 only; the host's selection plays no part.
        if (!nobody) s.set(5);
        return s;
    }
    int FrameCount() const override { return 3; }
    // Four bytes of the frame's number and a check byte over them.
    void WireFrame(int f, std::vector<uint8_t>& out) const override {
        // Frame f gives four bytes of f + 1. XOR over four equal bytes is 0, so frame 0 becomes
        // {1, 1, 1, 1, 0}.
        out.assign(4, static_cast<uint8_t>(f + 1));
        out.push_back(static_cast<uint8_t>(out[0] ^ out[1] ^ out[2] ^ out[3]));
    }
    // One animation of the three frames, in a packet the signs take.
    std::vector<std::vector<uint8_t>> EntryPackets() const override { return {{0, 1, 0, 4, 1, 0, 0, 0, 0, 0, 3}}; }
    std::vector<uint8_t> EndMark() const override { return {'d', 1}; }
};

// The three 5-byte frames make a 15-byte stream that fits into one data packet with block byte
// 0x02. A closing packet of group 0 follows, then the content's own header packet and end mark.
TEST(UploadSkeleton, StreamsWhatAnEditionsContentGives) {
    fakesign::Options options;
    options.Receivers = {5};
    FakeSign sign(options);
    ASSERT_TRUE(sign.IsValid());
    SignTestHost host;
    // The selection frame must name receiver 5, the one from the content.
    host.Select({1});  // the content's receivers count, not the host's
    MadeUpContent content;
    SignLink link{host, kLink48, host.LineDevice()};
    host.Plug(link, sign);
    SignUpload upload{link, host, kUpload48, content};

    EXPECT_EQ(upload.Send1Click(), (UploadResult{LinkOutcome::Sent, 1}));
    ASSERT_TRUE(host.Settle());
    const Bytes stream{1, 1, 1, 1, 0, 2, 2, 2, 2, 0, 3, 3, 3, 3, 0};
    Bytes data{0x02};
    data.insert(data.end(), stream.begin(), stream.end());
    EXPECT_EQ(Wire(sign.DistinctFrames()), (std::vector<WireFrame>{
                                               {0xFF, 1, {0x01, 0x05}},
                                               {0x02, 10, data},
                                               {0x02, 0x80, {0x00}},
                                               {0x02, 5, {0, 1, 0, 4, 1, 0, 0, 0, 0, 0, 3}},
                                               {0x02, 4, {'d', 1}},
                                           }));
    EXPECT_EQ(host.finished, (std::vector<UploadResult>{{LinkOutcome::Sent, 1}}));
    EXPECT_EQ(host.sendControls, (std::vector<bool>{false, true}));
    EXPECT_EQ(host.Result(5), "SUCCEED");

    // Refused by the content: nothing goes out, and the window hears why.
    sign.ClearFrames();
    content.tooBig = true;
    EXPECT_EQ(upload.Send1Click(), (UploadResult{LinkOutcome::TooBig, 0}));
    ASSERT_TRUE(host.Settle());
    EXPECT_TRUE(sign.Frames().empty());
    EXPECT_EQ(host.finished.back(), (UploadResult{LinkOutcome::TooBig, 0}));
    // Render ran again for the refused upload: a refusal comes after rendering.
    EXPECT_EQ(content.renders, 2);
}

// However an upload ends, the progress its content showed is hidden: a bar left standing would
// pass for an upload that went through. A refusal hides it before its message shows.
TEST(UploadSkeleton, EveryEndHidesTheProgress) {
    fakesign::Options options;
    options.Receivers = {5};
    FakeSign sign(options);
    ASSERT_TRUE(sign.IsValid());
    // Records whether the bar was still visible at the moment the outcome arrived. A true entry
    // means the refusal message would show next to a standing bar.
    struct BarHost : SignTestHost {
        std::vector<bool> barAtMessage;
        void UploadFinished(const UploadResult& result) override {
            barAtMessage.push_back(std::get<2>(progress.back()));
            SignTestHost::UploadFinished(result);
        }
    } host;
    const QString port = QString::fromStdString(sign.SlavePath());
    struct Case {
        const char* name;
        bool tooBig;
        bool nobody;
        QStringList ports;
        LinkOutcome outcome;  // Refused: the port fails and the upload throws
    };
    const Case cases[] = {
        {"sent", false, false, {port}, LinkOutcome::Sent},
        {"too big", true, false, {port}, LinkOutcome::TooBig},
        {"no receiver ticked", false, true, {port}, LinkOutcome::NothingSelected},
        {"no port", false, false, {}, LinkOutcome::Refused},
        {"port gone", false, false, {"/nonexistent/ttyUSB0"}, LinkOutcome::Refused},
    };
    // One host is reused across the cases, so its progress and messages are cleared for each case.
    // Each case builds its own link on the default device.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MadeUpContent content;
        content.tooBig = c.tooBig;
        content.nobody = c.nobody;
        SignLink link{host, kLink48};
        host.Plug(link, c.ports);
        SignUpload upload{link, host, kUpload48, content};
        host.progress.clear();
        host.barAtMessage.clear();
        if (c.outcome == LinkOutcome::Refused)
            EXPECT_THROW(upload.Send1Click(), EComPort);
        else
            EXPECT_EQ(upload.Send1Click().Outcome, c.outcome);
        ASSERT_FALSE(host.progress.empty());
        EXPECT_TRUE(std::get<2>(host.progress.front())) << "the content showed it";
        // The last progress call, whatever the outcome or exception, hides the bar.
        EXPECT_FALSE(std::get<2>(host.progress.back()));
        EXPECT_EQ(std::count(host.barAtMessage.begin(), host.barAtMessage.end(), true), 0);
    }
}

}  // namespace
}  // namespace glimora::test
