// The colour window's Send and Time as a user starts them, against the fake colour sign on a
// pseudo-terminal: what the sign rebuilt of the upload (entries, frames, colour planes), the
// receiver grid and the finished message, and the clock command.

#include <gtest/gtest.h>

#include <QAction>
#include <QDateTime>
#include <QProgressBar>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "colourWindowFixture.h"
#include "controls/mycheckbox.h"
#include "editions/colour/linkRgb.h"
#include "editions/colour/messageTable.h"
#include "editions/colour/playItemRgb.h"
#include "editor/textPanel.h"
#include "fakesign/fakeSign.h"
#include "link/signLink.h"
#include "platform/gfx/gfx.h"
#include "support/clockPayload.h"

namespace glimora::test {
namespace {

using Bytes = std::vector<uint8_t>;

gfx::Bitmap Solid(int r, int g, int b) {
    gfx::Bitmap picture(48, 48);
    gfx::Canvas(picture).fillRect(gfx::Rect{0, 0, 48, 48}, gfx::Color(static_cast<uint32_t>(r | g << 8 | b << 16)));
    return picture;
}

// A frame on the line whose three planes are each all lit or all dark, with its check bytes.
Bytes SolidFrame(bool red, bool green, bool blue) {
    Bytes frame;
    for (const bool lit : {red, green, blue}) {
        frame.insert(frame.end(), 160, lit ? 0xFF : 0x00);
        frame.push_back(0x00);  // 160 equal bytes cancel out
    }
    return frame;
}

class ColourSend : public ColourWindow {
protected:
    void SetUp() override {
        ColourWindow::SetUp();
        fakesign::Options options(fakesign::Edition::Colour48);
        options.Receivers = {1, 2};
        sign = std::make_unique<fakesign::FakeSign>(options);
        ASSERT_TRUE(sign->IsValid());
        qputenv("GLIMORA_SERIAL_PORTS", QByteArray::fromStdString(sign->SlavePath()));
        StartRgb();
        Timer1()->stop();
    }
    // The distinct frames the sign took, once its thread has settled.
    std::vector<fakesign::Frame> Recorded() {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return sign->DistinctFrames();
    }
    QString Result(int id) {
        const QTableWidgetItem* item = Find<QTableWidget>("StringGrid2")->item(id - 1, 2);
        return item == nullptr ? QString() : item->text();
    }

    std::unique_ptr<fakesign::FakeSign> sign;
};

// A grey animation of two pictures, a text and the hour, sent with the menu's Send to receiver 1
// of a sign that answers for 1 and 2: the entries announce what is stored one after the other,
// the grey pictures go out as eight bit planes each, the text in its own colour.
TEST_F(ColourSend, SendUploadsTheColourPlayList) {
    PlayProjectRgb& p = Rgb();
    Click(Find<Tmycheckbox>("mycheckbox19"));
    ASSERT_EQ(p.ReceiverTable.Receivers[1].Send, 1);

    // Red 128 is grey level 124 (bit planes 1 to 5), blue 255 lights all eight; then darkness.
    AddFrames(0, {Solid(128, 0, 255), Solid(0, 0, 0)});
    p.AnimationList.Count = 1;
    p.AnimationList.Records[0].FileName.assign("grey.gif");
    p.AnimationList.Records[0].Speed = 3;
    p.AnimationList.Records[0].Loop = 2;
    p.AnimationList.Records[0].Gray = 1;
    p.PlayList.Count = 1;
    p.PlayList.Items[0] = NewAnimationEntry(0, p.AnimationList.Records[0]);

    TextRecord& text = p.DisplaySettings.Texts[0];
    text.ColourIndex = 1;  // GREEN
    text.Speed = 4;
    text.Text.assign("Open");
    // The text's line taken again, as the user clicks it: its editors load the record.
    ClickCell(Find<QTableWidget>("StringGrid3"), 2, 1);
    ClickCell(Find<QTableWidget>("StringGrid3"), 1, 1);
    Click(Main().Tagged<Tmycheckbox>(41));
    p.DisplaySettings.Clock[kClockHour].Seconds = 6;
    Click(Find<Tmycheckbox>("mycheckbox14"));
    ASSERT_EQ(p.PlayList.Count, 3);
    p.DisplaySettings.EndByte = 0x1A5;

    Find<QAction>("Send1")->trigger();

    const std::vector<fakesign::Frame> frames = Recorded();
    for (const fakesign::Frame& f : sign->Frames()) EXPECT_TRUE(f.Valid) << fakesign::Describe(f);
    EXPECT_EQ(sign->JunkBytes(), 0u);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].Raw, (Bytes{0x55, 0xAA, 0x00, 0x03, 0x01, 0x01, 0x01, 0xFD})) << "receiver 1 selected";
    const auto uploads = sign->Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    const fakesign::Upload& u = uploads[0];
    EXPECT_TRUE(u.Faults.empty()) << fakesign::Describe(u);
    EXPECT_TRUE(u.Closed);
    EXPECT_EQ(u.EndCount, 3);
    EXPECT_EQ(u.EndByte, 0xA5);

