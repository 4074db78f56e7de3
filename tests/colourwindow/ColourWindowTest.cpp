// The full-colour program's main window, started as its program starts it: the built-in texts,
// the caption, the recent-projects file of its own, the parking arrows switched off, the
// control table and the editor reset of this edition, projects saved and opened through the menus.

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <map>
#include <thread>

#include "colourWindowFixture.h"
#include "controls/Disptranbtn.h"
#include "controls/DsFancyButton.h"
#include "controls/MyspinEdit.h"
#include "controls/dispCrossimage.h"
#include "controls/mycheckbox.h"
#include "editions/colour/editionRgb.h"
#include "editions/colour/linkRgb.h"
#include "editions/colour/playItemRgb.h"
#include "editions/colour/projectModelRgb.h"
#include "editions/colour/projectRgb.h"
#include "editor/LanguageUnit.h"
#include "editor/UnitPreview.h"
#include "editor/Unitbright.h"
#include "editor/Unitopenclosetime.h"
#include "editor/animationPanel.h"
#include "editor/decodeunit.h"
#include "editor/imageControl.h"
#include "editor/textPanel.h"
#include "fakesign/fakeSign.h"
#include "support/aviWriter.h"

namespace glimora::test {
namespace {

// Without a recent project, whether its file is missing or empty, the window starts on a fresh
// project; the red/green programs' list beside it is not read.
TEST_F(ColourWindow, StartsOnDefaultsWithoutARecentProject) {
    const QString other = InProgramFolder("other.plst");
    WriteRgbProject(other, [](PlayProjectRgb& p) { p.DisplaySettings.Texts[0].Text.assign("Other"); });
    NameRecent(InProgramFolder("CROSSFILE1.DAT"), other);
    for (const bool emptyList : {false, true}) {
        SCOPED_TRACE(emptyList ? "empty list" : "no list");
        QFile::remove(InProgramFolder("GRAYCROSSFILE.DAT"));
        if (emptyList) {
            QFile list(InProgramFolder("GRAYCROSSFILE.DAT"));
            ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        }
        StartRgb();
        TmainForm& w = Main();
        EXPECT_EQ(w.windowTitle(), "Glimora V10");
        EXPECT_TRUE(Document().FileName().isEmpty());
        EXPECT_FALSE(Document().IsModified());
        EXPECT_EQ(Rgb().DisplaySettings.Texts[0].Speed, 4) << "the defaults were set";
        EXPECT_TRUE(Rgb().DisplaySettings.Texts[0].Text.empty());
        for (const char* name : {"mycheckbox9", "mycheckbox10"}) {
            SCOPED_TRACE(name);
            auto* box = Find<Tmycheckbox>(name);
            EXPECT_FALSE(box->Checked());
            EXPECT_FALSE(box->isEnabled());
        }
        // The parking arrows are switched off: none of their editors shows.
        for (const char* name : {"mycheckbox9", "mycheckbox10", "SpinEdit5", "ComboBox6", "Label7", "Label9", "Label10",
                                 "Label11", "Edit2", "Edit3"})
            EXPECT_FALSE(Find<QWidget>(name)->isVisible()) << name;
        // No translation editor, no access-code dialog, no language file.
        EXPECT_EQ(FindDialog<TLanguageForm>("LanguageForm"), nullptr);
        EXPECT_EQ(FindDialog<TdecodeForm>("decodeForm"), nullptr);
        EXPECT_FALSE(Find<QAction>("Menu1Login")->isVisible());
        EXPECT_FALSE(Find<QMenu>("Menu1")->menuAction()->isVisible());
        // A resizable window, of its outer size where no frame is drawn.
        EXPECT_NE(w.minimumSize(), w.maximumSize());
        EXPECT_EQ(w.size(), QSize(1022, 731));
        EXPECT_TRUE(Timer1()->isActive());
        EXPECT_EQ(Timer1()->interval(), 1);
        forms.reset();
    }
}

// The clock starts 1 ms after start-up; the first tick re-arms it for 12 ms.
TEST_F(ColourWindow, FirstTickComesAfterOneMillisecondThenTwelve) {
    StartRgb();
    EXPECT_EQ(Timer1()->interval(), 1);
    WaitForFirstTick();
    EXPECT_EQ(Timer1()->interval(), 12);
}

TEST_F(ColourWindow, RecentProjectOpensOnTheFirstTick) {
    const QString project = InProgramFolder("shop.plst");
    WriteRgbProject(project, [](PlayProjectRgb& p) { p.DisplaySettings.Texts[0].Text.assign("Pharmacy"); });
    NameRecent(InProgramFolder("GRAYCROSSFILE.DAT"), project);
    StartRgb();
    TmainForm& w = Main();
    EXPECT_EQ(w.windowTitle(), "Glimora V10");
    EXPECT_TRUE(Rgb().DisplaySettings.Texts[0].Text.empty()) << "nothing is read before the tick";

    WaitForFirstTick();
    EXPECT_EQ(w.windowTitle(), "Glimora V10 - shop.plst");
    EXPECT_EQ(Rgb().DisplaySettings.Texts[0].Text.view(), "Pharmacy");
    EXPECT_EQ(Find<QLineEdit>("Edit1")->text(), "Pharmacy");
    EXPECT_EQ(Find<QAction>("filename0")->text(), "1." + project);
    EXPECT_FALSE(Document().IsModified());
}

// A project edited in the window, saved through Save as, changed again and reopened from the
// recent list without saving: the file holds the first edit, in the colour project's size.
TEST_F(ColourWindow, ProjectSavedAndReopenedThroughTheMenus) {
    StartRgb();
    TmainForm& w = Main();
    WaitForFirstTick();
    auto* edit = Find<QLineEdit>("Edit1");
    edit->setFocus();
    QTest::keyClicks(edit, "Sale");
    ASSERT_EQ(Rgb().DisplaySettings.Texts[0].Text.view(), "Sale");

    const QString path = InProgramFolder("kept.plst");
    prompts.fileNames = {path};
    Trigger("SavePlayPorjectAs1");
    EXPECT_EQ(prompts.dialogTitles, QStringList{"Save Play Project"});
    EXPECT_EQ(QFileInfo(path).size(), qint64(kProjectFileSizeRgb));
    EXPECT_EQ(w.windowTitle(), "Glimora V10 - kept.plst");
    EXPECT_FALSE(Document().IsModified());
    EXPECT_TRUE(QFileInfo::exists(InProgramFolder("GRAYCROSSFILE.DAT")));
    EXPECT_FALSE(QFileInfo::exists(InProgramFolder("CROSSFILE1.DAT")));

    QTest::keyClicks(edit, " off");
    Document().SetModified(true);
    prompts.answers = {Prompts::Answer::No};
    Trigger("filename0");
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.questions[0].caption, "Glimora");
    EXPECT_EQ(prompts.questions[0].text, "Do you want to save the changes before closing?");
    EXPECT_EQ(Rgb().DisplaySettings.Texts[0].Text.view(), "Sale");
    EXPECT_EQ(edit->text(), "Sale");
    EXPECT_FALSE(Document().IsModified());
}

// A session manager that records what the window asked of it.
class FakeSessionEnd final : public SessionEnd {
public:
    explicit FakeSessionEnd(bool interaction) : interaction_(interaction) {}
    bool AllowsInteraction() override { return interaction_; }
    void Cancel() override { cancelled = true; }
    bool cancelled = false;

private:
    bool interaction_;
};

// The desktop session ends with a modified project: the close question decides whether the
// session may go on ending; the clock keeps running only when it does not.
TEST_F(ColourWindow, SessionEndAsksTheCloseQuestion) {
    struct Case {
        const char* name;
        bool interaction;
        Prompts::Answer answer;
        size_t questions;
        bool cancelled;
    };
    const Case cases[] = {
        {"cancel", true, Prompts::Answer::Cancel, 1, true},
        {"no", true, Prompts::Answer::No, 1, false},
        {"no interaction allowed", false, Prompts::Answer::Cancel, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.questions.clear();
        StartRgb();
        TmainForm& w = Main();
        Document().SetModified(true);
        prompts.answers = {c.answer};
        FakeSessionEnd session(c.interaction);
        w.QueryEndSession(session);
        EXPECT_EQ(prompts.questions.size(), c.questions);
        EXPECT_EQ(session.cancelled, c.cancelled);
        EXPECT_EQ(Timer1()->isActive(), c.cancelled);
        if (c.questions > 0) EXPECT_EQ(prompts.questions[0].caption, "Glimora");
        forms.reset();
    }
}

// The save question and the save dialog speak the language; the box keeps the program's name.
TEST_F(ColourWindow, SaveQuestionInFrench) {
    StoreSetting(QStringLiteral("VKDlangu"), QStringLiteral("1"));
    StartRgb();
    TmainForm& w = Main();
    EXPECT_EQ(w.windowTitle(), "Glimora V10") << "the caption does not follow the language";
    Document().SetModified(true);
    prompts.answers = {Prompts::Answer::Yes};
    prompts.fileNames = {QString()};  // the save dialog is cancelled
    EXPECT_FALSE(w.close());
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.questions[0].caption, "Glimora");
    EXPECT_EQ(prompts.questions[0].text, "Enregistrer les modifications avant de fermer ?");
    EXPECT_EQ(prompts.dialogTitles, QStringList{"Enregistrer"});
    EXPECT_TRUE(w.isVisible());
}

// The program's own messages speak the window's language too: a file that is no colour project,
// refused in Russian, names its size and the colour project's.
TEST_F(ColourWindow, RefusedProjectIsExplainedInRussian) {
    StartRgb();
    WaitForFirstTick();
    Trigger("Russia1");
    const QString path = InProgramFolder("red-green.plst");
    WriteFileBytes(path, QByteArray(58752, '\0'));
    prompts.fileLists = {{path}};
    Trigger("OpenPlayPorject1");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              QString::fromUtf16(u"«") + path +
                  QString::fromUtf16(u"» не является файлом проекта: в нём 58752 байт, в файле проекта %1.")
                      .arg(kProjectFileSizeRgb));
}

