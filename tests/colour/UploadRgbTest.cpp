// The colour upload through the shared upload steps against the fake colour sign: grey and plain
// animations, clock items and texts byte for byte from pictures whose LEDs are worked out by hand,
// the entry table, the limits, and receivers that stay silent.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "editions/colour/colourTable.h"
#include "editions/colour/frameEncoderRgb.h"
#include "editions/colour/linkRgb.h"
#include "editions/colour/projectModelRgb.h"
#include "editions/colour/projectRgb.h"
#include "editions/colour/traitsRgb.h"
#include "editions/colour/uploadHookRgb.h"
#include "editions/colour/uploadRgb.h"
#include "imaging/crossPictures.h"
#include "imaging/listUnit.h"
#include "link/SignTestHost.h"
#include "link/upload.h"
#include "project/filedata.h"
#include "project/playProjectModel.h"
#include "support/sampledFrame.h"

namespace glimora::test {
namespace {

using Bytes = std::vector<uint8_t>;
using gfx::Bitmap;
using Frame480 = std::array<uint8_t, 480>;

// The LED colours by colour index, as the edition's traits name them.
const std::array<gfx::Color, 7> kColours = [] {
    std::array<gfx::Color, 7> colours{};
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = ColourTable[i].Colour;
    return colours;
}();

// The colour edition's values that its upload takes from its traits.
EditionTraits TraitsRgb() {
    return {.Cross = kCrossRgb,
            .Display = {},
            .Colours = kColours,
            .Link = kLinkRgb,
            .Upload = kUploadRgb,
            .Fonts = kTextFontsRgb,
            .Panel = {},
            .Files = {},
            .Reset = {},
            .Dialogs = {},
            .Hooks = {}};
}

Bitmap SolidPicture(gfx::Color colour) {
    Bitmap b(48, 48);
    gfx::Canvas(b).fillRect(gfx::Rect{0, 0, 48, 48}, colour);
    return b;
}

// 0x00BBGGRR from the three channels.
gfx::Color Rgb(int r, int g, int b) { return gfx::Color(static_cast<uint32_t>(r | g << 8 | b << 16)); }

// A frame on the line: each 160-byte plane followed by the XOR of its bytes.
Bytes WithChecks(const Frame480& frame) {
    Bytes out;
    for (size_t plane = 0; plane < 3; ++plane) {
        uint8_t check = 0;
        for (size_t i = 0; i < 160; ++i) {
            out.push_back(frame[plane * 160 + i]);
            check ^= frame[plane * 160 + i];
        }
        out.push_back(check);
    }
    return out;
}

// Planes all lit or all dark.
Frame480 Solid(bool red, bool green, bool blue) {
    Frame480 f{};
    std::fill_n(f.begin(), 160, red ? 0xFF : 0x00);
    std::fill_n(f.begin() + 160, 160, green ? 0xFF : 0x00);
    std::fill_n(f.begin() + 320, 160, blue ? 0xFF : 0x00);
    return f;
}

// A 48 × 48 picture without grey levels: a channel of 64 or more lights its LED.
Frame480 Sampled(const Bitmap& picture) { return test::SampledFrame48<3>(picture, 64); }

Bytes Concat(const std::vector<Frame480>& frames) {
    Bytes bytes;
    for (const Frame480& f : frames) {
        const Bytes wire = WithChecks(f);
        bytes.insert(bytes.end(), wire.begin(), wire.end());
    }
    return bytes;
}

class UploadRgbTest : public ::testing::Test {
protected:
    UploadRgbTest() { SetAllDefaults(project); }

