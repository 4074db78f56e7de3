// What every edition's window shares, run in the windows of the editions it concerns, each
// against the fake sign of its edition: Send refuses animations that have no frames and names
// why each has none, a Send, Time or Set that sends nothing says why and leaves no progress bar,
// a port plugged in after start-up is found when the port box opens, the chosen port is found
// by its path after it was unplugged and at the next start-up, a port another program holds is
// said to be in use, a close asked during an operation is carried out at its end, the preview
// shows a long text as far as the sign gets it, New leaves the crosses' boxes showing the
// project, a schedule dialog's edits reach the project as changes however the dialog ends, and
// the clicks on the play-list rows and the text cells land where the user aimed, and the fonts
// are those the forms give, in pixels. An open decodes its files while the window runs.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "controls/Disptranbtn.h"
#include "controls/DsFancyButton.h"
#include "controls/MyspinEdit.h"
#include "controls/dispCrossimage.h"
#include "controls/mycheckbox.h"
#include "editionCases.h"
#include "editions/colour/editionRgb.h"
#include "editions/edition48.h"
#include "editions/edition96.h"
#include "editor/UnitPreview.h"
#include "editor/Unitbright.h"
#include "editor/Unitopenclosetime.h"
#include "editor/imageControl.h"
#include "editor/languageTable.h"
#include "editor/playListPanel.h"
#include "fakesign/fakeSign.h"
#include "fullWords.h"
#include "imaging/animationDecoder.h"
#include "imaging/cacheContents.h"
#include "imaging/decodingPool.h"
#include "link/signLink.h"
#include "panelFixture.h"
#include "platform/media/mediaError.h"
#include "platform/media/videoSource.h"
#include "project/filedata.h"
#include "support/aviWriter.h"
#include "support/fakeSerialPty.h"
#include "support/fileHelpers.h"
#include "support/gifWriter.h"
#include "support/tinyGif.h"

namespace glimora::test {
namespace {

using Bytes = std::vector<uint8_t>;

class EditionWindow : public PanelFixture, public testing::WithParamInterface<EditionCase> {
protected:
    // The edition's window after its first tick, with the edition's fake sign as its only port;
    // receiver 1 ticked as the user ticks it.
    void StartWithSign() {
        sign = std::make_unique<fakesign::FakeSign>(fakesign::Options(GetParam().Sign));
        ASSERT_TRUE(sign->IsValid());
        qputenv("GLIMORA_SERIAL_PORTS", QByteArray::fromStdString(sign->SlavePath()));
        StartWindow(Edition());
        Timer1Timer();
        Click(Find<Tmycheckbox>("mycheckbox19"));
        ASSERT_EQ(Model().Receivers().Receivers[1].Send, 1);
    }
    const EditionTraits& Edition() const { return *GetParam().Edition; }
    ProjectModel& Model() { return Document().Project(); }
    void Trigger(const char* item) { Find<QAction>(item)->trigger(); }
    void ClickTool(const char* button) { Find<QToolButton>(button)->click(); }
    // Opens a schedule dialog by its tool button and presses its Set.
    std::function<void()> SetIn(const char* opener, const char* name) {
        return [this, opener, name] {
            ClickTool(opener);
            QDialog* dialog = FindDialog<QDialog>(name);
            ASSERT_TRUE(dialog->isVisible());
            Click(dialog->findChild<QWidget*>(QStringLiteral("DsFancyButton1")));
        };
    }
    // The uploads the sign rebuilt, once its thread has settled.
    std::vector<fakesign::Upload> Uploads() {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return sign->Uploads();
    }
    // The grid column of the edition's text grid that shows `kind`.
    int TextColumn(TextGridColumn kind) const {
        const auto columns = Edition().Panel.TextGrid;
        const auto found =
            std::find_if(columns.begin(), columns.end(), [kind](const auto& c) { return c.Kind == kind; });
        return found == columns.end() ? -1 : int(found - columns.begin());
    }
    // The keys go where the window's focus is, as a user's do.
    void ActivateWindow() {
        Main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    }
    // A project of the edition's defaults, changed by `edit`, in a file.
    void WriteProject(const QString& path, const std::function<void(ProjectModel&)>& edit) {
        const std::unique_ptr<ProjectModel> project = Edition().Hooks.MakeProject();
        project->SetAllDefaults();
        edit(*project);
        Notice error;
        ASSERT_TRUE(project->Save(path, &error)) << error.Text().toStdString();
    }
    // A project file as the edition reads it.
    std::unique_ptr<ProjectModel> ReadProject(const QString& path) {
        std::unique_ptr<ProjectModel> project = Edition().Hooks.MakeProject();
        EXPECT_EQ(project->Load(path).Outcome, LoadOutcome::Loaded) << path.toStdString();
        return project;
    }

    std::unique_ptr<fakesign::FakeSign> sign;
};

// ---- Send and animations without frames

using FramelessAnimations = EditionWindow;

// Two animations in the play list, one of them spoilt after the project was saved: the open
// reports it, and Send names it and sends nothing at all, however it was spoilt. Unticked, it
// leaves the play list and the upload holds exactly the other one.
TEST_P(FramelessAnimations, SendNamesThemAndSendsNothingUntilTheyAreUnticked) {
    StartWithSign();
    WriteGif("shown.gif", 2);
    WriteGif("spoilt.gif", 3);
    prompts.fileLists = {{AnimationFile("shown.gif")}, {AnimationFile("spoilt.gif")}};
    Click(Find<QWidget>("Addbmp"));
    Click(Find<QWidget>("Addbmp"));
    ASSERT_EQ(Model().Animations(), 2);
    ASSERT_EQ(Model().Animation(1).FileName.str(), "spoilt.gif");
    Click(Main().Tagged<Tmycheckbox>(1));
    Click(Main().Tagged<Tmycheckbox>(2));
    ASSERT_EQ(Model().PlayItems(), 2);
    WaitForDecoding();
    prompts.fileNames = {InProgramFolder("two.plst")};
    Trigger("SavePlayPorjectAs1");
    ASSERT_TRUE(prompts.messages.empty());

    const Bytes colourless = ColourlessGif();
    const struct {
        const char* how;
        bool removed;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"moved away", true, {}, "spoilt.gif"},
        {"a text file", false, "just some text", "Cannot read GIF file"},
        {"without a colour table", false,
         QByteArray(reinterpret_cast<const char*>(colourless.data()), qsizetype(colourless.size())),
         "No global or local color table defined"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        if (c.removed)
            QFile::remove(AnimationFile("spoilt.gif"));
        else
            WriteFileBytes(AnimationFile("spoilt.gif"), c.bytes);
        prompts.messages.clear();
        // The colour window refreshes the entries' copies of their records on open, which marks
        // the project modified: its save question is answered No.
        prompts.answers = {Prompts::Answer::No};
        prompts.fileLists = {{InProgramFolder("two.plst")}};
        Trigger("OpenPlayPorject1");
        WaitForDecoding();
        ASSERT_EQ(prompts.messages.size(), 1u) << "the open reports the file";
        const QString reported = prompts.messages[0].text;
        EXPECT_TRUE(reported.contains("spoilt.gif") && reported.contains(c.reason)) << reported.toStdString();
        ASSERT_EQ(Model().PlayItems(), 2) << "the entry stays in the play list";

        Trigger("Send1");
        ASSERT_EQ(prompts.messages.size(), 2u);
        const QString refused = prompts.messages[1].text;
        EXPECT_EQ(prompts.messages[1].kind, Prompts::Kind::Error);
        EXPECT_TRUE(refused.contains("spoilt.gif")) << refused.toStdString();
        EXPECT_FALSE(refused.contains("shown.gif")) << refused.toStdString();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(sign->Frames().empty()) << "nothing went on the line";
        EXPECT_FALSE(Main().Link().OperationRunning());
    }

    Click(Main().Tagged<Tmycheckbox>(2));
    ASSERT_EQ(Model().PlayItems(), 1);
    prompts.messages.clear();
    Trigger("Send1");
    const std::vector<fakesign::Upload> uploads = Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    const fakesign::Upload& u = uploads[0];
    EXPECT_TRUE(u.Faults.empty()) << fakesign::Describe(u);
    ASSERT_EQ(u.Entries.size(), 1u);
    EXPECT_EQ(u.Entries[0].FirstFrame, 0);
    EXPECT_EQ(u.Entries[0].FrameCount, 2) << "the two frames of shown.gif";
    EXPECT_EQ(u.Frames().size(), 2u);
    EXPECT_EQ(u.EndCount, 1);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Information) << prompts.messages[0].text.toStdString();
}

// A bitmap whose header says 48 x 48 at 24 bits and which holds 12 bytes of pixels (66 bytes in
// all): adding it and ticking it names it with its reason, and Send lists it among the files
// without frames and sends nothing, as it does any file that cannot be read.
TEST_P(FramelessAnimations, ABitmapCutShortIsNamedAndNeverSent) {
    StartWithSign();
    QImage picture(48, 48, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray whole;
    QBuffer buffer(&whole);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "BMP"));
    const QByteArray cut = whole.left(66);
    ASSERT_EQ(cut.size(), 66);
    WriteFileBytes(AnimationFile("cut.bmp"), cut);
    const QString reason = "Cannot read BMP file \"" + QDir::toNativeSeparators(AnimationFile("cut.bmp")) +
                           "\": The file is cut short: pixels are missing";

