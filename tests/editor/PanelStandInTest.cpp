// Panels built on their own, over widgets made here, with a stand-in for the window: what a panel
// edits, and what it asks and tells its host, without any main window.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <memory>
#include <vector>

#include "controls/MyspinEdit.h"
#include "controls/Tranbtn.h"
#include "controls/controlEvents.h"
#include "controls/mycheckbox.h"
#include "editions/edition48.h"
#include "editor/panelHost.h"
#include "editor/receiverPanel.h"
#include "editor/textPanel.h"
#include "imaging/listUnit.h"
#include "project/playProjectModel.h"

namespace glimora::test {
namespace {

// Stands in for the window: a language of its own, and a record of what the panel told it.
class StandInHost final : public PanelHost {
public:
    CodePage RecordPage() const override { return CodePageOfLanguage(language); }
    int Language() const override { return language; }
    QString Text(PromptText) const override { return QStringLiteral("text"); }
    bool SignsBusy() override { return false; }
    Tgifinfo* FrameCache() override { return nullptr; }
    QString AnimationsFolder() const override { return QStringLiteral("/nowhere/"); }
    void Edited() override { ++edits; }
    void PlayListChanged(bool resized) override { changes.push_back(resized); }
    void ShowMessage(Prompts::Kind, const Notice& message) override { messages << message.Text(language); }
    // The stand-in has no frame cache: nothing is ever decoded.
    void DecodeAnimations(std::vector<SlotFile>, DecodingDone) override {}
    void CancelDecoding(int) override {}
    void AnimationDeleted(int) override {}

    int language = 0;
    int edits = 0;
    std::vector<bool> changes;  // each PlayListChanged, by its `resized`
    QStringList messages;
};

// The text items' widgets as the form lays them out, in a window of their own.
struct TextWidgets {
    TextWidgets() {
        grid = new QTableWidget(20, 8, &window);
        grid->setGeometry(0, 0, 760, 300);
        text = new QLineEdit(&window);
        font = new QComboBox(&window);
        font->addItems({"Verdana", "Tahoma", "Arial Narrow"});
        size = new QComboBox(&window);
        colour = new QComboBox(&window);
        offset = new QComboBox(&window);
        for (int k = -16; k <= 16; ++k) offset->addItem(QString::number(k));
        speed = new TMyspinEdit(&window);
        bold = new TMTranBtn(&window);
        italic = new TMTranBtn(&window);
        preview = new TMTranBtn(&window);
        for (auto& box : boxes) {
            box = new Tmycheckbox(&window);
            box->resize(16, 16);
        }
        window.resize(800, 400);
    }
    TextPanel::Widgets Widgets() {
        return {grid, text, font, size, colour, offset, speed, bold, italic, preview, boxes};
    }

    QWidget window;
    QTableWidget* grid;
    QLineEdit* text;
    QComboBox* font;
    QComboBox* size;
    QComboBox* colour;
    QComboBox* offset;
    TMyspinEdit* speed;
    TMTranBtn* bold;
    TMTranBtn* italic;
    TMTranBtn* preview;
    std::array<Tmycheckbox*, TextPanel::kBoxes> boxes{};
};

void ClickCell(QTableWidget* grid, int column, int row) {
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// A text typed in the host's language is stored in its code page; the play list and the
// modified state are the host's, told of every change and when a box changes the list.
TEST(TextPanelStandIn, EditsTheRecordsAndTellsItsHost) {
    PlayProjectModel project;
    project.SetAllDefaults();
    StandInHost host;
    host.language = 4;  // Greek
    TextWidgets w;
    TextPanel panel(w.Widgets(), project, kEdition48, host);
    panel.ApplyShape();
    panel.ShowTexts({"Select", "Texte", "Fonts", "Size", "Color", "Offset", "Speed", "Preview"},
                    {"RED", "GREEN", "YELLOW"});
    panel.Start();
    panel.ShowRecordTexts();
    w.window.show();

    ClickCell(w.grid, 1, 1);
    w.text->setFocus();
    for (QChar c : QString::fromUtf16(u"Γειά"))
        QTest::sendKeyEvent(QTest::Click, w.text, Qt::Key_unknown, QString(c), Qt::NoModifier);
    EXPECT_EQ(project.Texts()[0].Text.str(), "\xC3\xE5\xE9\xDC");
    EXPECT_EQ(w.grid->item(0, 1)->text(), QString::fromUtf16(u"Γειά"));
    EXPECT_EQ(host.edits, 4) << "a text is saved with the project, also outside the play list";
    EXPECT_TRUE(host.changes.empty());

    // Ticked, the text joins the play list: the host shows the list from its end.
    Click(w.boxes[0]);
    ASSERT_EQ(project.PlayCount(), 1);
    EXPECT_EQ(project.PlayCode(0), kFirstTextCode);
    EXPECT_EQ(host.changes, std::vector<bool>{true});
    EXPECT_EQ(host.edits, 5);

    // Edited while it plays, its entry starts again and the host shows the list again.
    project.PlayCounter(0) = 30;
    w.text->setFocus();
    QTest::keyClick(w.text, Qt::Key_End);
    QTest::keyClick(w.text, Qt::Key_Exclam);
    EXPECT_EQ(project.Texts()[0].Text.str(), "\xC3\xE5\xE9\xDC!");
    EXPECT_EQ(project.PlayCounter(0), 0);
    EXPECT_EQ(host.changes, (std::vector<bool>{true, false}));
    EXPECT_EQ(host.edits, 6);

    // The preview button asks for a preview; the panel does not know who shows it.
    const QSignalSpy previews(&panel, &TextPanel::PreviewRequested);
    Click(w.preview);
    EXPECT_EQ(previews.count(), 1);
    EXPECT_TRUE(host.messages.isEmpty());
}

// The receiver list over a grid of its own: results in column 2, text typed under the boxes
// dropped, the receivers' numbers in column 0.
TEST(ReceiverPanelStandIn, ResultsGoIntoColumnTwoAndTypedSendTextIsDropped) {
    PlayProjectModel project;
    project.SetAllDefaults();
    QWidget window;
    auto* grid = new QTableWidget(255, 3, &window);
    ReceiverPanel::Widgets widgets{grid, {}, new PortBox(&window)};
    for (auto& box : widgets.Boxes) box = new Tmycheckbox(&window);
    int edits = 0;
    ReceiverPanel panel(
        widgets, project, [&edits] { ++edits; }, [](int, const QString&) {});
    panel.ShowTexts(QStringLiteral("ID"), QStringLiteral("Send"), QStringLiteral("Receiver"));

    panel.ShowResult(3, "SUCCEED");
    panel.ShowResult(255, "ERROR");
    ASSERT_NE(grid->item(2, 2), nullptr);
    EXPECT_EQ(grid->item(2, 2)->text(), "SUCCEED");
    EXPECT_EQ(grid->item(254, 2)->text(), "ERROR");
    panel.ShowResult(3, QString());
    EXPECT_EQ(grid->item(2, 2)->text(), "");
    // Identifiers outside the grid are ignored.
    panel.ShowResult(0, "ERROR");
    panel.ShowResult(256, "ERROR");

    grid->setItem(4, 1, new QTableWidgetItem);
    grid->item(4, 1)->setText("typed");
    EXPECT_EQ(grid->item(4, 1)->text(), "");
    EXPECT_EQ(grid->item(4, 0)->text(), "5");
    EXPECT_EQ(edits, 0);
}

}  // namespace
}  // namespace glimora::test