    ASSERT_EQ(u.Entries.size(), 3u);
    const fakesign::Entry& grey = u.Entries[0];
    EXPECT_EQ(grey.Raw, (Bytes{0, 3, 2, 0, 0, 1, 0, 0, 0, 16}));
    const fakesign::Entry& shown = u.Entries[1];
    ASSERT_GT(shown.TextWidth, 0);
    const int slices = (shown.TextWidth + 9) / 10;
    EXPECT_EQ(shown.Raw, (Bytes{kFirstTextCode, 4, 0, 2, static_cast<uint8_t>(shown.TextWidth), 0, 0, 16, 0,
                                static_cast<uint8_t>(slices + 2)}))
        << "its colour byte is its own colour + 1";
    const uint8_t hourFirst = static_cast<uint8_t>(16 + slices + 2);
    EXPECT_EQ(u.Entries[2].Raw, (Bytes{kHourCode, 6, 0, 2, 0, 0, 0, hourFirst, 0, 2})) << "hour digits GREEN";

    const std::vector<Bytes> stored = u.Frames();
    ASSERT_EQ(stored.size(), size_t(16 + slices + 2 + 2));
    EXPECT_EQ(u.Stream.size(), stored.size() * 483);
    for (int b = 0; b < 8; ++b) {
        EXPECT_EQ(stored[size_t(b)], SolidFrame((124 & (0x80 >> b)) != 0, false, true)) << "bit plane " << b;
        EXPECT_EQ(stored[size_t(8 + b)], SolidFrame(false, false, false)) << "dark picture, bit plane " << b;
    }
    // The text's slices light green LEDs and nothing else.
    bool green = false;
    for (int s = 0; s < slices; ++s) {
        const Bytes& slice = stored[size_t(16 + 2 + s)];
        EXPECT_TRUE(std::all_of(slice.begin(), slice.begin() + 161, [](uint8_t v) { return v == 0; })) << s;
        EXPECT_TRUE(std::all_of(slice.begin() + 322, slice.end(), [](uint8_t v) { return v == 0; })) << s;
        green = green || std::any_of(slice.begin() + 161, slice.begin() + 321, [](uint8_t v) { return v != 0; });
    }
    EXPECT_TRUE(green);

    EXPECT_EQ(Result(1), "SUCCEED");
    EXPECT_EQ(Result(2), "") << "not ticked, so not asked";
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Information);
    EXPECT_EQ(prompts.messages[0].text, "info are set");
    EXPECT_FALSE(Find<QProgressBar>("ProgressBar1")->isVisible());
    EXPECT_FALSE(Main().Link().OperationRunning());
    EXPECT_TRUE(Find<QAction>("Send1")->isEnabled());
    EXPECT_TRUE(Find<QToolButton>("ToolButton4")->isEnabled());
}

// The finished message speaks the language chosen from the menu.
TEST_F(ColourSend, FinishedMessageInRussian) {
    Click(Find<Tmycheckbox>("mycheckbox19"));
    Click(Find<Tmycheckbox>("mycheckbox14"));
    Find<QAction>("Russia1")->trigger();

    Find<QAction>("Send1")->trigger();

    EXPECT_EQ(Result(1), "SUCCEED");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, MessageText(kMessageInfoAreSet, 5));
    EXPECT_NE(prompts.messages[0].text, MessageText(kMessageInfoAreSet, 0));
}

// Time on the toolbar sends the selection, then the local time with the colour signs' clock
// command, and every ticked receiver that answered shows "SUCCEED".
TEST_F(ColourSend, TimeSendsTheClockWithItsCommand) {
    Click(Find<Tmycheckbox>("mycheckbox19"));
    Click(Find<Tmycheckbox>("mycheckbox20"));
    ASSERT_EQ(Rgb().ReceiverTable.Receivers[2].Send, 1);

    const QDateTime before = QDateTime::currentDateTime().addMSecs(-999);
    Find<QToolButton>("ToolButton6")->click();
    const QDateTime after = QDateTime::currentDateTime();

    const std::vector<fakesign::Frame> frames = Recorded();
    for (const fakesign::Frame& f : sign->Frames()) EXPECT_TRUE(f.Valid) << fakesign::Describe(f);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].Command, kLinkRgb.SelectCommand);
    EXPECT_EQ(frames[0].Payload, (Bytes{0x02, 0x01, 0x02}));
    EXPECT_EQ(sign->Frames().size(), 2u) << "each written once";
    EXPECT_EQ(frames[1].Command, 5);
    ASSERT_EQ(frames[1].Payload.size(), 7u);
    const Bytes& c = frames[1].Payload;
    const QDateTime sent = ClockPayloadTime(c);
    EXPECT_TRUE(sent >= before && sent <= after) << sent.toString().toStdString();
    EXPECT_EQ(c[6], sent.date().dayOfWeek() % 7) << "0 is Sunday";
    EXPECT_EQ(frames[1].Answered, (std::vector<int>{1, 2}));

    EXPECT_EQ(Result(1), "SUCCEED");
    EXPECT_EQ(Result(2), "SUCCEED");
    EXPECT_EQ(Result(3), "");
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_FALSE(Main().Link().OperationRunning());
}

}  // namespace
}  // namespace glimora::test