    prompts.fileLists = {{AnimationFile("cut.bmp")}};
    Click(Find<QWidget>("Addbmp"));
    ASSERT_EQ(Model().Animations(), 1);
    ASSERT_EQ(prompts.messages.size(), 1u) << "the file is named as it is added";
    EXPECT_EQ(prompts.messages[0].text, reason);
    Click(Main().Tagged<Tmycheckbox>(1));
    ASSERT_EQ(Model().PlayItems(), 1);
    WaitForDecoding();
    ASSERT_EQ(prompts.messages.size(), 2u) << "and again as it is ticked";
    EXPECT_EQ(prompts.messages[1].text, reason);

    const size_t before = prompts.messages.size();
    Trigger("Send1");
    ASSERT_EQ(prompts.messages.size(), before + 1);
    EXPECT_EQ(prompts.messages.back().kind, Prompts::Kind::Error);
    EXPECT_TRUE(prompts.messages.back().text.contains("cut.bmp: " + reason))
        << prompts.messages.back().text.toStdString();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(sign->Frames().empty()) << "nothing went on the line";
}

// Every kind of file that leaves an animation without frames, in one project opened in Italian:
// Send names each file with the reason its load gave, in the load's own words, and a file of a
// kind no decoder takes with that reason. In another language the reasons follow it.
TEST_P(FramelessAnimations, SendGivesEachFileTheReasonItsLoadGave) {
    StartWithSign();
    Trigger("Italian1");
    WriteFileBytes(AnimationFile("broken.jpg"), "just some text");
    // Pictures wider than a video may have.
    std::string error;
    ASSERT_EQ(WriteAvi(AnimationFile("wide.avi"),
                       AviSpec{kAviRaw, 1, 2, 4100, 8,
                               [](int) {
                                   QImage picture(4100, 8, QImage::Format_RGB32);
                                   picture.fill(Qt::red);
                                   return picture;
                               }},
                       &error),
              AviResult::Written)
        << error;
    // More distinct pictures than the frame cache below has room for.
    WriteGif("many.gif", 120);
    WriteFileBytes(AnimationFile("notes.txt"), "to do: buy bread");
    const std::vector<const char*> names = {"gone.gif", "broken.jpg", "wide.avi", "many.gif", "notes.txt"};
    WriteProject(InProgramFolder("p.plst"), [&](ProjectModel& p) {
        for (int i = 0; i < int(names.size()); ++i) {
            p.StartAnimation(i, names[size_t(i)]);
            p.Animation(i).Select = 1;
            p.AppendPlayItem(i);
        }
        p.AnimationCount() = int(names.size());
    });
    Main().FrameCache()->SetBudgetBytes(size_t{1} << 20);

    prompts.messages.clear();
    prompts.answers = {Prompts::Answer::No};
    prompts.fileLists = {{InProgramFolder("p.plst")}};
    Trigger("OpenPlayPorject1");
    WaitForDecoding();
    ASSERT_EQ(Model().PlayItems(), 5);
    ASSERT_EQ(prompts.messages.size(), 1u) << "the open reports the files it could not decode";
    const QStringList loaded = prompts.messages[0].text.split(QLatin1Char('\n'));
    ASSERT_EQ(loaded.size(), 4) << prompts.messages[0].text.toStdString();
    // Each file failed as it was made to.
    const char* kinds[] = {"non trovato", "JPEG", "4100", "cache"};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(loaded[i].contains(names[size_t(i)]) && loaded[i].contains(kinds[i])) << loaded[i].toStdString();

    Trigger("Send1");
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1].kind, Prompts::Kind::Error);
    QString reasons;
    for (int i = 0; i < 4; ++i) reasons += QString::fromLatin1(names[size_t(i)]) + ": " + loaded[i] + "\n";
    reasons += QString::fromUtf16(
        u"notes.txt: Nessun decodificatore legge i file con questa estensione (si leggono "
        u"solo i file .GIF, .CRS, .BMP, .JPG e .AVI)");
    EXPECT_EQ(prompts.messages[1].text,
              QString::fromUtf16(u"Non è stato inviato nulla. Queste animazioni della lista di riproduzione non "
                                 u"hanno fotogrammi:\n\n") +
                  reasons + QString::fromUtf16(u"\n\nDeselezionatele, o riparate i loro file, e inviate di nuovo."));

    Trigger("Spanish1");
    Trigger("Send1");
    ASSERT_EQ(prompts.messages.size(), 3u);
    const QStringList refused = prompts.messages[2].text.split(QLatin1Char('\n'));
    ASSERT_EQ(refused.size(), 9) << prompts.messages[2].text.toStdString();
    EXPECT_EQ(refused[2], QString::fromUtf16(u"gone.gif: No se encontró el archivo de animación «gone.gif» en «") +
                              QDir::toNativeSeparators(InProgramFolder("Animations")) + QString::fromUtf16(u"»"));
    EXPECT_TRUE(refused[5].startsWith(QString::fromUtf16(u"many.gif: La animación «many.gif» no cabe en la caché")))
        << refused[5].toStdString();
    EXPECT_TRUE(refused[6].startsWith(QString::fromUtf16(u"notes.txt: Ningún decodificador")));

    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(sign->Frames().empty()) << "nothing went on the line";
    EXPECT_FALSE(Find<QProgressBar>("ProgressBar1")->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Windows, FramelessAnimations, testing::Values(kRedGreen48, kColour48), NameOf);

// ---- Decoding while the window runs

class Decoding : public EditionWindow {
protected:
    // A video of `seconds` at 10 pictures a second, each of its own colour, and the project
    // `path` whose play list holds it after the other files named.
    void WriteVideoProject(const QString& path, int seconds, const std::vector<const char*>& others) {
        const AviSpec clip{kAviMpeg4BFrames, 10, 10 * seconds, 320, 240, [](int i) {
                               QImage picture(320, 240, QImage::Format_RGB32);
                               picture.fill(QColor::fromHsv(i * 7 % 360, 255, 255 - i % 200));
                               return picture;
                           }};
        ASSERT_EQ(WriteAvi(AnimationFile("clip.avi"), clip), AviResult::Written);
        WriteProject(path, [&](ProjectModel& p) {
            std::vector<const char*> names = others;
            names.push_back("clip.avi");
            for (int i = 0; i < int(names.size()); ++i) {
                p.StartAnimation(i, names[size_t(i)]);
                p.Animation(i).Select = 1;
                p.AppendPlayItem(i);
            }
            p.AnimationCount() = int(names.size());
        });
    }
};