    void Open(std::vector<int> receivers) {
        fakesign::Options options(fakesign::Edition::Colour48);
        options.Receivers = std::move(receivers);
        sign = std::make_unique<fakesign::FakeSign>(options);
        ASSERT_TRUE(sign->IsValid());
        host.Plug(link, *sign);
    }
    void Select(std::initializer_list<int> ids) {
        ClearReceiverTable(project.ReceiverTable);
        for (int id : ids) project.ReceiverTable.Receivers[id].Send = 1;
    }
    void AddFrames(int slot, const std::vector<Bitmap>& pictures) {
        cache.Slot = slot;
        for (size_t i = 0; i < pictures.size(); ++i) {
            cache.FrameNumber = static_cast<int32_t>(i);
            cache.WorkBitmap = pictures[i];
            ASSERT_TRUE(cache.AddFrame());
        }
    }
    // The animation of `slot` with its record's speed, loops and grey flag.
    void SetAnimation(int slot, int speed, int loop, int gray) {
        AnimationRecordRgb& record = project.AnimationList.Records[slot];
        record.Speed = speed;
        record.Loop = loop;
        record.Gray = gray;
    }
    PlayItemRgb& Append(int32_t code) {
        PlayItemRgb& item = project.PlayList.Items[project.PlayList.Count++];
        item = PlayItemRgb{};
        item.Code = code;
        return item;
    }
    // The upload the sign rebuilt, once everything it was sent has come in.
    fakesign::Upload Received() {
        EXPECT_TRUE(host.Settle());
        const auto uploads = sign->Uploads();
        EXPECT_EQ(uploads.size(), 1u);
        return uploads.empty() ? fakesign::Upload{} : uploads.back();
    }
    std::vector<std::pair<int, int>> Writes() const {
        std::vector<std::pair<int, int>> writes;  // (frame, attempt)
        for (const auto& f : sign->Frames()) writes.emplace_back(f.Number, f.Attempt);
        return writes;
    }