// A video is held to the colour signs' upload limit, 80 000 frames of 100 ms, when the project
// opens: 300.1 s is taken whole, 8000.1 s is refused in Spanish, naming its length and the limit.
TEST_F(ColourWindow, VideosAreHeldToTheUploadLimitOfTheColourSigns) {
    StartRgb();
    Timer1()->stop();
    Trigger("Spanish1");
    // One picture each, shown for the whole length.
    for (const auto& [name, tenths] : {std::pair{"short.avi", 3001}, std::pair{"long.avi", 80001}}) {
        const AviSpec clip{kAviRaw, 10, 1, 4, 4, [](int) { return QImage(4, 4, QImage::Format_RGB32); }, tenths};
        ASSERT_EQ(WriteAvi(AnimationFile(name), clip), AviResult::Written) << name;
    }
    const QString path = InProgramFolder("videos.plst");
    WriteRgbProject(path, [](PlayProjectRgb& p) {
        p.AnimationList.Count = 2;
        p.PlayList.Count = 2;
        for (int k = 0; k < 2; ++k) {
            p.AnimationList.Records[k] = {};
            p.AnimationList.Records[k].FileName.assign(k == 0 ? "short.avi" : "long.avi");
            p.AnimationList.Records[k].Select = 1;
            p.PlayList.Items[k] = NewAnimationEntry(k, p.AnimationList.Records[k]);
        }
    });
    prompts.fileLists = {{path}};
    Trigger("OpenPlayPorject1");
    WaitForDecoding();
    EXPECT_EQ(Main().FrameCache()->FrameCount(0), 3001);
    EXPECT_EQ(Main().FrameCache()->FrameCount(1), 0);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              QString::fromUtf16(u"No se puede abrir el vídeo «") + AnimationFile("long.avi") +
                  QString::fromUtf16(u"»: Vídeo demasiado largo (8000,1 s son 80001 fotogramas; un envío contiene como "
                                     u"máximo 80000)"))
        << prompts.messages[0].text.toStdString();
}