// An open returns to the window at once: the event loop runs, the progress bar shows how far the
// decoding has come, the commands that replace, save or send the project wait, and what the
// user has at the end, frames and message, is what decoding the play list on the spot gives.
TEST_P(Decoding, AnOpenLeavesTheWindowRunningAndEndsAsADecodingOnTheSpot) {
    StartWithSign();
    WriteGif("two.gif", 2);
    WriteGif("five.gif", 5, 96);
    WriteFileBytes(AnimationFile("broken.gif"), "not a picture");
    const QString path = InProgramFolder("video.plst");
    WriteVideoProject(path, 10, {"two.gif", "broken.gif", "gone.gif", "five.gif"});

    prompts.messages.clear();
    prompts.answers = {Prompts::Answer::No};
    prompts.fileLists = {{path}};
    Trigger("OpenPlayPorject1");
    ASSERT_EQ(Document().FileName(), path);
    ASSERT_TRUE(Main().Decoding());
    EXPECT_TRUE(Find<QProgressBar>("ProgressBar1")->isVisible());
    EXPECT_EQ(WaitingCommands(), std::vector<bool>(12, false));
    EXPECT_TRUE(Find<QAction>("Exit1")->isEnabled());
    EXPECT_TRUE(Find<QAction>("French1")->isEnabled());
    // Save as waits: no dialog, no file.
    const QString copy = InProgramFolder("copy.plst");
    prompts.fileNames = {copy};
    Trigger("SavePlayPorjectAs1");
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_EQ(prompts.fileNames.size(), 1u);

    // The window's own events run while the files are decoded.
    bool ranWhileDecoding = false;
    QTimer::singleShot(0, &Main(), [&] { ranWhileDecoding = Main().Decoding(); });
    QElapsedTimer waited;
    waited.start();
    while (Main().Decoding() && waited.elapsed() < 60'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    ASSERT_FALSE(Main().Decoding());
    EXPECT_TRUE(ranWhileDecoding);
    EXPECT_FALSE(Find<QProgressBar>("ProgressBar1")->isVisible());
    EXPECT_EQ(WaitingCommands(), std::vector<bool>(12, true));

    // The same play list decoded on the spot.
    Tgifinfo spot;
    QString spotFailures;
    try {
        LoadPlayListAnimations({InProgramFolder("Animations"), Model(), CodePage::Western, spot, Edition().Cross.Size,
                                Edition().Upload.MaxFrames});
    } catch (const MediaError& error) {
        spotFailures = error.Text();
    }
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Error);
    EXPECT_EQ(prompts.messages[0].text, spotFailures);
    EXPECT_EQ(spotFailures.count('\n'), 1) << spotFailures.toStdString();
    Tgifinfo& cache = *Main().FrameCache();
    EXPECT_EQ(cache.FrameCount(4), 100);
    EXPECT_TRUE(Contents(cache) == Contents(spot));

    // The project is the user's again.
    Trigger("SavePlayPorjectAs1");
    EXPECT_TRUE(QFile::exists(copy));
}

// Closing the window while it decodes ends the decoding and closes, with nothing left running.
TEST_P(Decoding, ClosingTheWindowWhileItDecodesEndsItAndCloses) {
    StartWithSign();
    const QString path = InProgramFolder("long.plst");
    WriteVideoProject(path, 30, {});
    prompts.answers = {Prompts::Answer::No};
    prompts.fileLists = {{path}};
    Trigger("OpenPlayPorject1");
    ASSERT_TRUE(Main().Decoding());
    prompts.answers = {Prompts::Answer::No};
    Trigger("Exit1");
    EXPECT_FALSE(Main().isVisible());
    EXPECT_FALSE(Main().Decoding());
    EXPECT_EQ(Main().FrameCache(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Windows, Decoding, testing::Values(kRedGreen48, kGreen96, kColour48), NameOf);

// The open that once hung, at sizes a test affords: a one-picture clip, a GIF of many pictures and
// a long clip, with room in the cache for the first two and half the long clip and room for one
// video's decoder at a time, opened at start-up and again from the menu, on four and on eight
// workers. The long clip, decoded beside the GIF, waits for room behind it; the first clip, next
// to install, must not wait for the videos' budget its decoder holds. The window ends with the
// frames and the message of decoding the play list on the spot.
class OpenWithSmallBudgets : public Decoding {
protected:
    void TearDown() override {
        DecodingPool::OverrideForTests(std::nullopt);
        Decoding::TearDown();
    }
    // Waits, with the window's loop running, for the decoding to end.
    void WaitForTheDecoding() {
        QElapsedTimer waited;
        waited.start();
        while (Main().Decoding() && waited.elapsed() < 60'000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        ASSERT_FALSE(Main().Decoding()) << "the open did not end within a minute";
    }
};

TEST_P(OpenWithSmallBudgets, EndsAsADecodingOnTheSpot) {
    const auto colours = [](int i) {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(i * 13 % 360, 255, 255 - i % 100));
        return picture;
    };
    ASSERT_EQ(WriteAvi(AnimationFile("first.avi"), {kAviMjpeg, 10, 1, 64, 48, colours}), AviResult::Written);
    const int size = Edition().Cross.Size;
    TinyGif dots(size, size);
    for (int k = 0; k < 300; ++k) dots.Frame(k % size, k / size, 1, 1);
    WriteFileBytes(AnimationFile("dots.gif"), dots.Bytes());
    ASSERT_EQ(WriteAvi(AnimationFile("long.avi"), {kAviMjpeg, 10, 100, 64, 48, colours}), AviResult::Written);
    const QString path = InProgramFolder("hang.plst");
    WriteProject(path, [&](ProjectModel& p) {
        const char* names[] = {"first.avi", "dots.gif", "long.avi"};
        for (int i = 0; i < 3; ++i) {
            p.StartAnimation(i, names[i]);
            p.Animation(i).Select = 1;
            p.AppendPlayItem(i);
        }
        p.AnimationCount() = 3;
    });
    RecentFilesRecord recent{};
    recent.Entries[0].assign(path.toStdString());
    ASSERT_TRUE(SaveRecentFiles(InProgramFolder(Edition().Files.RecentFiles), nullptr, recent));
    const size_t picture = Tgifinfo::PictureBytes(gfx::Bitmap(size, size));
    const size_t budget = (300 + 1 + 50) * picture;
    const size_t oneVideo = VideoDecodingBytes(64, 48, VideoDecodingThreads(64, 48, QThread::idealThreadCount()));

    // At start-up, from the recent list, on the first tick.
    DecodingPool::OverrideForTests(DecodingPool{.Workers = 4, .VideoBudgetBytes = oneVideo});
    StartWindow(Edition());
    Main().FrameCache()->SetBudgetBytes(budget);
    prompts.messages.clear();
    Timer1Timer();
    ASSERT_EQ(Document().FileName(), path);
    WaitForTheDecoding();

    Tgifinfo spot;
    spot.SetBudgetBytes(budget);
    QString spotFailures;
    try {
        LoadPlayListAnimations(
            {InProgramFolder("Animations"), Model(), CodePage::Western, spot, size, Edition().Upload.MaxFrames},
            DecodingPool{});
    } catch (const MediaError& error) {
        spotFailures = error.Text();
    }
    EXPECT_TRUE(spotFailures.contains("long.avi")) << spotFailures.toStdString();
    EXPECT_EQ(spot.FrameCount(1), 300);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, spotFailures);
    EXPECT_TRUE(Contents(*Main().FrameCache()) == Contents(spot));

    // Again from the menu, on eight workers.
    DecodingPool::OverrideForTests(DecodingPool{.Workers = 8, .VideoBudgetBytes = oneVideo});
    prompts.messages.clear();
    prompts.answers = {Prompts::Answer::No};
    prompts.fileLists = {{path}};
    Trigger("OpenPlayPorject1");
    WaitForTheDecoding();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, spotFailures);
    EXPECT_TRUE(Contents(*Main().FrameCache()) == Contents(spot));
}

