/*
 * Checks that every edit the window offers marks the project modified and survives a save.
 * EveryField builds, for one edition, a list of named edits, each pairing a lambda that drives the
 * window as a user would with a lambda that checks the reopened project; fields that only some
 * editions show are appended when the edition's traits say so. ExpectEditsAskedAndKept runs each
 * edit on a fresh copy of one saved start project: it reopens the window through the recent-files
 * list, makes the edit, answers Yes to the question File > Exit asks, then reopens and runs the
 * check. Values an edit picks are kept under the edit's name in chosen_, so the check can compare
 * against them after the restart.
 */
#pragma once
// Every edit of the project is one the save question asks about: a table of each editable field
// of each panel and schedule dialog, as the edition's window shows them, each changed as the user
// changes it; File > Exit then asks, and what Yes saves is there when the project is opened again.

#include <QAction>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "controls/MyspinEdit.h"
#include "controls/mycheckbox.h"
#include "editor/Unitbright.h"
#include "editor/Unitopenclosetime.h"
#include "panelFixture.h"

namespace glimora::test {

// Builds on PanelFixture, which supplies the window, the prompts record, the file helpers and the
// click helpers used below.
class ProjectEditsFixture : public PanelFixture {
protected:
    // An edit of the project made through the window, and what the project opened again holds
    // after it.
    struct FieldEdit {
        // Shown by SCOPED_TRACE, so a failing check names the edit it belongs to; it is also the
        // key under which the edit's chosen value is stored.
        std::string name;
        // Runs on the freshly opened window; any value it picks must be recorded through StepUp or
        // ChooseAnother so the check can read it back.
        std::function<void()> edit;
        // Receives the model of the window started again on the saved file, not the one the edit
        // ran in.
        std::function<void(ProjectModel& reopened)> check;
    };

    // Each edit on a project of its own, made from the same start: two animations not played,
    // the first two texts in the play list. The window opens the project unmodified, the edit
    // is made, File > Exit asks the save question, Yes saves and closes, and the window started
    // again on the project passes the check.
    void ExpectEditsAskedAndKept(const EditionTraits& edition) {
        // The GIFs are written before the window starts, so both the animations added now and the
        // later "animation added" edit (c.gif) find their files.
        for (const char* name : {"a.gif", "b.gif", "c.gif", "arrow-right.gif", "arrow-left.gif"})
            WriteGif(QString::fromLatin1(name), 2);
        const QString path = InProgramFolder("edited.plst");
        StartWindow(edition);
        ASSERT_TRUE(Model().AddAnimation("a.gif"));
        ASSERT_TRUE(Model().AddAnimation("b.gif"));
        // Texts 0 and 1 are selected and put in the play list in that order; the third text stays
        // out, which the text edits and "text ticked" rely on.
        for (int k = 0; k < 2; ++k) {
            Model().Texts()[size_t(k)].Select = 1;
            Model().AppendPlayItem(kFirstTextCode + k);
        }
        // The start project is saved once; every edit begins from a copy of it, so no edit sees
        // another's change.
        const QString start = InProgramFolder("start.plst");
        Notice error;
        ASSERT_TRUE(Model().Save(start, &error)) << error.Text().toStdString();

        for (const FieldEdit& e : EveryField(edition)) {
            SCOPED_TRACE(e.name);
            // QFile::copy does not overwrite an existing file, so the previous edit's saved
            // project has to go first.
            QFile::remove(path);
            ASSERT_TRUE(QFile::copy(start, path));
            OpenOnRecentProject(edition, path);
            ASSERT_EQ(Document().FileName(), path);
            // The project must open unmodified, or the save question at exit would prove nothing
            // about the edit.
            ASSERT_FALSE(Document().IsModified()) << "opened modified";
            prompts.questions.clear();
            prompts.messages.clear();
            e.edit();
            // gtest evaluates the streamed message only when the expectation fails, so messages[0]
            // is read only when a message exists.
            EXPECT_TRUE(prompts.messages.empty()) << prompts.messages[0].text.toStdString();
            // The answer is queued before Exit is triggered because the question is asked while
            // trigger() runs.
            prompts.answers = {Prompts::Answer::Yes};
            Find<QAction>("Exit1")->trigger();
            // Exactly one question is expected: the save question that the edit caused.
            EXPECT_EQ(prompts.questions.size(), 1u) << "File > Exit asked nothing";
            prompts.answers.clear();
            // After Yes the project is saved and the window closed; the reopen below then reads
            // what was written to `path`.
            EXPECT_FALSE(Main().isVisible());
            OpenOnRecentProject(edition, path);
            e.check(Model());
        }
    }

private:
    // The window of `edition` opened on the project `path` (named first in the recent list), with
    // the clock stopped and its animations decoded.
    void OpenOnRecentProject(const EditionTraits& edition, const QString& path) {
        // Clears `forms` before the window starts again, so each run begins fresh.
        forms.reset();
        // Value-initialized so every other entry is empty and only `path` is listed first; Start
        // then opens that project.
        RecentFilesRecord recent{};
        recent.Entries[0].assign(path.toStdString());
        ASSERT_TRUE(SaveRecentFiles(InProgramFolder(QString::fromLatin1(edition.Files.RecentFiles)), nullptr, recent));
        Start(edition);
        // Runs one tick of the clock by hand, then stops it so later ticks do not change the
        // window while the edit runs.
        Timer1Timer();
        Timer1()->stop();
        WaitForDecoding();
    }