// The Language menu: the built-in texts, the charsets of the window and the preview, the marks,
// the stored setting; the caption stays as it was.
TEST_F(ColourWindow, LanguageMenuAppliesTheBuiltInTexts) {
    StartRgb();
    TmainForm& w = Main();
    prompts.fileNames.push_back(InProgramFolder("named.plst"));
    Trigger("SavePlayPorjectAs1");
    ASSERT_EQ(w.windowTitle(), "Glimora V10 - named.plst");
    // The charset names the code page the window shows the records' 8-bit texts in.
    Rgb().DisplaySettings.Texts[0].Text.assign("\xC1");
    Document().NotifyRecordsChanged();
    const std::map<int, QString> shownAs = {
        {0, QString::fromUtf16(u"Á")}, {161, QString::fromUtf16(u"Α")}, {204, QString::fromUtf16(u"Б")}};
    struct Step {
        const char* item;
        int language;
        int charset;
        const char* fileMenu;
        const char* label25;
    };
    const Step steps[] = {
        {"Greece1", 4, 161, "\u0391\u03a1\u03a7\u0395\u0399\u039f", nullptr},
        {"French1", 1, 0, "Fichier", "Liste de lecture"},
        {"Russia1", 5, 204, "\u0424\u0430\u0439\u043b", "\u041f\u043b\u044d\u0439\u043b\u0438\u0441\u0442"},
        {"English1", 0, 0, "File", "Play List"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.item);
        Trigger(s.item);
        EXPECT_EQ(Language(), s.language);
        EXPECT_EQ(Find<QTableWidget>("StringGrid3")->item(0, 1)->text(), shownAs.at(s.charset));
        EXPECT_EQ(FindDialog<TFormPreview>("FormPreview")->Charset, s.charset);
        EXPECT_EQ(Find<QMenu>("File1")->title(), QString::fromUtf8(s.fileMenu));
        if (s.label25) EXPECT_EQ(Find<QLabel>("Label25")->text(), QString::fromUtf8(s.label25));
        EXPECT_TRUE(Find<QAction>(s.item)->isChecked());
        EXPECT_EQ(StoredSetting(QStringLiteral("VKDlangu")), s.language);
        EXPECT_EQ(w.windowTitle(), "Glimora V10 - named.plst");
        // The colour boxes name the LED colours alike in every language.
        auto* colours = Find<QComboBox>("ComboBox14");
        ASSERT_EQ(colours->count(), 7);
        EXPECT_EQ(colours->itemText(3), "BLUE");
    }
}