    PlayProjectRgbModel model;
    PlayProjectRgb& project = model.Records();
    SignTestHost host;
    Tgifinfo cache;
    FrameEncoderRgb encoder;
    CrossBackgrounds backgrounds{kCrossRgb, kColours};
    const EditionTraits traits = TraitsRgb();
    // The content as the edition's hook makes it for the window.
    std::unique_ptr<UploadContent> made = MakeUploadRgb(UploadSources{model, cache, encoder, backgrounds}, traits);
    UploadContentRgb* content = dynamic_cast<UploadContentRgb*>(made.get());
    SignLink link{host, kLinkRgb, host.LineDevice()};
    SignUpload upload{link, host, kUploadRgb, *made};
    std::unique_ptr<fakesign::FakeSign> sign;
};

// Picture 0 is R 128, G 64, B 255 everywhere: grey levels 124, 19 and 255, so red lights bit
// planes 1..5, green 3, 6 and 7, blue all eight. Picture 1 is dark but for the LED at (16, 0) with
// R 10 (level 1: plane 7 alone) and B 31 (level 0), and a white one at (0, 16).
TEST_F(UploadRgbTest, GreyAnimationGoesOutAsEightFramesAPictureByteForByte) {
    ASSERT_NE(content, nullptr);
    Open({5});
    Select({5});
    Bitmap sparse(48, 48);
    sparse.setPixel(16, 0, Rgb(10, 0, 31));
    sparse.setPixel(0, 16, Rgb(255, 255, 255));
    AddFrames(0, {SolidPicture(Rgb(128, 64, 255)), sparse});
    SetAnimation(0, 4, 1, 1);
    PlayItemRgb& item = Append(0);
    item.Speed = 7;  // the entry's copies are not what goes out: the record's are
    item.Loop = 9;
    item.Gray = 0;

    EXPECT_EQ(upload.Send1Click(), (UploadResult{LinkOutcome::Sent, 1}));
    const fakesign::Upload u = Received();
    ASSERT_TRUE(AllFramesValid(*sign));
    EXPECT_TRUE(u.Faults.empty()) << fakesign::Describe(u);

    std::vector<Frame480> expected;
    for (int b = 0; b < 8; ++b) {
        const uint8_t bit = static_cast<uint8_t>(0x80 >> b);
        expected.push_back(Solid((124 & bit) != 0, (19 & bit) != 0, true));
    }
    for (int b = 0; b < 8; ++b) {
        Frame480 f{};
        if (b == 7) f[0] = 0x80;
        f[2] = f[160 + 2] = f[320 + 2] = 0x80;
        expected.push_back(f);
    }
    ASSERT_EQ(u.Stream.size(), 7728u);
    EXPECT_EQ(u.Stream, Concat(expected));

    // Packets 0..30, commands 16..30, 64, 16..30, blocks 00 00 then 00 01, the last of 48
    // bytes; then the empty closing packet, the entry table and the end mark.
    const auto frames = sign->DistinctFrames();
    ASSERT_EQ(frames.size(), 1u + 32u + 2u);
    for (size_t p = 0; p < 31; ++p) {
        const fakesign::Frame& f = frames[1 + p];
        EXPECT_EQ(f.Command, p == 15 ? 64 : 16 + int(p % 16)) << p;
        EXPECT_EQ((Bytes{f.Payload[0], f.Payload[1]}), (Bytes{0x00, static_cast<uint8_t>(p / 16)})) << p;
        EXPECT_EQ(f.Payload.size(), p < 30 ? 258u : 50u) << p;
    }
    EXPECT_EQ(frames[32].Raw, (Bytes{0x55, 0xAA, 0x00, 0x01, 0x40, 0xBE}));
    EXPECT_EQ(frames[33].Raw, (Bytes{0x55, 0xAA, 0x00, 0x0D, 0x09, 0x00, 0x01, 0x00, 0x04, 0x01, 0x00, 0x00, 0x01, 0x00,
                                     0x00, 0x00, 0x10, 0xEE}));
    EXPECT_EQ(frames[34].Raw, (Bytes{0x55, 0xAA, 0x00, 0x03, 0x08, 0x01, 0x00, 0xF5}));
    EXPECT_EQ(host.Result(5), "SUCCEED");
    EXPECT_EQ(host.finished, (std::vector<UploadResult>{{LinkOutcome::Sent, 1}}));
    EXPECT_EQ(host.sendControls, (std::vector<bool>{false, true}));
    EXPECT_FALSE(link.Uploading());
}

// A plain animation, a temperature, a text and an hour: each entry announces the frames it
// stores, clock items and the text stand on the crosses, the text is drawn as its entry says.
TEST_F(UploadRgbTest, PlainAnimationClockItemsAndTextByteForByte) {
    ASSERT_NE(content, nullptr);
    Open({2});
    Select({2});
    // Red 64 lights, green 63 stays dark, blue 200 lights; then green alone; then nothing.
    const Bitmap first = SolidPicture(Rgb(64, 63, 200));
    const Bitmap second = SolidPicture(Rgb(63, 64, 0));
    AddFrames(3, {first, second, Bitmap(48, 48)});
    SetAnimation(3, 2, 0x103, 0);
    Append(3);

    project.DisplaySettings.ShowCrosses = 0;
    project.DisplaySettings.CrossColours = 0x53;                       // filled crosses blue, outline crosses cyan
    project.DisplaySettings.Clock[kClockTemperature].ColourIndex = 0;  // RED: colour byte 1
    PlayItemRgb& temperature = Append(kTemperatureCode);
    temperature.Speed = 9;
    temperature.Loop = -3;

    // The text record says otherwise: the entry's own copy is what is drawn.
    TextRecord& record = project.DisplaySettings.Texts[2];
    record.SizeIndex = 20;
    record.ColourIndex = 0;
    record.Text.assign("Another text");
    PlayItemRgb& text = Append(kFirstTextCode + 2);
    text.FontIndex = 0;
    text.SizeIndex = 2;
    text.StyleBits = 1;
    text.ColourIndex = 5;  // CYAN
    text.OffsetIndex = 16;
    text.Speed = 3;
    text.Loop = 0x1FE;
    text.Text.assign("Glimora");
    Append(kHourCode).Speed = 5;  // its clock record keeps GREEN: colour byte 2

    // The text as the encoder gives it for Verdana 14 bold cyan, no offset.
    TreadCrossimageRgb oracle;
    oracle.Col = oracle.Trow = 48;
    oracle.Font = gfx::Font{QStringLiteral("Verdana"), -14, gfx::fsBold, Rgb(0, 255, 255)};
    oracle.Txtoffpos = 16;
    oracle.Txt = QStringLiteral("Glimora");
    oracle.EncodeText();
    const int columns = oracle.ColumnCount;
    const int slices = (columns + 9) / 10;
    ASSERT_GT(slices, 1);

    EXPECT_EQ(upload.Send1Click(), (UploadResult{LinkOutcome::Sent, 1}));
    const fakesign::Upload u = Received();
    ASSERT_TRUE(AllFramesValid(*sign));
    EXPECT_TRUE(u.Faults.empty()) << fakesign::Describe(u);

    const Frame480 filled = Solid(false, false, true);
    const Frame480 outline = Sampled(OutlineCrossPicture(kCrossRgb, Rgb(0, 255, 255)));
    ASSERT_NE(outline, Frame480{});
    ASSERT_NE(outline, Solid(false, true, true));
    std::vector<Frame480> expected{
        Solid(true, false, true), Solid(false, true, false), Frame480{}, filled, outline, filled, outline};
    bool redText = false;
    bool greenText = false;
    for (int s = 0; s < slices; ++s) {
        const LedFrameRgb slice = TextSlice(oracle, s);
        Frame480 f{};
        std::memcpy(f.data(), &slice, f.size());
        redText = redText || std::any_of(f.begin(), f.begin() + 160, [](uint8_t b) { return b != 0; });
        greenText = greenText || std::any_of(f.begin() + 160, f.begin() + 320, [](uint8_t b) { return b != 0; });
        expected.push_back(f);
    }
    EXPECT_FALSE(redText) << "cyan has no red";
    EXPECT_TRUE(greenText);
    expected.push_back(filled);
    expected.push_back(outline);
    EXPECT_EQ(u.Stream, Concat(expected));

    const auto byte = [](int v) { return static_cast<uint8_t>(v); };
    std::vector<Bytes> entries;
    for (const fakesign::Entry& e : u.Entries) entries.push_back(e.Raw);
    EXPECT_EQ(entries, (std::vector<Bytes>{
                           {0, 2, 3, 0, 0, 0, 0, 0, 0, 3},
                           {103, 9, 0xFD, 1, 0, 0, 0, 3, 0, 2},
                           {byte(kFirstTextCode + 2), 3, 0xFE, 6, byte(columns), 0, 0, 5, 0, byte(slices + 2)},
                           {101, 5, 0, 2, 0, 0, 0, byte(7 + slices), 0, 2},
                       }));
    EXPECT_EQ(u.EndCount, 4);
}

// The entry table goes 7 entries a packet; the end mark counts the entries and carries the end
// byte's low byte.
TEST_F(UploadRgbTest, EightEntriesMakeTwoTablePackets) {
    ASSERT_NE(content, nullptr);
    Open({1});
    Select({1});
    for (int i = 0; i < 8; ++i) Append(i % 2 == 0 ? kHourCode : kDateCode).Speed = i + 1;
    project.DisplaySettings.EndByte = 0x1A5;

    EXPECT_EQ(upload.Send1Click().Outcome, LinkOutcome::Sent);
    const fakesign::Upload u = Received();
    EXPECT_TRUE(u.Faults.empty()) << fakesign::Describe(u);
    std::vector<Bytes> tables;
    for (const auto& f : sign->DistinctFrames())
        if (f.Command == 9) tables.push_back(f.Payload);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ((Bytes{tables[0][0], tables[0][1]}), (Bytes{0, 7}));
    EXPECT_EQ(tables[0].size(), 72u);
    EXPECT_EQ(tables[1], (Bytes{7, 8, 102, 8, 0, 2, 0, 0, 0, 14, 0, 2}));
    EXPECT_EQ(u.EndCount, 8);
    EXPECT_EQ(u.EndByte, 0xA5);
}

// An encoder that costs next to nothing, so that a test reaches the limits in its time: frame k
// of the n-th picture encoded holds n in its first four bytes and k in its fifth.
class NumberingEncoder final : public FrameEncoder {
public:
    int pictures = 0;