    // Returns the grid position of the first column of `kind` in the edition's text grid, or -1
    // when the edition has no such column; EveryField uses -1 to skip the colour edit.
    static int TextColumn(const EditionTraits& edition, TextGridColumn kind) {
        const auto columns = edition.Panel.TextGrid;
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c].Kind == kind) return int(c);
        return -1;
    }
    // True when any column of the edition's animation grid is the grey one, which decides whether
    // the "grey frames" edit runs.
    static bool HasGrayColumn(const EditionTraits& edition) {
        for (const AnimationGridColumnShape& column : edition.Panel.AnimationGrid.Columns)
            if (column.Kind == AnimationGridColumn::Gray) return true;
        return false;
    }

    // Another item of a combo box than the one it shows, chosen as the user chooses it.
    void ChooseAnother(const std::string& edit, const char* name) {
        auto* box = Find<QComboBox>(name);
        // Picks the next item, wrapping to the first: with 3 items showing index 2, (2 + 1) % 3
        // chooses 0. The index is stored before the click so the check can compare it.
        chosen_[edit] = (box->currentIndex() + 1) % box->count();
        Choose(box, chosen_[edit]);
    }
    // One step up of a spin box: the Qt one with its arrow key, the owner-drawn one by its button.
    void StepUp(const std::string& edit, QWidget* spin) {
        // The expected value is one above the current value, read before the step, so a spin box
        // starting at 4 records 5.
        if (auto* own = qobject_cast<TMyspinEdit*>(spin)) {
            chosen_[edit] = own->GetValue() + 1;
            Click(own->Button1());
        } else {
            chosen_[edit] = qobject_cast<QSpinBox*>(spin)->value() + 1;
            spin->setFocus();
            QTest::keyClick(spin, Qt::Key_Up);
        }
    }
    // What an edit chose.
    int Was(const std::string& edit) const { return chosen_.at(edit); }
    // Named StringGrid1 in the window; the edits click its cells to pick an animation before
    // changing it.
    QTableWidget* AnimationGrid() { return Find<QTableWidget>("StringGrid1"); }
    // A cell on line 3 of the text grid, whose text is not in the play list.
    void TextCell(TextGridColumn kind) { ClickCell(Find<QTableWidget>("StringGrid3"), TextColumn(*edition_, kind), 3); }
    static TextRecord& Text3(ProjectModel& p) { return p.Texts()[2]; }

    // Stored so TextCell, called later from inside the edit lambdas, knows which edition's column
    // layout to use.
    std::vector<FieldEdit> EveryField(const EditionTraits& edition) {
        edition_ = &edition;
        std::vector<FieldEdit> edits = {
            {"animation loops",
             [this] {
                 // Selects the first animation's loop cell so the spin box below edits that
                 // animation.
                 ClickCell(AnimationGrid(), 2, 1);
                 StepUp("animation loops", Find<QWidget>("SpinEdit1"));
             },
             [this](ProjectModel& p) { EXPECT_EQ(p.Animation(0).Loop, Was("animation loops")); }},
            {"animation speed",
             [this] {
                 ClickCell(AnimationGrid(), 3, 2);
                 // The check expects the saved speed to be one above the chosen index, so choosing
                 // index 0 stores speed 1.
                 ChooseAnother("animation speed", "ComboBox5");
             },
             [this](ProjectModel& p) { EXPECT_EQ(p.Animation(1).Speed, Was("animation speed") + 1); }},
            {"animation ticked", [this] { Click(Main().Tagged<Tmycheckbox>(2)); },
             [](ProjectModel& p) {
                 EXPECT_EQ(p.Animation(1).Select, 1);
                 // The check expects FindPlayItem(1) to give 2, the slot after the two texts
                 // already in the play list.
                 EXPECT_EQ(p.FindPlayItem(1), 2);
             }},
            {"animation added",
             [this] {
                 prompts.fileLists.push_back({AnimationFile(QStringLiteral("c.gif"))});
                 Click(Find<QWidget>("Addbmp"));
             },
             [](ProjectModel& p) {
                 ASSERT_EQ(p.AnimationCount(), 3);
                 EXPECT_EQ(p.Animation(2).FileName.str(), "c.gif");
             }},
            {"animation deleted",
             [this] {
                 ClickCell(AnimationGrid(), 1, 1);
                 Click(Find<QWidget>("Deletebmp"));
             },
             [](ProjectModel& p) {
                 ASSERT_EQ(p.AnimationCount(), 1);
                 EXPECT_EQ(p.Animation(0).FileName.str(), "b.gif");
             }},
            {"play-list order",
             [this] {
                 // Works on the two play-list entries; the check expects their codes to come back
                 // swapped.
                 Click(Main().Tagged<TDisptranbtn>(1));
                 Click(Find<QWidget>("MTranBtn10"));
             },
             [](ProjectModel& p) {
                 EXPECT_EQ(p.PlayCode(0), kFirstTextCode + 1);
                 EXPECT_EQ(p.PlayCode(1), kFirstTextCode);
             }},
            {"hour's seconds", [this] { StepUp("hour's seconds", Find<QWidget>("SpinEdit2")); },
             [this](ProjectModel& p) { EXPECT_EQ(p.ClockSeconds(kClockHour), Was("hour's seconds")); }},
            {"date's seconds", [this] { StepUp("date's seconds", Find<QWidget>("SpinEdit3")); },
             [this](ProjectModel& p) { EXPECT_EQ(p.ClockSeconds(kClockDate), Was("date's seconds")); }},
            {"temperature's seconds", [this] { StepUp("temperature's seconds", Find<QWidget>("SpinEdit4")); },
             [this](ProjectModel& p) { EXPECT_EQ(p.ClockSeconds(kClockTemperature), Was("temperature's seconds")); }},
            {"temperature's correction", [this] { StepUp("temperature's correction", Find<QWidget>("MyspinEdit4")); },
             [this](ProjectModel& p) { EXPECT_EQ(p.ClockExtra(kClockTemperature), Was("temperature's correction")); }},
            {"hour ticked", [this] { Click(Find<QWidget>("mycheckbox14")); },
             [](ProjectModel& p) { EXPECT_GE(p.FindPlayItem(kHourCode), 0); }},
            {"crosses shown", [this] { ChooseAnother("crosses shown", "ComboBox4"); },
             [this](ProjectModel& p) { EXPECT_EQ(p.ShowCrosses(), Was("crosses shown")); }},
            {"text typed",
             [this] {
                 TextCell(TextGridColumn::Text);
                 auto* edit = Find<QLineEdit>("Edit1");
                 edit->setFocus();
                 QTest::keyClicks(edit, "Hi");
             },
             [](ProjectModel& p) { EXPECT_EQ(Text3(p).Text.str(), "Hi"); }},
            {"text font",
             [this] {
                 TextCell(TextGridColumn::Font);
                 ChooseAnother("text font", "ComboBox1");
             },
             [this](ProjectModel& p) { EXPECT_EQ(Text3(p).FontIndex, Was("text font")); }},
            {"text size",
             [this] {
                 TextCell(TextGridColumn::Size);
                 ChooseAnother("text size", "ComboBox2");
             },
             [this](ProjectModel& p) { EXPECT_EQ(Text3(p).SizeIndex, Was("text size")); }},
            {"text offset",
             [this] {
                 TextCell(TextGridColumn::Offset);
                 ChooseAnother("text offset", "ComboBox3");
             },
             [this](ProjectModel& p) { EXPECT_EQ(Text3(p).OffsetIndex, Was("text offset")); }},
            {"text speed",
             [this] {
                 TextCell(TextGridColumn::Speed);
                 StepUp("text speed", Find<QWidget>("MyspinEdit1"));
             },
             [this](ProjectModel& p) { EXPECT_EQ(Text3(p).Speed, Was("text speed")); }},
            {"text bold",
             [this] {
                 // Bold and italic are separate edits from the same start, so each check sees one
                 // style bit alone: 1 for bold, 2 for italic.
                 TextCell(TextGridColumn::Text);
                 Click(Find<QWidget>("MTranBtn1"));
             },
             [](ProjectModel& p) { EXPECT_EQ(Text3(p).StyleBits, 1); }},
            {"text italic",
             [this] {
                 TextCell(TextGridColumn::Text);
                 Click(Find<QWidget>("MTranBtn2"));
             },
             [](ProjectModel& p) { EXPECT_EQ(Text3(p).StyleBits, 2); }},
            {"text ticked", [this] { Click(Main().Tagged<Tmycheckbox>(43)); },
             [](ProjectModel& p) {
                 EXPECT_EQ(Text3(p).Select, 1);
                 EXPECT_GE(p.FindPlayItem(kFirstTextCode + 2), 0);
             }},
            {"receiver ticked", [this] { Click(Find<QWidget>("mycheckbox19")); },
             [](ProjectModel& p) { EXPECT_EQ(p.Receivers().Receivers[1].Send, 1); }},
            {"brightness schedule",
             [this] {
                 Find<QToolButton>("ToolButton5")->click();
                 // The dialog's spin box is looked up inside the dialog, because the main window
                 // has its own SpinEdit1; DsFancyButton2 then closes the dialog with the value.
                 auto* dialog = FindDialog<TFormbright>("Formbright");
                 StepUp("brightness schedule", dialog->findChild<QWidget*>(QStringLiteral("SpinEdit1")));
                 Click(dialog->findChild<QWidget*>(QStringLiteral("DsFancyButton2")));
             },
             [this](ProjectModel& p) { EXPECT_EQ(p.BrightPeriods()[0].Hour, Was("brightness schedule")); }},
            {"open/close schedule",
             [this] {
                 Find<QToolButton>("ToolButton7")->click();
                 auto* dialog = FindDialog<TFormopenclosetime>("Formopenclosetime");
                 StepUp("open/close schedule", dialog->findChild<QWidget*>(QStringLiteral("SpinEdit1")));
                 Click(dialog->findChild<QWidget*>(QStringLiteral("DsFancyButton2")));
             },
             [this](ProjectModel& p) { EXPECT_EQ(p.OpenCloseTimes().Days[0].Times[0], Was("open/close schedule")); }},
        };
        // What only some editions' windows show.
        if (edition.Window.ParkingArrows) {
            // Appended only when the edition's window shows the parking arrows, so editions
            // without them never look for SpinEdit5 or ComboBox6.
            const std::vector<FieldEdit> arrows = {
                {"parking arrows' loops", [this] { StepUp("parking arrows' loops", Find<QWidget>("SpinEdit5")); },
                 [this](ProjectModel& p) { EXPECT_EQ(p.Parking().Record.Loop, Was("parking arrows' loops")); }},
                {"parking arrows' speed", [this] { ChooseAnother("parking arrows' speed", "ComboBox6"); },
                 [this](ProjectModel& p) { EXPECT_EQ(p.Parking().Record.Speed, Was("parking arrows' speed") + 1); }},
                {"parking arrows ticked", [this] { Click(Find<QWidget>("mycheckbox10")); },
                 [](ProjectModel& p) {
                     EXPECT_GE(p.FindPlayItem(kParkingCode), 0);
                     EXPECT_EQ(p.Parking().Direction, 1);
                 }},
            };
            edits.insert(edits.end(), arrows.begin(), arrows.end());
        }
        if (HasGrayColumn(edition))
            edits.push_back({"grey frames", [this] { Click(Main().Tagged<Tmycheckbox>(51)); },
                             [](ProjectModel& p) { EXPECT_EQ(*p.Animation(0).Gray, 1); }});
        // The two colours share one byte: filled in the low nibble, outline in the high one. With
        // filled 3 and outline 5 the byte is 0x53, and 0x53 & 0x0F gives 3 while 0x53 >> 4 gives
        // 5.
        if (edition.Panel.CrossColourBoxes) {
            edits.push_back(
                {"filled crosses' colour", [this] { ChooseAnother("filled crosses' colour", "ComboBox13"); },
                 [this](ProjectModel& p) { EXPECT_EQ(p.CrossColours() & 0x0F, Was("filled crosses' colour")); }});
            edits.push_back(
                {"outline crosses' colour", [this] { ChooseAnother("outline crosses' colour", "ComboBox7"); },
                 [this](ProjectModel& p) { EXPECT_EQ(p.CrossColours() >> 4, Was("outline crosses' colour")); }});
        }
        // Only editions whose text grid has a colour column offer the text colour box.
        if (TextColumn(edition, TextGridColumn::Colour) >= 0)
            edits.push_back({"text colour",
                             [this] {
                                 TextCell(TextGridColumn::Colour);
                                 ChooseAnother("text colour", "ComboBox14");
                             },
                             [this](ProjectModel& p) { EXPECT_EQ(Text3(p).ColourIndex, Was("text colour")); }});
        return edits;
    }

    // Set by EveryField and read by TextCell; the pointed-to traits must outlive the run of the
    // edits.
    const EditionTraits* edition_ = nullptr;
    // Maps an edit's name to the value it chose; Was uses at(), so reading a name that was never
    // recorded throws std::out_of_range.
    std::map<std::string, int> chosen_;
};

}  // namespace glimora::test