// The play list's rows name the clock and text items from the message texts: "Text 1" with a
// blank before the number.
TEST_F(ColourWindow, PlayListRowsNameTheItemsInTheLanguage) {
    StartRgb();
    Timer1()->stop();
    TmainForm& w = Main();
    Click(w.Tagged<Tmycheckbox>(41));          // text 1
    Click(Find<Tmycheckbox>("mycheckbox14"));  // the hour
    ASSERT_EQ(Rgb().PlayList.Count, 2);
    EXPECT_EQ(RowCaption(1), "Text 1");
    EXPECT_EQ(RowCaption(2), "Hour");
    Trigger("French1");
    EXPECT_EQ(RowCaption(1), "Texte 1");
    EXPECT_EQ(RowCaption(2), "Heure");
}

// New resets the text colour to GREEN and leaves the cross colour alone.
TEST_F(ColourWindow, NewResetsTheTextColourToGreen) {
    StartRgb();
    Timer1()->stop();
    TmainForm& w = Main();
    Choose(Find<QComboBox>("ComboBox14"), 3);
    Choose(Find<QComboBox>("ComboBox13"), 2);
    Document().SetModified(false);
    Trigger("NewPlayPorject1");
    EXPECT_EQ(Find<QComboBox>("ComboBox14")->currentIndex(), 1);
    EXPECT_EQ(Find<QComboBox>("ComboBox14")->currentText(), "GREEN");
    EXPECT_EQ(Find<QComboBox>("ComboBox13")->currentIndex(), 2);
    EXPECT_EQ(w.windowTitle(), "Glimora V10 - NEW.PLST");
}

