// What the 48 × 48 program writes, sends and shows, pinned byte for byte and pixel for pixel to
// files recorded from it: the default project, a project with every kind of play-list entry
// saved and opened again, that project's upload as the fake sign records it, the LED frames of
// the two parking-arrow files, and the main window in English and Greek.
//
// The expected files lie in tests/fixtures/golden; its README says how they were made. With
// GLIMORA_WRITE_GOLDEN=1 in the environment the tests write what they get there instead of
// comparing, which is how the files are made again after an intended change.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <chrono>
#include <memory>
#include <thread>

#include "controls/mycheckbox.h"
#include "editions/edition48.h"
#include "editor/languageTable.h"
#include "fakesign/fakeSign.h"
#include "imaging/animationDecoder.h"
#include "imaging/readCrossimage.h"
#include "panelFixture.h"
#include "translatedTexts.h"

namespace glimora::test {
namespace {

bool WritingGolden() { return qEnvironmentVariableIntValue("GLIMORA_WRITE_GOLDEN") == 1; }

QString GoldenPath(const QString& name) { return QStringLiteral(GLIMORA_GOLDEN_DIR "/") + name; }

// Compares `actual` with the golden file, or writes it there in writing mode.
void ExpectGoldenBytes(const QString& name, const QByteArray& actual) {
    if (WritingGolden()) {
        WriteFileBytes(GoldenPath(name), actual);
        return;
    }
    QFile file(GoldenPath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    const QByteArray expected = file.readAll();
    ASSERT_EQ(actual.size(), expected.size()) << name.toStdString();
    qsizetype first = 0;
    while (first < actual.size() && actual[first] == expected[first]) ++first;
    EXPECT_EQ(first, actual.size()) << name.toStdString() << ": first difference at byte " << first;
}

void ExpectGoldenImage(const QString& name, const QImage& actual) {
    const QImage image = actual.convertToFormat(QImage::Format_RGB32);
    if (WritingGolden()) {
        ASSERT_TRUE(image.save(GoldenPath(name), "PNG"));
        return;
    }
    QImage expected(GoldenPath(name), "PNG");
    ASSERT_FALSE(expected.isNull()) << name.toStdString();
    expected = expected.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), expected.size()) << name.toStdString();
    int differing = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != expected.pixel(x, y)) {
                if (differing++ == 0) first = QPoint(x, y);
            }
    EXPECT_EQ(differing, 0) << name.toStdString() << ": first differing pixel at " << first.x() << ", " << first.y();
}

// The frames a sign took, one after the other: target, command, payload length (two bytes, high
// first) and payload.
QByteArray Serialized(const std::vector<fakesign::Frame>& frames) {
    QByteArray bytes;
    for (const fakesign::Frame& f : frames) {
        bytes.append(char(f.Target));
        bytes.append(char(f.Command));
        bytes.append(char(f.Payload.size() >> 8));
        bytes.append(char(f.Payload.size() & 0xFF));
        bytes.append(reinterpret_cast<const char*>(f.Payload.data()), qsizetype(f.Payload.size()));
    }
    return bytes;
}