INSTANTIATE_TEST_SUITE_P(Windows, OpenWithSmallBudgets, testing::Values(kGreen96, kRedGreen48), NameOf);

// ---- Sends that send nothing

using NothingSent = EditionWindow;

// With no receiver ticked, and then with no serial port, Send, Time and the schedule dialogs'
// Set each end at once, sending nothing: each says why in the window's language, leaves no
// progress bar standing and gives every command back.
TEST_P(NothingSent, EachEndSaysWhyAndLeavesNoBar) {
    StartWindow(Edition());
    ASSERT_TRUE(Main().Link().Ports().isEmpty());
    Trigger("Spanish1");
    const QString noReceiver = QString::fromUtf16(
        u"No se envió nada: no hay ningún receptor marcado. Marque los receptores en la lista de receptores y "
        u"vuelva a intentarlo.");
    const QString noPort = QString::fromUtf16(
        u"No se envió nada: no hay ningún puerto serie elegido ni encontrado. Conecte el adaptador serie y elija "
        u"su puerto en la lista de puertos.");
    const auto tickReceiver = [this] { Click(Find<Tmycheckbox>("mycheckbox19")); };
    struct Case {
        const char* name;
        std::function<void()> before;
        std::function<void()> act;
        Prompts::Kind kind;
        QString text;
    };
    const Case cases[] = {
        {"Send, no receiver", nullptr, [this] { ClickTool("ToolButton4"); }, Prompts::Kind::Warning, noReceiver},
        {"Time, no receiver", nullptr, [this] { ClickTool("ToolButton6"); }, Prompts::Kind::Warning, noReceiver},
        {"brightness Set, no receiver", nullptr, SetIn("ToolButton5", "Formbright"), Prompts::Kind::Warning,
         noReceiver},
        {"Send, no port", tickReceiver, [this] { ClickTool("ToolButton4"); }, Prompts::Kind::Error, noPort},
        {"Time, no port", nullptr, [this] { ClickTool("ToolButton6"); }, Prompts::Kind::Error, noPort},
        {"open/close Set, no port", nullptr, SetIn("ToolButton7", "Formopenclosetime"), Prompts::Kind::Error, noPort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before) c.before();
        prompts.messages.clear();
        c.act();
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].kind, c.kind);
        EXPECT_EQ(prompts.messages[0].text, c.text);
        EXPECT_FALSE(Find<QProgressBar>("ProgressBar1")->isVisible());
        EXPECT_FALSE(Main().Link().OperationRunning());
        EXPECT_TRUE(Find<QAction>("Send1")->isEnabled());
        EXPECT_TRUE(Find<QToolButton>("ToolButton4")->isEnabled());
        EXPECT_TRUE(Find<QToolButton>("ToolButton6")->isEnabled());
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, NothingSent, testing::Values(kRedGreen48, kGreen96, kColour48), NameOf);

// ---- A port another program holds

using PortHeldElsewhere = EditionWindow;

// In Greek, with the port locked by another program as the probe locks it: Send, Time and both
// schedule dialogs' Set each say in Greek, naming the port, that nothing was sent because another
// program uses it, and nothing reaches the line.
TEST_P(PortHeldElsewhere, IsSaidInTheWindowsLanguageAndNothingIsSent) {
    StartWithSign();
    Trigger("Greece1");
    const QString port = Main().Link().Ports().value(0);
    const int held = ::open(QFile::encodeName(port).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    const std::pair<const char*, std::function<void()>> operations[] = {
        {"Send", [this] { ClickTool("ToolButton4"); }},
        {"Time", [this] { ClickTool("ToolButton6"); }},
        {"brightness Set", SetIn("ToolButton5", "Formbright")},
        {"opening hours Set", SetIn("ToolButton7", "Formopenclosetime")},
    };
    const QString said = QString::fromUtf16(u"Δεν στάλθηκε τίποτα: η σειριακή θύρα «") + port +
                         QString::fromUtf16(
                             u"» χρησιμοποιείται από άλλο πρόγραμμα. Κλείστε εκείνο το πρόγραμμα και στείλτε ξανά, ή "
                             u"επιλέξτε άλλη θύρα από τη λίστα θυρών.");
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        prompts.messages.clear();
        operation();
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Error);
        EXPECT_EQ(prompts.messages[0].text.toStdString(), said.toStdString());
        EXPECT_FALSE(Main().Link().OperationRunning());
    }
    ::close(held);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(sign->Frames().empty()) << "nothing reached the line";
}

INSTANTIATE_TEST_SUITE_P(Windows, PortHeldElsewhere, testing::Values(kRedGreen48, kGreen96, kColour48), NameOf);

// ---- A close asked while an operation on the signs runs

using CloseDuringAnOperation = EditionWindow;

// A session manager that records whether the window asked it to go on.
class SessionThatAsks final : public SessionEnd {
public:
    bool AllowsInteraction() override { return true; }
    void Cancel() override { cancelled = true; }
    bool cancelled = false;
};