    const CrossGeometry& Geometry() const override { return kCrossRgb; }
    int FrameBytes() const override { return 480; }
    int WireBytes() const override { return 483; }
    int PictureFrames(bool grey) const override { return grey ? 8 : 1; }
    int EncodePicture(const gfx::Bitmap&, bool grey) override {
        ++pictures;
        return PictureFrames(grey);
    }
    void PictureFrame(int k, std::span<uint8_t> out) const override {
        const uint32_t n = static_cast<uint32_t>(pictures - 1);
        std::fill(out.begin(), out.end(), 0);
        for (size_t i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(n >> (24 - 8 * i));
        out[4] = static_cast<uint8_t>(k);
    }
    int EncodeText(const QString&, const gfx::Font&, int) override { return 0; }
    int TextSlices() const override { return 0; }
    void TextSlice(int, std::span<uint8_t>) const override {}
    void WireFrame(std::span<const uint8_t> frame, std::span<uint8_t> out) const override {
        std::copy(frame.begin(), frame.end(), out.begin());
    }
};

// What an upload may hold: 80000 frames, and first frames and frame counts of 16 bits. A play
// list past either is refused before anything goes out, and nothing is stored past the area.
TEST_F(UploadRgbTest, LimitsOfTheAreaAndOfTheSixteenBitFields) {
    Open({1});
    Select({1});
    NumberingEncoder numbering;
    const auto limited = MakeUploadRgb(UploadSources{model, cache, numbering, backgrounds}, traits);
    const auto& rendered = dynamic_cast<const UploadContentRgb&>(*limited);
    SignUpload limitedUpload{link, host, kUploadRgb, *limited};

    const Bitmap red = SolidPicture(Rgb(255, 0, 0));
    struct Animation {
        int Pictures;
        int Gray;
    };
    const Animation animations[] = {{8191, 1}, {1, 0}, {1809, 1}, {7, 0}, {8192, 1}, {8, 0}};
    for (int slot = 0; slot < 6; ++slot) {
        AddFrames(slot, std::vector<Bitmap>(size_t(animations[slot].Pictures), red));
        SetAnimation(slot, 1, 1, animations[slot].Gray);
    }
    struct Case {
        const char* name;
        std::vector<int32_t> codes;
        int frames;
        bool refused;
    };
    const Case cases[] = {
        {"80001 frames", {0, 1, 2}, 80001, true},
        {"an entry from frame 65535", {0, 3, kHourCode}, 65537, false},
        {"an entry from frame 65536", {0, 5, kHourCode}, 65538, true},
        {"an entry of 65536 frames", {4}, 65536, true},
        {"80000 frames, the last entry from frame 65528", {0, 2}, 80000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sign->ClearFrames();
        host.finished.clear();
        numbering.pictures = 0;
        project.PlayList.Count = 0;
        for (int32_t code : c.codes) Append(code);
        // Without the sign's port the sending stops at once with the port's error: the accepted
        // cases get that far, the refused ones never open it.
        host.Plug(link, c.refused ? QStringList{QString::fromStdString(sign->SlavePath())} : QStringList{});
        if (c.refused) {
            const UploadResult result = limitedUpload.Send1Click();
            EXPECT_EQ(result, (UploadResult{LinkOutcome::TooBig, 0}));
            EXPECT_EQ(host.finished, (std::vector<UploadResult>{result}));
            ASSERT_TRUE(host.Settle());
            EXPECT_TRUE(sign->Frames().empty());
        } else {
            EXPECT_THROW(limitedUpload.Send1Click(), EComPort);
            EXPECT_TRUE(host.finished.empty());
            EXPECT_EQ(host.Result(1), "ERROR");
        }
        EXPECT_EQ(rendered.FrameCount(), c.frames);
        ASSERT_EQ(rendered.Buffer().StoredFrames(), std::min(c.frames, 80000));
        EXPECT_FALSE(link.Uploading());
    }

    // The last case stored the area full: frame i is frame i mod 8 of picture i div 8.
    for (int i : {0, 1023, 1024, 65527, 65528, 79999}) {
        const auto frame = rendered.Buffer().Frame(i);
        EXPECT_EQ(
            (Bytes(frame.begin(), frame.begin() + 5)),
            (Bytes{0, 0, static_cast<uint8_t>((i / 8) >> 8), static_cast<uint8_t>(i / 8), static_cast<uint8_t>(i % 8)}))
            << i;
    }
    EXPECT_THROW(rendered.Buffer().Frame(80000), std::out_of_range);
}

// A receiver silent through the five writes of the selection is dropped; the upload goes on for
// the other, every later frame written once, and the grid shows both outcomes.
TEST_F(UploadRgbTest, SilentReceiverIsDroppedAndTheOtherTakesEverything) {
    ASSERT_NE(content, nullptr);
    Open({3, 7});
    sign->AddSilence(fakesign::Silence{7});
    Select({3, 7});
    AddFrames(0, {SolidPicture(Rgb(255, 0, 0))});
    SetAnimation(0, 1, 1, 0);
    Append(0);
    Append(kDateCode);

    EXPECT_EQ(upload.Send1Click(), (UploadResult{LinkOutcome::Sent, 1}));
    const fakesign::Upload u = Received();
    EXPECT_TRUE(u.Faults.empty()) << fakesign::Describe(u);
    EXPECT_EQ(u.Stream.size(), 3u * 483u);
    const auto writes = Writes();
    // The selection five times, then 6 data packets, the closing one, the table and the end mark.
    ASSERT_EQ(writes.size(), 5u + 9u);
    for (size_t i = 0; i < writes.size(); ++i)
        EXPECT_EQ(writes[i], (i < 5 ? std::make_pair(0, int(i) + 1) : std::make_pair(int(i) - 4, 1))) << i;
    EXPECT_EQ(host.Result(3), "SUCCEED");
    EXPECT_EQ(host.Result(7), "ERROR");
}

// Nobody answers: after the selection's five waits every later frame is written once, without a
// wait for answers, and the upload ends as sent to nobody. The host's clock moves one millisecond
// a pass.
TEST_F(UploadRgbTest, NobodyAnswersAndTheRestIsWrittenWithoutWaiting) {
    ASSERT_NE(content, nullptr);
    Open({4});
    sign->AddSilence(fakesign::Silence{});
    Select({4});
    Append(kHourCode);
    host.steppedClock = true;

    EXPECT_EQ(upload.Send1Click(), (UploadResult{LinkOutcome::Sent, 0}));
    // The selection: 5 × (160 + 2000); the 4 data packets, closing packet, table and end mark:
    // one pass each.
    EXPECT_EQ(host.waitPasses, 5 * 2160 + 7);
    // What the sign took of the frames after the selection came once each.
    ASSERT_TRUE(host.Settle());
    for (const fakesign::Frame& f : sign->Frames())
        if (f.Command != kLinkRgb.SelectCommand) EXPECT_EQ(f.Attempt, 1) << int(f.Command);
    EXPECT_EQ(host.Result(4), "ERROR");
    EXPECT_EQ(host.finished, (std::vector<UploadResult>{{LinkOutcome::Sent, 0}}));
    EXPECT_FALSE(link.Uploading());
}

TEST(MakeUploadRgb, WantsTheColourProject) {
    PlayProjectModel other;
    Tgifinfo cache;
    FrameEncoderRgb encoder;
    CrossBackgrounds backgrounds{kCrossRgb, kColours};
    EXPECT_THROW(MakeUploadRgb(UploadSources{other, cache, encoder, backgrounds}, TraitsRgb()), std::invalid_argument);
}

}  // namespace
}  // namespace glimora::test
