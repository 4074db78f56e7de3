/*
 * Builds a project with every kind of play-list entry by clicks, then plays the display clock with
 * explicit timer ticks. It checks each row's caption and thumbnail and writes screenshots with
 * SaveScreenshot. The display clock is fixed, and the timer is stopped after each batch of manual
 * Timer1Timer calls, so every run shows the same frames and clock faces. WriteMovingBar makes GIFs
 * whose frame number can be read from one pixel.
 */
#include <QDateTime>
#include <QLineEdit>

#include "controls/Disptranbtn.h"
#include "controls/dispCrossimage.h"
#include "controls/mycheckbox.h"
#include "panelFixture.h"
#include "screenshot.h"

namespace glimora::test {
namespace {

class PanelScreenshot : public PanelFixture {
protected:
    void Save(const QString& name) { SaveScreenshot(Main(), name); }

    // A GIF whose frames show a bar that moves across a coloured ground.
    void WriteMovingBar(const QString& name, int frames) {
        GifAnimation gif;
        gif.width = gif.height = 48;
        gif.globalColors = {0x000000, 0xFF0000, 0x00FF00, 0xFFFF00};
        for (int f = 0; f < frames; ++f) {
            GifFrame frame;
            frame.width = frame.height = 48;
            frame.pixels.assign(48 * 48, 2);
            for (int y = 0; y < 48; ++y)
                for (int x = f * 8; x < f * 8 + 8 && x < 48; ++x) frame.pixels[size_t(y * 48 + x)] = 3;
            gif.frames.push_back(frame);
        }
        const std::vector<uint8_t> bytes = EncodeGif(gif);
        WriteFileBytes(AnimationFile(name),
                       QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    }

    TdispCrossimage* Thumbnail(int r) { return Main().Tagged<TdispCrossimage>(r + 1); }
};

// One project with every kind of play-list entry, built by clicks as a user builds it.
TEST_F(PanelScreenshot, EveryKindOfItemShowsItsPictureAndCaption) {
    WriteMovingBar("arrow-right.gif", 6);
    WriteMovingBar("arrow-left.gif", 6);
    WriteMovingBar("bar.gif", 6);
    WritePicture("sky.bmp", qRgb(0, 0, 255), "BMP");
    StartWindow();
    TmainForm& w = Main();
    // The fixed time makes the clock thumbnails identical on every run.
    w.SetDisplayClock([] { return QDateTime(QDate(2026, 3, 14), QTime(9, 41, 0)); });
    Timer1Timer();  // the first tick, after which the clock plays
    // The timer is stopped so that only the explicit ticks advance the frames.
    Timer1()->stop();

    // Both files are queued for the Addbmp dialog. Going by the captions below, bar.gif becomes
    // row 0 and sky.bmp row 1.
    prompts.fileLists.push_back({AnimationFile("sky.bmp"), AnimationFile("bar.gif")});
    Click(Find<QWidget>("Addbmp"));
    Click(w.Tagged<Tmycheckbox>(1));
    Click(w.Tagged<Tmycheckbox>(2));
    Click(Find<QWidget>("mycheckbox9"));
    for (const char* box : {"mycheckbox14", "mycheckbox15", "mycheckbox16"}) Click(Find<QWidget>(box));

    auto* texts = Find<QTableWidget>("StringGrid3");
    ClickCell(texts, 1, 1);
    QTest::keyClicks(Find<QLineEdit>("Edit1"), "Welcome");
    Click(w.Tagged<Tmycheckbox>(41));
    ClickCell(texts, 1, 2);
    QTest::keyClicks(Find<QLineEdit>("Edit1"), "Open 9-18");
    Click(Find<QWidget>("MTranBtn1"));
    Click(w.Tagged<Tmycheckbox>(42));
    ClickCell(texts, 3, 2);  // the size box on line 2
    // Two animations, the parking arrows, three clocks and two texts make 8 entries.
    ASSERT_EQ(Project().PlayList.Count, 8);
    WaitForDecoding();

    for (int tick = 0; tick < 9; ++tick) Timer1Timer();
    Timer1()->stop();

    const char* captions[] = {"bar.gif", "sky.bmp",     "arrow-right.gif", "Hour",
                              "Date",    "Temperature", "Texte1",          "Texte2"};
    for (int r = 0; r < 8; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(w.Tagged<TDisptranbtn>(r + 1)->Caption(), captions[r]);
        EXPECT_TRUE(w.Tagged<TDisptranbtn>(r + 1)->isVisible());
    }
    // The animation's third frame (9 ticks at speed 4), the still picture, the arrows' frame.
    EXPECT_EQ(Thumbnail(0)->BitMap.pixel(20, 20), gfx::clYellow);
    EXPECT_EQ(Thumbnail(1)->BitMap.pixel(20, 20), gfx::Color::fromRgb(0, 0, 255));
    EXPECT_EQ(Thumbnail(2)->BitMap.pixel(20, 20), gfx::clYellow);
    EXPECT_EQ(Thumbnail(6)->Txt, "Welcome");
    EXPECT_EQ(Thumbnail(7)->Font.style, unsigned(gfx::fsBold));
    Save(QStringLiteral("panels-every-kind.png"));

    // Eleven entries scroll the list; the crosses in yellow behind clocks and texts.
    for (int t = 3; t <= 5; ++t) Click(w.Tagged<Tmycheckbox>(40 + t));
    Choose(Find<QComboBox>("ComboBox13"), 2);
    for (int tick = 0; tick < 3; ++tick) Timer1Timer();
    Timer1()->stop();
    EXPECT_TRUE(Find<QWidget>("ScrollBar1")->isVisible());
    // Tag 10 is the last row; with the list scrolled to its end it shows the newest entry, Texte5.
    EXPECT_EQ(w.Tagged<TDisptranbtn>(10)->Caption(), "Texte5");
    Save(QStringLiteral("panels-scrolled.png"));
}

}  // namespace
}  // namespace glimora::test