class Golden : public PanelFixture {
protected:
    // The shipped parking-arrow files, a GIF of a bar moving across and a blue BMP.
    void WriteAnimations() {
        for (const char* arrow : {"arrow-right.gif", "arrow-left.gif"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(GLIMORA_ANIMATIONS_DIR "/") + QLatin1String(arrow),
                                    AnimationFile(QLatin1String(arrow))));
        GifAnimation gif;
        gif.width = gif.height = 48;
        gif.globalColors = {0x000000, 0xFF0000, 0x00FF00, 0xFFFF00};
        for (int f = 0; f < 6; ++f) {
            GifFrame frame;
            frame.width = frame.height = 48;
            frame.pixels.assign(48 * 48, 2);
            for (int y = 0; y < 48; ++y)
                for (int x = f * 8; x < f * 8 + 8; ++x) frame.pixels[size_t(y * 48 + x)] = uint8_t(1 + (x + y) % 3);
            gif.frames.push_back(frame);
        }
        const std::vector<uint8_t> bytes = EncodeGif(gif);
        WriteFileBytes(AnimationFile(QStringLiteral("bar.gif")),
                       QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
        WritePicture(QStringLiteral("sky.bmp"), qRgb(0, 0, 255), "BMP");
    }

    void SaveAs(const QString& path) {
        prompts.fileNames.push_back(path);
        Find<QAction>("SavePlayPorjectAs1")->trigger();
        ASSERT_TRUE(QFile::exists(path));
    }

    void Open(const QString& path) {
        prompts.fileLists.push_back({path});
        Find<QAction>("OpenPlayPorject1")->trigger();
        ASSERT_EQ(Document().FileName(), path);
        WaitForDecoding();
    }

    // Two animations, the parking arrows, the hour, the date, the temperature and two texts,
    // with a receiver, other cross colours and a temperature correction, built by clicks.
    void BuildEveryKind() {
        TmainForm& w = Main();
        prompts.fileLists.push_back(
            {AnimationFile(QStringLiteral("sky.bmp")), AnimationFile(QStringLiteral("bar.gif"))});
        Click(Find<QWidget>("Addbmp"));
        Click(w.Tagged<Tmycheckbox>(1));
        Click(w.Tagged<Tmycheckbox>(2));
        Click(Find<QWidget>("mycheckbox9"));
        for (const char* box : {"mycheckbox14", "mycheckbox15", "mycheckbox16"}) Click(Find<QWidget>(box));
        Choose(Find<QComboBox>("ComboBox13"), 2);
        Choose(Find<QComboBox>("ComboBox7"), 1);
        Find<QSpinBox>("SpinEdit3")->setValue(7);

        auto* texts = Find<QTableWidget>("StringGrid3");
        ClickCell(texts, 1, 1);
        QTest::keyClicks(Find<QLineEdit>("Edit1"), "Welcome");
        Click(w.Tagged<Tmycheckbox>(41));
        ClickCell(texts, 1, 2);
        QTest::keyClicks(Find<QLineEdit>("Edit1"), "Open 9-18");
        Click(Find<QWidget>("MTranBtn1"));
        ClickCell(texts, 4, 2);
        Choose(Find<QComboBox>("ComboBox14"), 2);
        Click(w.Tagged<Tmycheckbox>(42));
        Click(Find<Tmycheckbox>("mycheckbox19"));
        WaitForDecoding();
        ASSERT_TRUE(Document().IsModified());
    }
};

TEST_F(Golden, DefaultProject) {
    Start();
    Timer1()->stop();
    const QString path = InProgramFolder(QStringLiteral("default.plst"));
    SaveAs(path);
    ExpectGoldenBytes(QStringLiteral("default-48.plst"), ReadFileBytes(path));
}

TEST_F(Golden, EveryKindOfEntrySavedAndOpenedAgain) {
    WriteAnimations();
    StartWindow();
    BuildEveryKind();
    const QString first = InProgramFolder(QStringLiteral("first.plst"));
    SaveAs(first);
    Open(first);
    const QString second = InProgramFolder(QStringLiteral("second.plst"));
    SaveAs(second);
    EXPECT_EQ(ReadFileBytes(second), ReadFileBytes(first));
    ExpectGoldenBytes(QStringLiteral("every-kind-48.plst"), ReadFileBytes(second));
}

TEST_F(Golden, UploadOfEveryKind) {
    WriteAnimations();
    fakesign::Options options;
    options.Receivers = {1};
    fakesign::FakeSign sign(options);
    ASSERT_TRUE(sign.IsValid());
    qputenv("GLIMORA_SERIAL_PORTS", QByteArray::fromStdString(sign.SlavePath()));
    StartWindow();
    // The recorded project, opened as the user opens it: its animations are decoded.
    const QString path = InProgramFolder(QStringLiteral("every-kind.plst"));
    ASSERT_TRUE(QFile::copy(GoldenPath(QStringLiteral("every-kind-48.plst")), path));
    Open(path);
    Find<QToolButton>("ToolButton4")->click();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (const fakesign::Frame& f : sign.Frames()) EXPECT_TRUE(f.Valid) << fakesign::Describe(f);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Info are set");
    ExpectGoldenBytes(QStringLiteral("upload-every-kind-48.bin"), Serialized(sign.DistinctFrames()));
}

TEST_F(Golden, ArrowFileFrames) {
    Tgifinfo cache;
    TreadCrossimage encoder(kEdition48.Cross);
    encoder.Col = encoder.Trow = kEdition48.Cross.Size;
    const int arrowSlots[] = {kRightArrowSlot, kLeftArrowSlot};
    const char* names[] = {"arrow-right.gif", "arrow-left.gif"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i]);
        DecodeAnimationFile(cache, arrowSlots[i], QStringLiteral(GLIMORA_ANIMATIONS_DIR), QLatin1String(names[i]),
                            kEdition48.Cross.Size, kEdition48.Upload.MaxFrames);
        ASSERT_GT(cache.FrameCount(arrowSlots[i]), 0);
        QByteArray frames;
        for (int f = 0; f < cache.FrameCount(arrowSlots[i]); ++f) {
            cache.SelectFrame(arrowSlots[i], f);
            encoder.SetBitMap(cache.Current().Bitmap);
            encoder.EncodePicture();
            const LedFrame led = PictureFrame<LedFrame>(encoder);
            frames.append(reinterpret_cast<const char*>(&led), qsizetype(sizeof led));
        }
        ExpectGoldenBytes(QLatin1String(names[i]).chopped(4) + QStringLiteral("-48.led"), frames);
    }
}

TEST_F(Golden, MainWindowInEnglishAndGreek) {
    auto table = std::make_unique<LanguageTableRecord>();
    InitLanguageTable(*table);
    AddTranslation(*table, 4);
    ASSERT_TRUE(SaveLanguageFile(InProgramFolder(QStringLiteral("MENU.LAG")), nullptr, *table));
    // A port in the list, so that its box shows a name.
    qputenv("GLIMORA_SERIAL_PORTS", "/dev/ptmx");
    Start();
    TmainForm& w = Main();
    Timer1Timer();
    Timer1()->stop();
    for (const char* language : {"English1", "Greece1"}) {
        SCOPED_TRACE(language);
        Find<QAction>(language)->trigger();
        ExpectGoldenImage(QStringLiteral("main-window-48-%1.png").arg(Language() == 4 ? "greek" : "english"),
                          w.grab().toImage());
    }
}

}  // namespace
}  // namespace glimora::test