// Opening a project refreshes its clock entries from their records; they really changed, so the
// window is modified and closing it asks first.
TEST_F(ColourWindow, OpeningCopiesTheClockSettingsIntoTheirEntries) {
    const QString project = InProgramFolder("clock.plst");
    WriteRgbProject(project, [](PlayProjectRgb& p) {
        p.DisplaySettings.Clock[kClockHour].Seconds = 4;
        p.DisplaySettings.Clock[kClockTemperature].Extra = -3;
        p.PlayList.Count = 2;
        p.PlayList.Items[0] = NewClockEntry(kHourCode, p.DisplaySettings.Clock[kClockHour]);
        p.PlayList.Items[0].Speed = 7;
        p.PlayList.Items[1] = NewClockEntry(kTemperatureCode, p.DisplaySettings.Clock[kClockTemperature]);
        p.PlayList.Items[1].Loop = 5;
    });
    NameRecent(InProgramFolder("GRAYCROSSFILE.DAT"), project);
    StartRgb();
    TmainForm& w = Main();
    WaitForFirstTick();
    ASSERT_EQ(Rgb().PlayList.Count, 2);
    EXPECT_EQ(Rgb().PlayList.Items[0].Speed, 4);
    EXPECT_EQ(Rgb().PlayList.Items[1].Loop, -3);
    EXPECT_TRUE(Find<Tmycheckbox>("mycheckbox14")->Checked());
    EXPECT_TRUE(Find<Tmycheckbox>("mycheckbox16")->Checked());
    EXPECT_TRUE(Document().IsModified());

    Timer1()->stop();
    prompts.answers = {Prompts::Answer::Cancel};
    EXPECT_FALSE(w.close());
    EXPECT_EQ(prompts.questions.size(), 1u);

    // A later edit of the seconds goes into the entry too.
    Find<QSpinBox>("SpinEdit2")->setValue(9);
    EXPECT_EQ(Rgb().PlayList.Items[0].Speed, 9);
}

// A new entry carries its source's settings; a text entry follows every later edit of its text
// and restarts.
TEST_F(ColourWindow, NewEntriesCarryTheirSourcesSettings) {
    StartRgb();
    TmainForm& w = Main();
    Timer1()->stop();
    PlayProjectRgb& p = Rgb();
    p.DisplaySettings.Clock[kClockHour].Seconds = 5;
    p.DisplaySettings.Clock[kClockDate].Seconds = 3;
    Click(Find<Tmycheckbox>("mycheckbox15"));
    ASSERT_EQ(p.PlayList.Count, 1);
    EXPECT_EQ(p.PlayList.Items[0].Code, kDateCode);
    EXPECT_EQ(p.PlayList.Items[0].Speed, 3);

    TextRecord& text = p.DisplaySettings.Texts[0];
    text.FontIndex = 1;
    text.SizeIndex = 2;
    text.StyleBits = 1;
    text.ColourIndex = 3;
    text.OffsetIndex = 5;
    text.Speed = 2;
    text.Text.assign("Open");
    // The text's line taken again, as the user clicks it: its editors load the record.
    ClickCell(Find<QTableWidget>("StringGrid3"), 2, 1);
    ClickCell(Find<QTableWidget>("StringGrid3"), 1, 1);
    Click(w.Tagged<Tmycheckbox>(41));
    ASSERT_EQ(p.PlayList.Count, 2);
    const PlayItemRgb& entry = p.PlayList.Items[1];
    EXPECT_EQ(entry.Code, kFirstTextCode);
    EXPECT_EQ(std::vector<int32_t>({entry.FontIndex, entry.SizeIndex, entry.StyleBits, entry.ColourIndex,
                                    entry.OffsetIndex, entry.Speed}),
              std::vector<int32_t>({1, 2, 1, 3, 5, 2}));
    EXPECT_EQ(entry.Text.view(), "Open");

    p.PlayList.Items[1].Counter = 17;
    auto* edit = Find<QLineEdit>("Edit1");
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, " now");
    EXPECT_EQ(entry.Text.view(), "Open now");
    EXPECT_EQ(entry.Counter, 0);
    EXPECT_TRUE(Document().IsModified());
    EXPECT_EQ(p.PlayList.Items[0].Speed, 3) << "the other entries keep theirs";
}