// The title bar's close, or the session's end, asked while Send, Time or a schedule dialog's
// Set talks to the signs: the operation goes on to its end undisturbed, the window stays open
// meanwhile, and once the operation is over, its port closed, the window closes, asking the save
// question as any close does. The session's end is asked to wait.
TEST_P(CloseDuringAnOperation, IsCarriedOutOnceTheOperationHasEnded) {
    const QString path = InProgramFolder("kept.plst");
    struct Case {
        const char* name;
        std::function<void()> operation;
        bool session;  // the session's end, else the title bar's close
    };
    const Case cases[] = {
        {"Send, the title bar", [this] { ClickTool("ToolButton4"); }, false},
        {"Time, the title bar", [this] { ClickTool("ToolButton6"); }, false},
        {"brightness Set, the title bar", SetIn("ToolButton5", "Formbright"), false},
        {"opening hours Set, the session's end", SetIn("ToolButton7", "Formopenclosetime"), true},
        {"Send, the session's end", [this] { ClickTool("ToolButton4"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forms.reset();
        QFile::remove(path);
        // The last window kept its sign's port as the chosen one; each row's sign has a port of
        // its own.
        QFile::remove(SettingsPath());
        StartWithSign();  // ticking the receiver modified the project
        Document().SetFileName(path);
        Click(Find<Tmycheckbox>("mycheckbox14"));  // the hour, something to send
        prompts.questions.clear();
        prompts.messages.clear();

        SessionThatAsks session;
        bool askedDuring = false;
        bool refused = false;
        QTimer::singleShot(0, &Main(), [&] {
            askedDuring = Main().Link().OperationRunning();
            if (c.session) {
                Main().QueryEndSession(session);
                refused = session.cancelled;
            } else {
                refused = !Main().close();
            }
        });
        prompts.answers = {Prompts::Answer::Yes};
        c.operation();
        ASSERT_TRUE(askedDuring) << "the close came while the operation ran";
        EXPECT_TRUE(refused);
        EXPECT_TRUE(prompts.questions.empty()) << "nothing asked while the signs were busy";
        EXPECT_EQ(Find<QTableWidget>("StringGrid2")->item(0, 2)->text(), "SUCCEED") << "the operation went on";
        EXPECT_FALSE(Main().Link().OperationRunning());
        EXPECT_FALSE(Main().Link().Port().Connected());

        EXPECT_TRUE(QTest::qWaitFor([this] { return !Main().isVisible(); }, 5000)) << "the window stayed open";
        EXPECT_EQ(prompts.questions.size(), 1u);
        EXPECT_EQ(ReadProject(path)->Receivers().Receivers[1].Send, 1) << "Yes saved the project";
        prompts.answers.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, CloseDuringAnOperation, testing::Values(kRedGreen48, kGreen96, kColour48), NameOf);

// ---- A port plugged in after start-up, and the chosen port across unplugging and restarts

using PortPluggedLater = EditionWindow;

// What Send says when the chosen port is away, in English.
QString ChosenPortAway(const QString& port) {
    return QStringLiteral(
               "Nothing was sent: the chosen serial port \"%1\" is not connected. Connect its adapter and "
               "send again, or choose another port in the list of ports.")
        .arg(port);
}

// The window starts before the sign's adapter is plugged in, where the port list will name it.
// Opening the port box with the mouse reads the list again; the port chosen in it takes Send to
// the sign. A port plugged in later that sorts before it leaves it chosen. Unplugged, it stays
// the user's choice: nothing else is chosen, Send names it, and once it is back, the next Send or
// opening the box chooses it again, until the user chooses another. The settings keep the chosen port's path
// beside its index in the list.
TEST_P(PortPluggedLater, OpeningThePortBoxFindsItAndSendReachesTheSign) {
    const QString adapter = InProgramFolder("ttyUSB1");
    const QString another = InProgramFolder("ttyUSB0");
    qputenv("GLIMORA_SERIAL_PORTS", QFile::encodeName(adapter + ":" + another));
    StartWindow(Edition());
    Trigger("Russia1");
    auto* box = Find<QComboBox>("ComboBox9");
    ASSERT_EQ(box->count(), 0);
    Click(Find<Tmycheckbox>("mycheckbox19"));
    prompts.messages.clear();
    ClickTool("ToolButton4");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              QString::fromUtf16(u"Ничего не отправлено: последовательный порт не выбран или не найден. Подключите "
                                 u"последовательный адаптер и выберите его порт в списке портов."));

    fakesign::FakeSign sign(fakesign::Options(GetParam().Sign));
    ASSERT_TRUE(sign.IsValid());
    ASSERT_TRUE(QFile::link(QString::fromStdString(sign.SlavePath()), adapter));
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->view()->isVisible()) << "the list is open";
    ASSERT_EQ(box->count(), 1);
    EXPECT_EQ(box->itemText(0), adapter);
    QTest::keyClick(box->view(), Qt::Key_Return);
    EXPECT_FALSE(box->view()->isVisible());
    EXPECT_EQ(box->currentIndex(), 0);

    prompts.messages.clear();
    ClickTool("ToolButton4");
    ASSERT_TRUE(sign.WaitForFrames(1, std::chrono::seconds(2)));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(sign.Uploads().size(), 1u);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Information) << prompts.messages[0].text.toStdString();

    // Another port, listed before it, opened with the keyboard: the adapter stays chosen.
    FakeSerialPty other;
    ASSERT_TRUE(other.IsValid());
    ASSERT_TRUE(QFile::link(other.Path(), another));
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(box->view()->isVisible());
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), another);
    EXPECT_EQ(box->currentIndex(), 1);
    QTest::keyClick(box->view(), Qt::Key_Escape);
    EXPECT_FALSE(box->view()->isVisible());
    sign.ClearFrames();
    ClickTool("ToolButton6");
    ASSERT_TRUE(sign.WaitForFrames(2, std::chrono::seconds(2))) << "the selection and the clock";
    EXPECT_EQ(Find<QTableWidget>("StringGrid2")->item(0, 2)->text(), "SUCCEED");
    // The Language menu writes the settings at once.
    Trigger("English1");
    EXPECT_EQ(StoredSetting("VKDcom"), 1);
    EXPECT_EQ(StoredText("VKDcomPath"), adapter);

    // Unplugged: nothing else takes its place, and Send names it.
    QFile::remove(adapter);
    QTest::keyClick(box, Qt::Key_F4);
    ASSERT_TRUE(box->view()->isVisible());
    EXPECT_EQ(box->count(), 1);
    EXPECT_EQ(box->currentIndex(), -1);
    QTest::keyClick(box->view(), Qt::Key_Escape);
    prompts.messages.clear();
    ClickTool("ToolButton6");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, ChosenPortAway(adapter));
    EXPECT_TRUE(other.Receive(1, 100).isEmpty()) << "nothing went to the other port";

    // Plugged in again: Time finds it and reaches the sign, and the box shows it chosen; so does
    // the box when it opens.
    ASSERT_TRUE(QFile::link(QString::fromStdString(sign.SlavePath()), adapter));
    sign.ClearFrames();
    ClickTool("ToolButton6");
    ASSERT_TRUE(sign.WaitForFrames(2, std::chrono::seconds(2)));
    EXPECT_EQ(Find<QTableWidget>("StringGrid2")->item(0, 2)->text(), "SUCCEED");
    EXPECT_EQ(box->currentIndex(), 1);
    QFile::remove(adapter);
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->view()->isVisible());
    EXPECT_EQ(box->currentIndex(), -1);
    QTest::keyClick(box->view(), Qt::Key_Escape);
    ASSERT_TRUE(QFile::link(QString::fromStdString(sign.SlavePath()), adapter));
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->view()->isVisible());
    EXPECT_EQ(box->currentIndex(), 1);
    QTest::keyClick(box->view(), Qt::Key_Escape);

    // The user chooses the other port: it is the one kept.
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->view()->isVisible());
    QTest::keyClick(box->view(), Qt::Key_Up);
    QTest::keyClick(box->view(), Qt::Key_Return);
    EXPECT_EQ(box->currentIndex(), 0);
    Document().SetModified(false);
    ASSERT_TRUE(Main().close());
    EXPECT_EQ(StoredSetting("VKDcom"), 0);
    EXPECT_EQ(StoredText("VKDcomPath"), another);
}

INSTANTIATE_TEST_SUITE_P(Windows, PortPluggedLater, testing::Values(kRedGreen48, kGreen96, kColour48), NameOf);

using PortRemembered = EditionWindow;

// The user of fresh settings chooses B, the only port, and leaves by File > Exit. Started again
// with A plugged in, which sorts before B, the window chooses B, and the play list goes to B.
// Started with B away, nothing is chosen and Send names B, once the window has its commands
// back and no progress bar stands; with B back, B is chosen again.
TEST_P(PortRemembered, TheChosenPortIsFoundByItsPathAtStartUp) {
    const QString a = InProgramFolder("ttyUSB0");
    const QString b = InProgramFolder("ttyUSB1");
    qputenv("GLIMORA_SERIAL_PORTS", QFile::encodeName(b + ":" + a));
    fakesign::FakeSign sign(fakesign::Options(GetParam().Sign));
    ASSERT_TRUE(sign.IsValid());
    const QString signPath = QString::fromStdString(sign.SlavePath());
    ASSERT_TRUE(QFile::link(signPath, b));
    const auto start = [this] {
        forms.reset();
        StartWindow(Edition());
        return Find<QComboBox>("ComboBox9");
    };
    const auto send = [this] {
        Click(Find<Tmycheckbox>("mycheckbox19"));
        prompts.messages.clear();
        ClickTool("ToolButton4");
        Document().SetModified(false);
    };

    QComboBox* box = start();
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_EQ(box->count(), 1);
    QTest::keyClick(box->view(), Qt::Key_Return);
    Trigger("Exit1");
    ASSERT_FALSE(Main().isVisible());
    EXPECT_EQ(StoredSetting("VKDcom"), 0);
    EXPECT_EQ(StoredText("VKDcomPath"), b);

    FakeSerialPty other;
    ASSERT_TRUE(other.IsValid());
    ASSERT_TRUE(QFile::link(other.Path(), a));
    box = start();
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), a);
    EXPECT_EQ(box->currentIndex(), 1);
    send();
    ASSERT_TRUE(sign.WaitForFrames(1, std::chrono::seconds(2)));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(sign.Uploads().size(), 1u);
    EXPECT_TRUE(other.Receive(1, 100).isEmpty()) << "nothing went to A";
    ASSERT_TRUE(Main().close());
    EXPECT_EQ(StoredSetting("VKDcom"), 1);

    QFile::remove(b);
    box = start();
    ASSERT_EQ(box->count(), 1);
    EXPECT_EQ(box->currentIndex(), -1);
    send();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Error);
    EXPECT_EQ(prompts.messages[0].text, ChosenPortAway(b));
    EXPECT_FALSE(Find<QProgressBar>("ProgressBar1")->isVisible());
    EXPECT_TRUE(Find<QAction>("Send1")->isEnabled());
    EXPECT_TRUE(other.Receive(1, 100).isEmpty()) << "nothing went to A";
    ASSERT_TRUE(Main().close());
    EXPECT_EQ(StoredText("VKDcomPath"), b);

    ASSERT_TRUE(QFile::link(signPath, b));
    box = start();
    EXPECT_EQ(box->currentIndex(), 1);
}

