// The colour window's playback clock stepped tick by tick on clocks of the test's own: the
// thumbnails write the time, the date and the temperature as text in the LED colours, the
// preview window plays each entry with its own settings over the blinking crosses, and the
// thumbnails keep their counters while it plays.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "colourWindowFixture.h"
#include "controls/Tranbtn.h"
#include "controls/dispCrossimage.h"
#include "editions/colour/colourDisplay.h"
#include "editions/colour/greyEncoder.h"
#include "editions/colour/playItemRgb.h"
#include "editor/UnitPreview.h"
#include "editor/imageControl.h"
#include "imaging/crossPictures.h"

namespace glimora::test {
namespace {

constexpr gfx::Color kGreen{0x00FF00};
constexpr gfx::Color kBlue{0xFF0000};
constexpr gfx::Color kWhite{0xFFFFFF};
constexpr int kBlueIndex = 3;
constexpr int kWhiteIndex = 6;

bool SamePixels(const gfx::Bitmap& a, const gfx::Bitmap& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

// The same LEDs lit alike on two 48 × 48 crosses; the corners, which are no LEDs, aside.
bool SameCross(const gfx::Bitmap& a, const gfx::Bitmap& b) {
    if (a.width() != 48 || a.height() != 48 || b.width() != 48 || b.height() != 48) return false;
    auto corner = [](int v) { return v < 16 || v >= 32; };
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            if (!(corner(x) && corner(y)) && a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

// The colours lit in the middle bar's text rows.
std::vector<uint32_t> TextColours(const gfx::Bitmap& led) {
    std::vector<uint32_t> colours;
    for (int y = 16; y < 32; ++y)
        for (int x = 0; x < 48; ++x) {
            const uint32_t v = led.pixel(x, y).value();
            if (v != 0 && std::find(colours.begin(), colours.end(), v) == colours.end()) colours.push_back(v);
        }
    return colours;
}

// What a display shows now, one pixel per LED: the widget drawn as the screen draws it.
const gfx::Bitmap& Led(TdispCrossimage& display) {
    display.grab();
    return display.LedImage;
}

class ColourPlayback : public ColourWindow {
protected:
    // Starts the colour window on a tick count and a time of the test's own, and runs the
    // first tick.
    void StartClock() {
        StartWindow(kEditionRgb);
        Main().SetTickSource([this] { return tick += 5; });
        Main().SetDisplayClock([this] { return now; });
        Timer1Timer();
        ASSERT_EQ(Timer1()->interval(), 12) << "the first tick";
    }
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) Timer1Timer();
    }
    // The play list of `entries`, shown in the panel as an edit of the list shows it.
    void SetPlayList(const std::vector<PlayItemRgb>& entries) {
        Rgb().PlayList.Count = int32_t(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) Rgb().PlayList.Items[i] = entries[i];
        Document().NotifyRecordsChanged();
    }
    PlayItemRgb Clock(int32_t code) { return NewClockEntry(code, Rgb().DisplaySettings.Clock[code - kHourCode]); }

    TdispCrossimage& Thumbnail(int row) { return *Main().Tagged<TdispCrossimage>(1 + row); }
    // What clock and text items stand on, as the colour window draws them.
    const CrossBackgrounds backgrounds{kEditionRgb.Cross, kEditionRgb.Colours};
    TFormPreview& Preview() { return *FindDialog<TFormPreview>("FormPreview"); }
    TdispCrossimage& PreviewDisplay() { return *Preview().findChild<TdispCrossimage*>("dispCrossimage1"); }
    // The list in the preview window, as Preview4 opens it; it closes by itself after a while
    // should it ever hold the test.
    void PlayPlayList() {
        held.setSingleShot(true);
        QObject::connect(&held, &QTimer::timeout, &Preview(), &QDialog::reject, Qt::UniqueConnection);
        held.start(5000);
        Click(Find<TMTranBtn>("Preview4"));
        ASSERT_TRUE(held.isActive());
        ASSERT_EQ(Preview().PreviewMode, 1);
    }
    // Ticks until the preview moves to another entry; the ticks it took.
    int TicksOfEntry(int limit = 5000) {
        const int entry = Preview().EntryIndex;
        for (int n = 1; n <= limit; ++n) {
            Tick();
            if (Preview().EntryIndex != entry) return n;
        }
        return -1;
    }

    // The LED picture a colour display draws of `text` in `colour` at `txtpos` on the crosses
    // background, with the temperature icon when `icon`: what the sign shows.
    gfx::Bitmap Expected(const QString& text, int txtpos, gfx::Color colour, bool icon) {
        CrossDisplay display(kCrossRgb, kDisplay48c);
        display.SetCol(48);
        display.SetTrow(48);
        display.SetScale(1);
        display.SetGrid(0);
        display.Txt = text;
        display.Txtpos = txtpos;
        display.Txtoffpos = 16;
        display.Font.name = QStringLiteral("Arial");
        display.Font.setSize(12);
        display.Font.style = 0;
        display.Font.color = colour;
        display.BitMap =
            backgrounds.Background(Rgb().DisplaySettings.ShowCrosses, Rgb().DisplaySettings.CrossColours, true);
        if (icon) {
            display.BitMap1 = Find<TImage>("Image11")->Picture();
            display.ShowIcon = 1;
        }
        display.Paint();
        return display.LedImage;
    }

    int64_t tick = 1000;
    QDateTime now{QDate(2026, 12, 13), QTime(9, 5, 0)};
    QTimer held;
};

// The hour and the date are written as text in their record's colour, the date day first; the
// hour moves on with the first tick after the minute turns.
TEST_F(ColourPlayback, HourAndDateThumbnailsWriteTheReadingAsText) {
    StartClock();
    Rgb().DisplaySettings.Clock[kClockDate].ColourIndex = kBlueIndex;
    SetPlayList({Clock(kHourCode), Clock(kDateCode)});
    TdispCrossimage& hour = Thumbnail(0);
    TdispCrossimage& date = Thumbnail(1);
    EXPECT_EQ(hour.Txt, "09:05");
    EXPECT_EQ(hour.Txtpos, 44);
    EXPECT_EQ(hour.Txtoffpos, 16);
    EXPECT_EQ(hour.Font.color, kGreen);
    EXPECT_EQ(date.Txt, "13/12");
    EXPECT_EQ(date.Txtpos, 44);
    EXPECT_EQ(date.Font.color, kBlue);

    Tick();
    EXPECT_TRUE(SameCross(Led(hour), Expected("09:05", 44, kGreen, false)));
    EXPECT_EQ(TextColours(Led(hour)), std::vector<uint32_t>{kGreen.value()});
    EXPECT_TRUE(SameCross(Led(date), Expected("13/12", 44, kBlue, false)));
    EXPECT_EQ(TextColours(Led(date)), std::vector<uint32_t>{kBlue.value()});

    now = QDateTime(QDate(2026, 12, 13), QTime(9, 5, 59));
    Tick();
    EXPECT_EQ(hour.Txt, "09:05");
    now = QDateTime(QDate(2026, 12, 14), QTime(9, 6, 0));
    Tick();
    EXPECT_EQ(hour.Txt, "09:06");
    EXPECT_TRUE(SameCross(Led(hour), Expected("09:06", 44, kGreen, false)));
    EXPECT_EQ(date.Txt, "14/12");

    // Afternoon hours count on to 23.
    now = QDateTime(QDate(2026, 1, 2), QTime(23, 59, 0));
    Tick();
    EXPECT_EQ(hour.Txt, "23:59");
    EXPECT_EQ(date.Txt, "02/01");
}

// The temperature is the fixed reading 12 plus the entry's correction, one digit further left,
// with the icon laid over the middle of the bar; in the thumbnail and in the preview window alike.
TEST_F(ColourPlayback, TemperatureShowsTheCorrectedReadingWithItsIcon) {
    struct Case {
        int32_t correction;
        const char* text;
        int txtpos;
    };
    const Case cases[] = {{-3, "9", 32}, {-2, "10", 40}, {-10, "2", 32}, {-12, "0", 40}, {10, "22", 40}};
    StartClock();
    const gfx::Bitmap& icon = Find<TImage>("Image11")->Picture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.correction);
        PlayItemRgb entry = Clock(kTemperatureCode);
        entry.Loop = c.correction;
        SetPlayList({entry});
        TdispCrossimage& thumb = Thumbnail(0);
        EXPECT_EQ(thumb.Txt, c.text);
        EXPECT_EQ(thumb.Txtpos, c.txtpos);
        EXPECT_EQ(thumb.ShowIcon, 1);
        EXPECT_TRUE(SameCross(Led(thumb), Expected(c.text, c.txtpos, kGreen, true)));
        // The icon's square holds the icon itself.
        EXPECT_EQ(Led(thumb).pixel(24 + 7, 16 + 5), icon.pixel(7, 5));
        EXPECT_EQ(Led(thumb).pixel(24 + 2, 16 + 2), icon.pixel(2, 2));

        PlayPlayList();
        Tick();
        TdispCrossimage& preview = PreviewDisplay();
        EXPECT_EQ(preview.Txt, c.text);
        EXPECT_EQ(preview.Txtpos, c.txtpos);
        EXPECT_EQ(preview.ShowIcon, 1);
        EXPECT_TRUE(SameCross(Led(preview), Expected(c.text, c.txtpos, kGreen, true)));
        Preview().reject();
    }
}

// A clock entry lasts its own seconds, 40 ticks each; seconds below 1 count as 1. An entry
// this edition cannot play ends at once and draws nothing.
TEST_F(ColourPlayback, ClockEntriesLastTheirOwnSeconds) {
    StartClock();
    PlayItemRgb date = Clock(kDateCode);
    date.Speed = 5;
    PlayItemRgb zero = Clock(kHourCode);
    zero.Speed = 0;
    PlayItemRgb negative = Clock(kTemperatureCode);
    negative.Speed = -4;
    PlayItemRgb arrows{};
    arrows.Code = kParkingCode;
    // The record says otherwise: the entry's own value counts.
    Rgb().DisplaySettings.Clock[kClockDate].Seconds = 2;
    SetPlayList({date, zero, negative, arrows});

    PlayPlayList();
    EXPECT_EQ(TicksOfEntry(), 200);
    EXPECT_EQ(PreviewDisplay().Txt, "13/12");
    EXPECT_EQ(TicksOfEntry(), 40);
    EXPECT_EQ(PreviewDisplay().Txt, "09:05");
    EXPECT_EQ(TicksOfEntry(), 40);
    EXPECT_EQ(PreviewDisplay().Txt, "12");
    const gfx::Bitmap before = Led(PreviewDisplay());
    EXPECT_EQ(TicksOfEntry(), 1) << "the arrows end at once";
    EXPECT_EQ(Preview().EntryIndex, 0);
    EXPECT_TRUE(SamePixels(Led(PreviewDisplay()), before)) << "and draw nothing";
    EXPECT_EQ(Rgb().PlayList.Items[1].Speed, 0) << "nothing is written back";
    Preview().reject();
}

// With the crosses on, colour 1 BLUE and colour 2 WHITE: 40 ticks of blue filled crosses, then
// 40 of white outline crosses, then blue again.
TEST_F(ColourPlayback, CrossesBlinkBehindTheClockEntries) {
    StartClock();
    Rgb().DisplaySettings.ShowCrosses = 0;
    Rgb().DisplaySettings.CrossColours = kBlueIndex | kWhiteIndex << 4;
    PlayItemRgb hour = Clock(kHourCode);
    hour.Speed = 3;
    SetPlayList({hour});
    const gfx::Bitmap& filled = backgrounds.Filled(kBlueIndex);
    const gfx::Bitmap& outline = backgrounds.Outline(kWhiteIndex);
    // What the two pictures are: every LED of the cross blue; the border white, the inside dark.
    ASSERT_EQ(filled.pixel(24, 5), kBlue);
    ASSERT_EQ(outline.pixel(16, 5), kWhite);
    ASSERT_EQ(outline.pixel(24, 5), gfx::clBlack);

    PlayPlayList();
    TdispCrossimage& display = PreviewDisplay();
    for (int t = 0; t < 120; ++t) {
        Tick();
        const bool blue = (t / 40) % 2 == 0;
        ASSERT_TRUE(SamePixels(display.BitMap, blue ? filled : outline)) << "tick " << t;
        // The arms show the crosses, the middle bar the time.
        ASSERT_EQ(Led(display).pixel(24, 5), blue ? kBlue : gfx::clBlack) << "tick " << t;
        ASSERT_EQ(Led(display).pixel(16, 5), blue ? kBlue : kWhite) << "tick " << t;
    }
    // With the crosses off the preview plays on black.
    Rgb().DisplaySettings.ShowCrosses = 1;
    Tick();
    EXPECT_EQ(Led(display).pixel(16, 5), gfx::clBlack);
    Preview().reject();
}

// A text entry plays with its own settings, whatever its record holds now; a speed of 0 counts
// as 1 and stays 0 in the entry.
TEST_F(ColourPlayback, TextEntryPlaysWithItsOwnSettings) {
    StartClock();
    TextRecord& record = Rgb().DisplaySettings.Texts[2];
    record.Text.assign("Hi");
    record.FontIndex = 0;
    record.SizeIndex = 4;
    record.ColourIndex = kBlueIndex;
    record.OffsetIndex = 16;
    record.Speed = 3;
    PlayItemRgb entry = NewTextEntry(kFirstTextCode + 2, record);
    entry.Speed = 0;
    record.Text.assign("Changed since");
    record.ColourIndex = 0;
    SetPlayList({entry, Clock(kHourCode)});
    EXPECT_EQ(Thumbnail(0).Txt, "Hi");
    EXPECT_EQ(Thumbnail(0).Font.color, kBlue);
    EXPECT_EQ(Thumbnail(0).Txtpos, 48);

    PlayPlayList();
    TdispCrossimage& display = PreviewDisplay();
    Tick();
    EXPECT_EQ(display.Txt, "Hi");
    EXPECT_EQ(display.Font.color, kBlue);
    const int length = display.ScrollLength();
    Tick(20);
    EXPECT_EQ(display.Txtpos, 20) << "one column a tick";
    EXPECT_EQ(TextColours(Led(display)), std::vector<uint32_t>{kBlue.value()});
    EXPECT_EQ(TicksOfEntry(), length - 20);
    EXPECT_EQ(Rgb().PlayList.Items[0].Speed, 0);
    Preview().reject();
}

// The text being edited previews in the colour of the text-colour box.
TEST_F(ColourPlayback, TextPreviewTakesTheColourOfTheColourBox) {
    StartClock();
    Find<QLineEdit>("Edit1")->setText(QStringLiteral("IIII"));
    auto* colourBox = Find<QComboBox>("ComboBox14");
    colourBox->setCurrentIndex(kBlueIndex);
    held.setSingleShot(true);
    QObject::connect(&held, &QTimer::timeout, &Preview(), &QDialog::reject);
    held.start(5000);
    Click(Find<TMTranBtn>("Preview1"));
    ASSERT_EQ(Preview().PreviewMode, 2);
    TdispCrossimage& display = PreviewDisplay();
    EXPECT_EQ(display.Font.color, kBlue);
    Tick(30);
    EXPECT_EQ(TextColours(Led(display)), std::vector<uint32_t>{kBlue.value()});
    Preview().reject();
}

// The thumbnails stand still while the preview window plays the list and go on from where they
// stood once it is closed.
TEST_F(ColourPlayback, ClosingThePreviewLeavesTheThumbnailCounters) {
    StartClock();
    PlayProjectRgb& p = Rgb();
    p.AnimationList.Count = 1;
    p.AnimationList.Records[0].Speed = 1;
    p.AnimationList.Records[0].Loop = 1;
    AddFrames(0, std::vector<gfx::Bitmap>(50, gfx::Bitmap(48, 48)));
    SetPlayList({NewAnimationEntry(0, p.AnimationList.Records[0]), Clock(kHourCode)});
    Tick(7);
    ASSERT_EQ(p.PlayList.Items[0].Counter, 7);

    PlayPlayList();
    Tick(30);
    EXPECT_EQ(p.PlayList.Items[0].Counter, 7);
    Preview().reject();
    EXPECT_EQ(Preview().PreviewMode, 0);
    EXPECT_EQ(p.PlayList.Items[0].Counter, 7);
    Tick();
    EXPECT_EQ(p.PlayList.Items[0].Counter, 8);
}

// The thumbnails, the big preview and the preview window's display at their scales.
TEST_F(ColourPlayback, DisplaysAtTheirScales) {
    StartClock();
    for (int row = 0; row < 10; ++row) {
        EXPECT_EQ(Thumbnail(row).Scale(), 1);
        EXPECT_EQ(Thumbnail(row).width(), 48);
        EXPECT_EQ(Thumbnail(row).height(), 48);
    }
    auto* big = Find<TdispCrossimage>("dispCrossimage11");
    EXPECT_EQ(big->Scale(), 2);
    EXPECT_EQ(big->Grid(), 0);
    EXPECT_EQ(big->width(), 96);
    EXPECT_EQ(PreviewDisplay().Scale(), 6);
    EXPECT_EQ(PreviewDisplay().Grid(), 1);
    EXPECT_EQ(PreviewDisplay().width(), 336);
    EXPECT_EQ(PreviewDisplay().height(), 336);
}

}  // namespace
}  // namespace glimora::test