// An animation in the play list whose speed is edited on its grid line passes it to its entries.
TEST_F(ColourWindow, AnimationEditsReachItsEntries) {
    StartRgb();
    Timer1()->stop();
    PlayProjectRgb& p = Rgb();
    p.AnimationList.Count = 2;
    for (int k = 0; k < 2; ++k) {
        p.AnimationList.Records[k] = {};
        p.AnimationList.Records[k].FileName.assign(k == 0 ? "a.gif" : "b.gif");
        p.AnimationList.Records[k].Loop = 1;
        p.AnimationList.Records[k].Speed = 4;
        p.AnimationList.Records[k].Select = 1;
    }
    p.PlayList.Count = 2;
    p.PlayList.Items[0] = NewAnimationEntry(0, p.AnimationList.Records[0]);
    p.PlayList.Items[1] = NewAnimationEntry(1, p.AnimationList.Records[1]);
    Document().NotifyRecordsChanged();
    ClickCell(Find<QTableWidget>("StringGrid1"), 3, 2);
    ASSERT_EQ(Find<QTableWidget>("StringGrid1")->currentRow() + 1, 2);
    Document().SetModified(false);
    Choose(Find<QComboBox>("ComboBox5"), 6);
    EXPECT_EQ(p.AnimationList.Records[1].Speed, 7);
    EXPECT_EQ(p.PlayList.Items[1].Speed, 7);
    EXPECT_EQ(p.PlayList.Items[0].Speed, 4);
    EXPECT_TRUE(Document().IsModified());
}

// The colour defaults name the last screen font; the text grid brings every record to the first.
TEST_F(ColourWindow, FreshTextGridShowsTheFirstFont) {
    StartRgb();
    auto* grid = Find<QTableWidget>("StringGrid3");
    for (int k = 0; k < kTextItems; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Rgb().DisplaySettings.Texts[k].FontIndex, 0);
        ASSERT_NE(grid->item(k, 2), nullptr);
        EXPECT_EQ(grid->item(k, 2)->text(), "Verdana");
    }
}

// The schedule dialogs' Set speaks the colour signs: their own commands and payloads, 13 bytes of
// brightness and 60 of opening hours with the correction as a signed byte.
TEST_F(ColourWindow, ScheduleSetSendsTheColourPayloads) {
    fakesign::Options options(fakesign::Edition::Colour48);
    options.Receivers = {1};
    fakesign::FakeSign sign(options);
    ASSERT_TRUE(sign.IsValid());
    qputenv("GLIMORA_SERIAL_PORTS", QByteArray::fromStdString(sign.SlavePath()));
    StartRgb();
    Timer1Timer();
    Rgb().ReceiverTable.Receivers[1].Send = 1;
    Rgb().BrightList.Periods[1] = {7, 30, 6};
    Find<TMyspinEdit>("MyspinEdit4")->SetValue(-3);

    Find<QToolButton>("ToolButton5")->click();
    ASSERT_TRUE(FindDialog<TFormbright>("Formbright")->isVisible());
    Click(FindDialog<TFormbright>("Formbright")->findChild<TDsFancyButton*>(QStringLiteral("DsFancyButton1")));
    Find<QToolButton>("ToolButton7")->click();
    ASSERT_TRUE(FindDialog<TFormopenclosetime>("Formopenclosetime")->isVisible());
    Click(FindDialog<TFormopenclosetime>("Formopenclosetime")
              ->findChild<TDsFancyButton*>(QStringLiteral("DsFancyButton1")));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    std::map<int, std::vector<uint8_t>> sent;
    for (const fakesign::Frame& f : sign.DistinctFrames()) sent[f.Command] = f.Payload;
    const auto bright = BrightnessPayloadRgb(Rgb().BrightList);
    const auto hours = OpenClosePayloadRgb(Rgb().OpenCloseTimes, -3);
    EXPECT_EQ(sent[kLinkRgb.BrightnessCommand], std::vector<uint8_t>(bright.begin(), bright.end()));
    EXPECT_EQ(sent[kLinkRgb.OpenCloseCommand], std::vector<uint8_t>(hours.begin(), hours.end()));
    EXPECT_EQ(sent[kLinkRgb.OpenCloseCommand].at(3), 0xFD);
    qunsetenv("GLIMORA_SERIAL_PORTS");
}

}  // namespace
}  // namespace glimora::test