// The settings file is every program's: one edition shows that the start-up finds the port.
INSTANTIATE_TEST_SUITE_P(Windows, PortRemembered, testing::Values(kRedGreen48), NameOf);

// ---- A text longer than the sign's strip

using LongText = EditionWindow;

// The last strip column the sign gets lit, from the slices of the text entry: each slice is
// PictureRowBytes() byte columns of PlaneRows() rows, column by column, in every plane the
// stream carries.
int LastColumnSent(const fakesign::Upload& u, const fakesign::Entry& entry, const CrossGeometry& cross) {
    const std::vector<Bytes> frames = u.Frames();
    const int rows = cross.PlaneRows();
    const int columns = cross.PictureRowBytes();
    const size_t planeBytes = size_t(rows * columns);
    int last = -1;
    // The two background pictures come first.
    for (int s = 0; s < entry.FrameCount - 2; ++s) {
        const Bytes& frame = frames.at(size_t(entry.FirstFrame + 2 + s));
        for (size_t plane = 0; plane + planeBytes <= frame.size(); plane += planeBytes)
            for (int c = 0; c < columns; ++c)
                for (int r = 0; r < rows; ++r)
                    for (int k = 0; k < 8; ++k)
                        if (frame[plane + size_t(c * rows + r)] & (0x80 >> k))
                            last = std::max(last, 8 * (columns * s + c) + k);
    }
    return last;
}

// A text wider than the 128 byte columns the sign takes, typed after one click on its cell, at
// speed 1: the preview of the play list scrolls it through, and the last column it ever lights
// is the last column the upload lights.
TEST_P(LongText, ThePreviewShowsItAsFarAsTheSignGetsIt) {
    StartWithSign();
    ActivateWindow();
    auto* grid = Find<QTableWidget>("StringGrid3");
    ClickCell(grid, TextColumn(TextGridColumn::Text), 1);
    QTest::keyClicks(QApplication::focusWidget(), QString(100, QLatin1Char('W')));
    ASSERT_EQ(Model().Texts()[0].Text.str(), std::string(100, 'W'));
    ClickCell(grid, TextColumn(TextGridColumn::Speed), 1);
    for (int speed = Model().Texts()[0].Speed; speed > 1; --speed)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(Model().Texts()[0].Speed, 1);
    Click(Main().Tagged<Tmycheckbox>(41));
    ASSERT_EQ(Model().PlayItems(), 1);

    Trigger("Send1");
    const std::vector<fakesign::Upload> uploads = Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    ASSERT_EQ(uploads[0].Entries.size(), 1u);
    const fakesign::Entry& entry = uploads[0].Entries[0];
    ASSERT_EQ(entry.TextWidth, 128) << "the text is cut";
    const CrossGeometry& cross = Edition().Cross;
    const int lastSent = LastColumnSent(uploads[0], entry, cross);
    ASSERT_GT(lastSent, 1000);

    Click(Find<QWidget>("Preview4"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FindDialog<TFormPreview>("FormPreview")));
    auto& display =
        *FindDialog<TFormPreview>("FormPreview")->findChild<TdispCrossimage*>(QStringLiteral("dispCrossimage1"));
    int lastShown = -1;
    int ticks = 0;
    do {
        Timer1Timer();
        ++ticks;
        // Text column x − (Col − Txtpos) stands at LED x of the middle bar.
        const int start = cross.Size - display.Txtpos;
        for (int y = cross.Arm; y < 2 * cross.Arm; ++y)
            for (int x = 0; x < cross.Size; ++x)
                if (display.LedImage.pixel(x, y) != gfx::clBlack) lastShown = std::max(lastShown, x - start);
    } while (FindDialog<TFormPreview>("FormPreview")->Ticks != 0 && ticks < 4000);
    EXPECT_EQ(display.ScrollLength(), 1024 + cross.Size) << "the cut text and the cross";
    EXPECT_GE(display.Txtpos, display.ScrollLength()) << "the entry ended once the cut had left the cross";
    EXPECT_EQ(lastShown, lastSent);
    FindDialog<TFormPreview>("FormPreview")->close();
}

INSTANTIATE_TEST_SUITE_P(Windows, LongText, testing::Values(kRedGreen48, kGreen96), NameOf);

// ---- The crosses after New

using CrossesAfterNew = EditionWindow;

// New keeps the display settings; the crosses' boxes and swatches show them, and the saved file
// and the hour's background frames on the sign are what the boxes show.
TEST_P(CrossesAfterNew, TheBoxesTheSwatchesTheFileAndTheUploadAgree) {
    StartWithSign();
    const int shows = Model().ShowCrosses();
    const int colours = Model().CrossColours();
    ASSERT_EQ(shows, 0) << "the defaults show crosses";

    prompts.answers = {Prompts::Answer::No};
    ClickTool("ToolButton1");
    ASSERT_EQ(Document().FileName(), InProgramFolder("NEW.PLST"));
    EXPECT_EQ(Model().ShowCrosses(), shows);
    EXPECT_EQ(Model().CrossColours(), colours);
    const int showBox = Find<QComboBox>("ComboBox4")->currentIndex();
    const int filledBox = Find<QComboBox>("ComboBox13")->currentIndex();
    const int outlineBox = Find<QComboBox>("ComboBox7")->currentIndex();
    EXPECT_EQ(showBox, shows);
    EXPECT_EQ(filledBox, colours & 15);
    EXPECT_EQ(outlineBox, colours >> 4);
    if (Edition().Panel.CrossColourBoxes) {
        // Column 0 of a swatch is the cross's edge, lit in the colour on either cross.
        EXPECT_EQ(Find<TImage>("Image18")->Picture().pixel(0, 8), Edition().Colours[size_t(filledBox)]);
        EXPECT_EQ(Find<TImage>("Image19")->Picture().pixel(0, 8), Edition().Colours[size_t(outlineBox)]);
    }

    ClickTool("ToolButton3");
    const std::unique_ptr<ProjectModel> saved = ReadProject(InProgramFolder("NEW.PLST"));
    EXPECT_EQ(saved->ShowCrosses(), showBox);
    EXPECT_EQ(saved->CrossColours(), filledBox | outlineBox << 4);

    Click(Find<Tmycheckbox>("mycheckbox19"));  // New cleared the receivers
    Click(Find<Tmycheckbox>("mycheckbox14"));
    Trigger("Send1");
    const std::vector<fakesign::Upload> uploads = Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    ASSERT_EQ(uploads[0].Entries.size(), 1u);
    const fakesign::Entry& hour = uploads[0].Entries[0];
    ASSERT_EQ(hour.FrameCount, 2);
    const std::vector<Bytes> frames = uploads[0].Frames();
    const std::unique_ptr<FrameEncoder> encoder = Edition().Hooks.MakeEncoder();
    const auto wire = [&encoder](const gfx::Bitmap& picture) {
        encoder->EncodePicture(picture, false);
        Bytes frame(size_t(encoder->FrameBytes())), out(size_t(encoder->WireBytes()));
        encoder->PictureFrame(0, frame);
        encoder->WireFrame(frame, out);
        return out;
    };
    ASSERT_EQ(showBox, 0);
    EXPECT_EQ(frames.at(size_t(hour.FirstFrame)), wire(Main().Tagged<TImage>(kFilledCrossTag + filledBox)->Picture()));
    EXPECT_EQ(frames.at(size_t(hour.FirstFrame + 1)),
              wire(Main().Tagged<TImage>(kOutlineCrossTag + outlineBox)->Picture()));
}

INSTANTIATE_TEST_SUITE_P(Windows, CrossesAfterNew, testing::Values(kRedGreen48, kGreen96, kColour48), NameOf);

// ---- An open schedule dialog when the project is replaced

using OpenScheduleDialog = EditionWindow;

// Replaces what a spin box shows by `text`, typed.
void Type(QSpinBox* spin, const QString& text) {
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, text);
    ASSERT_EQ(spin->text().toInt(), text.toInt());
}

// What is typed into an open dialog after a save counts as a change: New and Open ask the save
// question about it; Yes saves it, No lets the opened project fill the dialog, Cancel keeps it.
TEST_P(OpenScheduleDialog, ItsEditsReachTheProjectBeforeNewOrOpenReplacesIt) {
    StartWithSign();
    WriteProject(InProgramFolder("b.plst"), [](ProjectModel& p) {
        p.BrightPeriods()[0].Hour = 5;
        p.OpenCloseTimes().Days[0].Times[0] = 4;
    });
    ClickTool("ToolButton5");
    ASSERT_TRUE(FindDialog<TFormbright>("Formbright")->isVisible());
    auto* hour = FindDialog<TFormbright>("Formbright")->findChild<QSpinBox*>(QStringLiteral("SpinEdit1"));
    ASSERT_NE(hour, nullptr);
    prompts.fileNames = {InProgramFolder("a.plst")};
    ClickTool("ToolButton3");
    ASSERT_FALSE(Document().IsModified());

    Type(hour, "7");
    prompts.answers = {Prompts::Answer::Yes};
    ClickTool("ToolButton1");
    EXPECT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(ReadProject(InProgramFolder("a.plst"))->BrightPeriods()[0].Hour, 7);
    EXPECT_EQ(Document().FileName(), InProgramFolder("NEW.PLST"));
    EXPECT_EQ(hour->value(), 7) << "New keeps the schedules";

    Type(hour, "9");
    prompts.answers = {Prompts::Answer::No};
    prompts.fileLists = {{InProgramFolder("b.plst")}};
    ClickTool("ToolButton2");
    EXPECT_EQ(prompts.questions.size(), 2u);
    EXPECT_EQ(Document().FileName(), InProgramFolder("b.plst"));
    EXPECT_EQ(Model().BrightPeriods()[0].Hour, 5);
    EXPECT_EQ(hour->value(), 5) << "the dialog shows the opened project";
    EXPECT_TRUE(FindDialog<TFormbright>("Formbright")->isVisible());
    EXPECT_FALSE(QFile::exists(InProgramFolder("NEW.PLST")));

    Type(hour, "11");
    prompts.answers = {Prompts::Answer::Cancel};
    ClickTool("ToolButton2");
    EXPECT_EQ(prompts.questions.size(), 3u);
    EXPECT_EQ(Document().FileName(), InProgramFolder("b.plst"));
    EXPECT_EQ(hour->value(), 11);
    EXPECT_EQ(Model().BrightPeriods()[0].Hour, 11);
    EXPECT_TRUE(Document().IsModified());

    // The open/close dialog, and the window's close, the same way.
    ClickTool("ToolButton7");
    auto* opens =
        FindDialog<TFormopenclosetime>("Formopenclosetime")->findChild<QSpinBox*>(QStringLiteral("SpinEdit1"));
    ASSERT_NE(opens, nullptr);
    ASSERT_EQ(FindDialog<TFormopenclosetime>("Formopenclosetime")->CurrentDay(), 0);
    EXPECT_EQ(opens->value(), 4);
    ClickTool("ToolButton3");
    ASSERT_FALSE(Document().IsModified());
    Type(opens, "6");
    prompts.answers = {Prompts::Answer::Cancel};
    Main().close();
    EXPECT_EQ(prompts.questions.size(), 4u);
    EXPECT_TRUE(Main().isVisible());
    prompts.answers = {Prompts::Answer::Yes};
    ClickTool("ToolButton1");
    EXPECT_EQ(prompts.questions.size(), 5u);
    EXPECT_EQ(ReadProject(InProgramFolder("b.plst"))->OpenCloseTimes().Days[0].Times[0], 6);
}

// An edit made in a schedule dialog after a Save reaches the project as a change, however the
// dialog ends: the first hour raised after a Save made while the dialog is open, then the dialog
// closed with Close, sent with Set, or left for another day and closed by its close box, makes
// File > Exit or the title bar's close ask, and Yes saves it. A dialog opened and closed without
// an edit after a Save changes nothing.
TEST_P(OpenScheduleDialog, AnEditAfterASaveIsAskedAboutOnExit) {
    const QString path = InProgramFolder("saved.plst");
    enum class End { Close, Set, OtherDayThenCloseBox };
    struct Case {
        const char* name;
        const char* opener;
        const char* dialog;
        End end;
        bool edit;
        bool titleBar;  // the title bar's close, else File > Exit
    };
    const Case cases[] = {
        {"brightness, Close", "ToolButton5", "Formbright", End::Close, true, false},
        {"brightness, Set", "ToolButton5", "Formbright", End::Set, true, true},
        {"opening hours, Close", "ToolButton7", "Formopenclosetime", End::Close, true, false},
        {"opening hours, Set", "ToolButton7", "Formopenclosetime", End::Set, true, true},
        {"opening hours, another day", "ToolButton7", "Formopenclosetime", End::OtherDayThenCloseBox, true, false},
        {"opening hours, no edit", "ToolButton7", "Formopenclosetime", End::Close, false, true},
        {"brightness, no edit", "ToolButton5", "Formbright", End::Set, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forms.reset();
        QFile::remove(path);
        StartWithSign();
        prompts.questions.clear();
        auto* dialog = FindDialog<QDialog>(c.dialog);
        const bool bright = QLatin1String(c.dialog) == QLatin1String("Formbright");
        const auto firstHour = [bright](ProjectModel& p) {
            return bright ? p.BrightPeriods()[0].Hour : int(p.OpenCloseTimes().Days[0].Times[0]);
        };
        ClickTool(c.opener);
        ASSERT_TRUE(dialog->isVisible());
        prompts.fileNames = {path};
        ClickTool("ToolButton3");
        ASSERT_EQ(Document().FileName(), path);
        ASSERT_FALSE(Document().IsModified());

        auto* hour = dialog->findChild<QSpinBox*>(QStringLiteral("SpinEdit1"));
        ASSERT_NE(hour, nullptr);
        const int saved = firstHour(Model());
        const int raised = (saved + 1) % 24;
        if (c.edit) Type(hour, QString::number(raised));
        switch (c.end) {
            case End::Close:
                Click(dialog->findChild<QWidget*>(QStringLiteral("DsFancyButton2")));
                break;
            case End::Set:
                Click(dialog->findChild<QWidget*>(QStringLiteral("DsFancyButton1")));
                break;
            case End::OtherDayThenCloseBox: {
                auto* day = dialog->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
                day->setCurrentIndex(1);
                emit day->activated(1);
                dialog->close();
                break;
            }
        }
        ASSERT_FALSE(dialog->isVisible());
        EXPECT_EQ(Document().IsModified(), c.edit);

        prompts.answers = {Prompts::Answer::Yes};
        if (c.titleBar)
            Main().close();
        else
            Trigger("Exit1");
        EXPECT_FALSE(Main().isVisible());
        EXPECT_EQ(prompts.questions.size(), c.edit ? 1u : 0u);
        EXPECT_EQ(firstHour(*ReadProject(path)), c.edit ? raised : saved);
        prompts.answers.clear();
    }
}

// What a dialog shows, a line each: its caption, and each label's, box's and button's text
// where it stands.
std::string Shown(QDialog* dialog) {
    QStringList shown = {dialog->windowTitle()};
    const auto at = [](const QWidget* w) {
        return QStringLiteral(" @%1,%2 %3").arg(w->x()).arg(w->y()).arg(w->width());
    };
    for (const QLabel* label : dialog->findChildren<QLabel*>()) shown << label->text() + at(label);
    for (const QAbstractButton* box : dialog->findChildren<QAbstractButton*>()) shown << box->text() + at(box);
    for (const TDsFancyButton* button : dialog->findChildren<TDsFancyButton*>()) shown << button->Caption();
    for (const QComboBox* box : dialog->findChildren<QComboBox*>())
        for (int i = 0; i < box->count(); ++i) shown << box->itemText(i);
    return shown.join(QLatin1Char('\n')).toStdString();
}

// A schedule dialog left open while the Language menu switches takes the new language at once,
// shown as a dialog opened in it shows it, and keeps what was typed in it.
TEST_P(OpenScheduleDialog, ItTakesTheLanguageTheMenuSwitchesTo) {
    {
        auto table = std::make_unique<LanguageTableRecord>();
        InitLanguageTable(*table);
        AddTranslations(*table, kFullWords);
        ASSERT_TRUE(SaveLanguageFile(InProgramFolder("MENU.LAG"), nullptr, *table));
    }
    StartWindow(Edition());
    Timer1Timer();
    for (const auto& [button, name] : {std::pair("ToolButton5", "Formbright"), {"ToolButton7", "Formopenclosetime"}}) {
        SCOPED_TRACE(name);
        auto* dialog = FindDialog<QDialog>(name);
        ClickTool(button);
        ASSERT_TRUE(dialog->isVisible());
        const std::string english = Shown(dialog);
        auto* minute = dialog->findChild<QSpinBox*>(QStringLiteral("SpinEdit2"));
        Type(minute, "17");

        Trigger("Greece1");
        ASSERT_TRUE(dialog->isVisible());
        const std::string switched = Shown(dialog);
        EXPECT_NE(switched, english);
        EXPECT_EQ(minute->value(), 17) << "what was typed stays";
        dialog->close();
        ClickTool(button);
        EXPECT_EQ(Shown(dialog), switched) << "as a dialog opened in Greek";

        Trigger("English1");
        EXPECT_EQ(Shown(dialog), english);
        dialog->close();
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, OpenScheduleDialog, testing::Values(kRedGreen48, kGreen96, kColour48), NameOf);

// ---- Where clicks land

using Clicks = EditionWindow;

// A click beside a row's caption, or on its thumbnail, selects that row: Up then moves its
// entry.
TEST_P(Clicks, AClickAnywhereOnAPlayListRowSelectsIt) {
    StartWithSign();
    for (const char* box : {"mycheckbox14", "mycheckbox15", "mycheckbox16"}) Click(Find<Tmycheckbox>(box));
    ASSERT_EQ(Model().PlayItems(), 3);
    auto* rows = Find<QWidget>("Panel4");
    auto* date = Main().Tagged<TDisptranbtn>(2);
    ASSERT_TRUE(date->isVisible());
    const QPoint beside(rows->width() - 4, date->geometry().center().y());
    ASSERT_FALSE(date->geometry().contains(beside)) << "the click is beside the caption";
    QTest::mouseClick(rows, Qt::LeftButton, {}, beside);
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_TRUE(date->Border());
    Click(Find<QWidget>("MTranBtn9"));
    EXPECT_EQ(Model().PlayCode(0), kDateCode);
    EXPECT_EQ(Model().PlayCode(1), kHourCode);

    Click(Main().Tagged<TdispCrossimage>(2 + 1));
    EXPECT_EQ(SelectedRow(), 2);
    Click(Find<QWidget>("MTranBtn9"));
    EXPECT_EQ(Model().PlayCode(1), kTemperatureCode);

    // Below the last entry nothing is selected.
    QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(rows->width() - 4, rows->height() - 4));
    EXPECT_EQ(SelectedRow(), 1) << "the moved entry's row stays selected";
}

// The first click on a text cell gives the editor placed over it the keys.
TEST_P(Clicks, TheFirstClickOnATextCellGivesItsEditorTheKeys) {
    StartWithSign();
    ActivateWindow();
    auto* grid = Find<QTableWidget>("StringGrid3");
    const struct {
        TextGridColumn kind;
        const char* editor;
    } cells[] = {
        {TextGridColumn::Text, "Edit1"},       {TextGridColumn::Font, "ComboBox1"},
        {TextGridColumn::Size, "ComboBox2"},   {TextGridColumn::Colour, "ComboBox14"},
        {TextGridColumn::Offset, "ComboBox3"}, {TextGridColumn::Speed, "MyspinEdit1"},
    };
    for (const auto& cell : cells) {
        const int column = TextColumn(cell.kind);
        if (column < 0) continue;  // the edition's grid has no such column
        SCOPED_TRACE(cell.editor);
        ClickCell(grid, column, 2);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), cell.editor);
    }
    ClickCell(grid, TextColumn(TextGridColumn::Text), 3);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Open"));
    EXPECT_EQ(Model().Texts()[2].Text.str(), "Open");
}

// The big preview's hint goes with it when New or Open stops it.
TEST_P(Clicks, TheBigPreviewsHintGoesWithItOnNewAndOpen) {
    StartWithSign();
    WriteGif("three.gif", 3);
    prompts.fileLists = {{AnimationFile("three.gif")}};
    Click(Find<QWidget>("Addbmp"));
    prompts.fileNames = {InProgramFolder("a.plst")};
    ClickTool("ToolButton3");
    auto* grid = Find<QTableWidget>("StringGrid1");
    auto* hint = Find<QLabel>("Label27");
    for (const char* command : {"ToolButton1", "ToolButton2"}) {
        SCOPED_TRACE(command);
        DoubleClickCell(grid, 1, 1);
        WaitForDecoding();
        ASSERT_EQ(Main().AnimationPreview().Animation(), 1);
        ASSERT_TRUE(hint->isVisible());
        prompts.answers = {Prompts::Answer::No};
        prompts.fileLists = {{InProgramFolder("a.plst")}};
        ClickTool(command);
        EXPECT_EQ(Main().AnimationPreview().Animation(), 0);
        EXPECT_FALSE(hint->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, Clicks, testing::Values(kRedGreen48, kGreen96, kColour48), NameOf);

// ---- Fonts

using Fonts = EditionWindow;

// The form's sizes in points become pixels at 96 dots per inch, so that the window looks the same
// on every screen; the schedule dialogs' controls are in the dialogs' 12-pixel Arial, their
// heading in 16 pixels.
TEST_P(Fonts, EveryControlHasItsFontInPixels) {
    StartWindow(Edition());
    Timer1Timer();
    EXPECT_EQ(Main().font().pixelSize(), 16);
    EXPECT_EQ(Main().font().family(), "Arial");
    // Menus are windows of their own, in the desktop's font.
    for (const QWidget* w : Main().findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->isWindow()) continue;
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_GT(w->font().pixelSize(), 0) << w->font().toString().toStdString();
    }
    // Controls the form gives 8 and 10 points of Arial, and a grid's heading in the grid's font.
    EXPECT_EQ(Find<QSpinBox>("SpinEdit1")->font().pixelSize(), 11);
    EXPECT_EQ(Find<QTableWidget>("StringGrid1")->font().pixelSize(), 13);
    EXPECT_EQ(Find<QTableWidget>("StringGrid1")->horizontalHeader()->font().pixelSize(), 13);
    for (const char* name : {"Formbright", "Formopenclosetime"}) {
        SCOPED_TRACE(name);
        const QWidget* dialog = nullptr;
        for (const QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String(name)) dialog = top;
        ASSERT_NE(dialog, nullptr);
        int controls = 0;
        for (const QWidget* w : dialog->findChildren<QWidget*>()) {
            if (w->objectName().isEmpty() || w->isWindow()) continue;
            SCOPED_TRACE(w->objectName().toStdString());
            const bool heading = dialog->objectName() == QLatin1String("Formbright") && w->objectName() == "Label9";
            EXPECT_EQ(w->font().family(), "Arial");
            EXPECT_EQ(w->font().pixelSize(), heading ? 16 : 12);
            ++controls;
        }
        EXPECT_GT(controls, 20);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, Fonts, testing::Values(kRedGreen48, kGreen96, kColour48), NameOf);

}  // namespace
}  // namespace glimora::test
