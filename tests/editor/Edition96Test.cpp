// The green 96 × 96 program as its user meets it: the project file it shares with the 48 × 48
// program, its five-row play list and seven-column text grid, and its uploads as a 96 × 96 sign
// hears them.

#include "controls/Disptranbtn.h"
#include "controls/dispCrossimage.h"
#include "controls/mycheckbox.h"
#include "editions/edition96.h"
#include "editor/UnitPreview.h"
#include "editor/languageTable.h"
#include "editor/mainPanels.h"
#include "editor/playListPanel.h"
#include "fakesign/fakeSign.h"
#include "imaging/readCrossimage.h"
#include "panelFixture.h"
#include "support/displayPictures.h"

#include <QAction>
#include <QHeaderView>
#include <QToolButton>

#include <chrono>
#include <thread>

namespace glimora::test {
namespace {

using fakesign::FakeSign;
using panels::CellText;
using Bytes = std::vector<uint8_t>;

// Both the 48 × 48 and the 96 × 96 program must read and write a project file of exactly this many
// bytes.
constexpr qsizetype kProjectBytes = 58752;
// The byte offset of a field within text record k is the record's start plus the field's offset;
// field 12 is the SizeIndex, as the check at 54008 for record 0 shows.
constexpr qsizetype TextFieldAt(int k, size_t field) { return TextAt(k) + qsizetype(field); }

// Row buttons are tagged from 1, so row r is the button with tag r + 1.
TDisptranbtn* RowButton(TmainForm& w, int r) { return w.Tagged<TDisptranbtn>(r + 1); }

gfx::Bitmap Solid96(gfx::Color colour) { return Filled(96, 96, colour); }

class Window96 : public PanelFixture {
protected:
    void Start96() { StartWindow(kEdition96); }
    void Trigger(const char* action) { Find<QAction>(action)->trigger(); }
    // A project as the 48 × 48 program writes it, with `edit` applied.
    void WriteProject(const QString& path, const std::function<void(PlayProject&)>& edit) {
        auto project = std::make_unique<PlayProject>();
        SetAllDefaults(*project);
        edit(*project);
        ASSERT_TRUE(SaveProject(path, nullptr, *project));
    }
    void OpenInWindow(const QString& path) {
        // The queued file list answers the open prompt that the action raises.
        prompts.fileLists = {{path}};
        Trigger("OpenPlayPorject1");
        ASSERT_EQ(Document().FileName(), path);
    }
    QByteArray SaveFromWindow() {
        Trigger("SavePlayPorject1");
        return ReadFileBytes(Document().FileName());
    }
};

// ---- The project file

using SharedProjectFile = Window96;

TEST_F(SharedProjectFile, ANewProjectHasGreenCrossesAndTextsOfSize32) {
    Start96();
    const QString path = InProgramFolder("new96.plst");
    prompts.fileNames = {path};
    Trigger("SavePlayPorjectAs1");
    const QByteArray bytes = ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), kProjectBytes);
    EXPECT_EQ(Int32At(bytes, 53988), 0x11);  // CrossColours
    // Every text record, not only the first, must hold size index 20, which the grid shows as 32.
    EXPECT_EQ(Int32At(bytes, 54008), 20);    // text record 0's SizeIndex
    for (int k = 0; k < kTextItems; ++k) EXPECT_EQ(Int32At(bytes, TextFieldAt(k, 12)), 20) << k;
    // The grid shows the size the index names.
    EXPECT_EQ(CellText(Find<QTableWidget>("StringGrid3"), 3, 1), "32");
}

TEST_F(SharedProjectFile, AProjectOfTheRedGreenSignsOpensWithGreenCrossesAndKeepsItsTextColours) {
    const QString path = InProgramFolder("from48.plst");
    WriteProject(path, [](PlayProject& p) {
        // The 48 × 48 program's cross colours value is replaced on opening, while the text
        // record's red colour index survives the round trip unchanged.
        p.DisplaySettings.CrossColours = 0x20;
        p.DisplaySettings.Texts[0].ColourIndex = kRed;
        p.DisplaySettings.Texts[0].Text.assign("Red");
    });
    Start96();
    OpenInWindow(path);
    EXPECT_EQ(Document().Project().CrossColours(), 0x11);
    const QByteArray saved = SaveFromWindow();
    ASSERT_EQ(saved.size(), kProjectBytes);
    EXPECT_EQ(Int32At(saved, kCrossColoursAt), 0x11);
    EXPECT_EQ(Int32At(saved, TextFieldAt(0, offsetof(TextRecord, ColourIndex))), kRed);
}

// The 48 × 48 program opens a 96 × 96 project whose text has the largest size there is: it
// shows it at its own largest size and writes the index back as it found it.
TEST_F(SharedProjectFile, TheRedGreenProgramKeepsASizePastItsList) {
    const QString path = InProgramFolder("big.plst");
    WriteProject(path, [](PlayProject& p) {
        // This is an index the 96 × 96 size list has but the 48 × 48 list lacks.
        p.DisplaySettings.Texts[0].SizeIndex = kLastSizeIndex;
        p.DisplaySettings.Texts[0].Text.assign("Big");
        p.PlayList.Count = 1;
        p.PlayList.Items[0] = {0, kFirstTextCode};
        p.DisplaySettings.Texts[0].Select = 1;
    });
    StartWindow(kEdition48);
    OpenInWindow(path);
    auto* grid = Find<QTableWidget>("StringGrid3");
    EXPECT_EQ(CellText(grid, 3, 1), "32");
    ClickCell(grid, 3, 1);
    EXPECT_EQ(Find<QComboBox>("ComboBox2")->currentText(), "32");
    // The thumbnail of the played text is drawn at the 48 × 48 program's own largest size.
    EXPECT_EQ(Main().Tagged<TdispCrossimage>(0 + 1)->Font.height, -32);
    // Saving writes back the index as read, not the clamped size that was shown.
    EXPECT_EQ(Int32At(SaveFromWindow(), TextFieldAt(0, 12)), kLastSizeIndex);
}

// ---- The window

TEST_F(Window96, SixEntriesShowFiveRowsAndDownScrollsAtTheFifth) {
    Start96();
    TmainForm& w = Main();
    auto* bar = Find<QScrollBar>("ScrollBar1");
    FillPlayList(6, kFirstTextCode);
    int shown = 0;
    // All ten row tags are counted, so a sixth visible row would be caught as well.
    for (int r = 0; r < 10; ++r) shown += RowButton(w, r)->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 5);
    EXPECT_TRUE(bar->isVisible());
    // Six entries over five rows leave one extra position, so the scroll bar's maximum is 1.
    EXPECT_EQ(bar->maximum(), 1);
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(w.Tagged<TdispCrossimage>(r + 1)->geometry(), QRect(8, kPanel96.ThumbnailTops[size_t(r)], 96, 96))
            << r;
        EXPECT_EQ(w.Tagged<TdispCrossimage>(r + 1)->Col(), 96);
    }
    // Only five thumbnails are row-tagged, but tag 10 still maps to another thumbnail,
    // dispCrossimage11.
    EXPECT_EQ(w.Tagged<TdispCrossimage>(5 + 1), nullptr);
    EXPECT_EQ(w.Tagged<TdispCrossimage>(10), Find<TdispCrossimage>("dispCrossimage11"));

    bar->setValue(0);
    // Clicking the fourth row's button selects entry 3, which MTranBtn10 then moves down one place
    // per click.
    Click(RowButton(w, 3));
    Click(Find<QWidget>("MTranBtn10"));
    EXPECT_EQ(SelectedRow(), 4);
    // The first move lands on row 4, still among the five shown, so the view does not scroll.
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(Project().PlayList.Items[4].Code, kFirstTextCode + 3);
    Click(Find<QWidget>("MTranBtn10"));
    EXPECT_EQ(SelectedRow(), 4);
    // The second move puts the entry at index 5, past the fifth row, so the view scrolls by one.
    EXPECT_EQ(bar->value(), 1);
    EXPECT_EQ(Project().PlayList.Items[5].Code, kFirstTextCode + 3);
}

TEST_F(Window96, EachTextColumnShowsItsEditorAndNoneIsForColour) {
    Start96();
    auto* grid = Find<QTableWidget>("StringGrid3");
    ASSERT_EQ(grid->columnCount(), 7);
    const std::pair<int, const char*> editors[] = {
        {2, "ComboBox1"}, {3, "ComboBox2"}, {4, "ComboBox3"}, {5, "MyspinEdit1"}};
    for (const auto& [column, name] : editors) {
        SCOPED_TRACE(name);
        // Clicking a cell of a column must show that column's editor and hide all the others,
        // including the colour box ComboBox14.
        ClickCell(grid, column, 2);
        for (const char* other : {"ComboBox1", "ComboBox2", "ComboBox3", "MyspinEdit1", "ComboBox14"})
            EXPECT_EQ(Find<QWidget>(other)->isVisible(), std::string(other) == name) << other;
    }
    // The offset box edits the offset.
    ClickCell(grid, 4, 2);
    Choose(Find<QComboBox>("ComboBox3"), 20);
    EXPECT_EQ(Project().DisplaySettings.Texts[1].OffsetIndex, 20);
    // The cell shows the offset that index 20 names, not the index itself.
    EXPECT_EQ(CellText(grid, 4, 2), "4");
    // The 96 × 96 size list has 37 entries, so 36 is its last index, which the next test picks for
    // 48.
    EXPECT_EQ(Find<QComboBox>("ComboBox2")->count(), 37);
    EXPECT_FALSE(Find<QWidget>("ComboBox13")->isVisible());
    EXPECT_FALSE(Find<QWidget>("ComboBox7")->isVisible());
}

TEST_F(Window96, Size48GivesTheThumbnailAndThePreviewFontsOf48Pixels) {
    Start96();
    TmainForm& w = Main();
    Project().DisplaySettings.Texts[0].Text.assign("Big");
    FillPlayList(1, kFirstTextCode);
    auto* grid = Find<QTableWidget>("StringGrid3");
    ClickCell(grid, 3, 1);
    Choose(Find<QComboBox>("ComboBox2"), 36);
    EXPECT_EQ(Project().DisplaySettings.Texts[0].SizeIndex, 36);
    EXPECT_EQ(CellText(grid, 3, 1), "48");
    EXPECT_EQ(w.Tagged<TdispCrossimage>(0 + 1)->Font.height, -48);
    Click(Find<QWidget>("Preview1"));
    auto* preview =
        FindDialog<TFormPreview>("FormPreview")->findChild<TdispCrossimage*>(QStringLiteral("dispCrossimage1"));
    EXPECT_EQ(preview->Font.height, -48);
    // The preview is drawn at four times the 96-pixel panel, 4 × 96 = 384.
    EXPECT_EQ(preview->size(), QSize(384, 384));
    // Whatever colour the record holds, the preview shows green letters.
    EXPECT_EQ(preview->Style().TextColour, TextColourRule::Fixed);
    FindDialog<TFormPreview>("FormPreview")->close();
}

TEST_F(Window96, NoLanguagePutsAColourColumnInTheTextGrid) {
    Start96();
    auto* grid = Find<QTableWidget>("StringGrid3");
    for (const char* language : {"English1", "French1", "Italian1", "Spanish1", "Greece1", "Russia1"}) {
        SCOPED_TRACE(language);
        Trigger(language);
        QStringList header;
        for (int c = 0; c < grid->columnCount(); ++c) header << grid->horizontalHeaderItem(c)->text();
        // Expected headers come from the edition's own text table in the current language, so each
        // language is checked against itself.
        const auto text = [&](ControlText c) { return kEdition96.Texts.Control(c, Language()); };
        const QStringList expected = {text(ControlText::StringGrid3Select), text(ControlText::StringGrid3Texte),
                                      text(ControlText::StringGrid3Fonts),  text(ControlText::StringGrid3Size),
                                      text(ControlText::StringGrid3Offset), text(ControlText::StringGrid3Speed),
                                      text(ControlText::StringGrid3Preview)};
        EXPECT_EQ(header, expected);
        // Besides matching the seven expected headers, no header may carry the colour column's
        // text.
        EXPECT_FALSE(header.contains(text(ControlText::StringGrid3Color)));
    }
}

// ---- Uploads, as a 96 × 96 sign hears them

class Upload96 : public Window96 {
protected:
    void StartWithSign() {
        // The fake sign listens as a 96 × 96 green sign with receiver 1 only.
        fakesign::Options options(fakesign::Edition::Green96);
        options.Receivers = {1};
        sign = std::make_unique<FakeSign>(std::move(options));
        ASSERT_TRUE(sign->IsValid());
        // The port path is set before the window starts, so the program finds the fake sign's
        // port.
        qputenv("GLIMORA_SERIAL_PORTS", QByteArray::fromStdString(sign->SlavePath()));
        Start96();
        // The click turns on sending to receiver 1, as the assertion that follows confirms.
        Click(Find<Tmycheckbox>("mycheckbox19"));
        ASSERT_EQ(Project().ReceiverTable.Receivers[1].Send, 1);
    }
    void Send() { Find<QToolButton>("ToolButton4")->click(); }
    // The one upload the sign rebuilt, which broke none of its rules.
    fakesign::Upload TheUpload() {
        // The short wait gives the fake sign time to take in the whole upload before it is read.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto uploads = sign->Uploads();
        EXPECT_EQ(uploads.size(), 1u);
        // When no upload arrived, an empty Upload is returned so that uploads[0] is never read
        // from an empty list.
        if (uploads.empty()) return {};
        EXPECT_EQ(uploads[0].Faults, std::vector<std::string>{});
        EXPECT_TRUE(uploads[0].Closed && uploads[0].Ended);
        return uploads[0];
    }
    // The data packets and the closing packet, in order.
    std::vector<fakesign::Frame> DataFrames() {
        std::vector<fakesign::Frame> data;
        for (const fakesign::Frame& f : sign->DistinctFrames())
            if ((f.Command >= 10 && f.Command <= 24) || f.Command == 0x80) data.push_back(f);
        return data;
    }

    std::unique_ptr<FakeSign> sign;
};

TEST_F(Upload96, TwoFramesStreamTheirGreenPlanesInFivePackets) {
    StartWithSign();
    AddFrames(0, {Solid96(gfx::clLime), Solid96(gfx::clBlack)});
    Project().AnimationList.Count = 1;
    Project().PlayList.Count = 1;
    Project().PlayList.Items[0] = {0, 0};
    Send();

    const fakesign::Upload upload = TheUpload();
    // Two frames give 2 × 640 = 1280 stream bytes, of which the lime frame lights the first 640
    // and the black one leaves the rest at zero.
    Bytes stream(1280, 0x00);
    std::fill_n(stream.begin(), 640, 0xFF);  // lime lights every green LED of the first frame
    EXPECT_EQ(upload.Stream, stream);
    const auto data = DataFrames();
    ASSERT_EQ(data.size(), 6u);
    for (size_t p = 0; p < 5; ++p) {
        EXPECT_EQ(data[p].Command, 10 + int(p)) << p;
        // Five packets of 256 data bytes each carry the 1280 bytes, 5 × 256 = 1280, after one
        // leading byte that is 0x00 in every packet here.
        EXPECT_EQ(data[p].Payload.size(), 257u) << p;
        EXPECT_EQ(data[p].Payload[0], 0x00) << p;
    }
    EXPECT_EQ(data[5].Command, 0x80);
    EXPECT_EQ(data[5].Payload, Bytes{0x00});
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Info are set");
}

// A red text of a 48 × 48 project still lights the green LEDs: only the green plane reaches
// the sign. Its slices follow its encoded width, 20 byte columns a slice.
TEST_F(Upload96, ARedTextGoesUpGreenInSlicesOfTwentyColumns) {
    StartWithSign();
    // A text whose encoded line is 41 byte columns wide, found with the edition's encoder.
    TreadCrossimage oracle{kCross96};
    oracle.Col = oracle.Trow = 96;
    oracle.Txtoffpos = 16;
    int size = -1;
    QString text;
    // Text lengths and font sizes are tried until the encoder gives exactly 41 byte columns; the
    // first match stops both loops.
    for (int n = 1; n < 60 && size < 0; ++n)
        for (int s = 0; s < kTextFonts96.SizeCount && size < 0; ++s) {
            oracle.Font = gfx::Font{QStringLiteral("Verdana"), -(12 + s), 0, gfx::Color(0x00FF00)};
            oracle.Txt = QString(n, QLatin1Char('I'));
            oracle.EncodeText();
            if (oracle.ColumnCount == 41) {
                size = s;
                text = oracle.Txt;
            }
        }
    ASSERT_GE(size, 0) << "no text of 41 columns";
    TextRecord& record = Project().DisplaySettings.Texts[0];
    record.FontIndex = 0;
    record.SizeIndex = size;
    record.StyleBits = 0;
    record.ColourIndex = kRed;
    record.OffsetIndex = 16;
    record.Text.assign(text.toStdString());
    // A value of 1 here gives the text black backgrounds, so unlit LEDs are zero in the stream.
    Project().DisplaySettings.ShowCrosses = 1;  // black backgrounds
    Project().PlayList.Count = 1;
    Project().PlayList.Items[0] = {0, kFirstTextCode};
    Send();

    const fakesign::Upload upload = TheUpload();
    ASSERT_EQ(upload.Entries.size(), 1u);
    EXPECT_EQ(upload.Entries[0].TextWidth, 41);
    EXPECT_EQ(upload.Entries[0].FrameCount, 5);
    const auto frames = upload.Frames();
    ASSERT_EQ(frames.size(), 5u);
    // The third frame must light at least one LED.
    EXPECT_TRUE(std::any_of(frames[2].begin(), frames[2].end(), [](uint8_t b) { return b != 0; }))
        << "the first slice is dark";
    EXPECT_EQ(record.ColourIndex, kRed) << "the record keeps its colour";

    // The same text in green goes up byte for byte the same.
    sign->ClearFrames();
    record.ColourIndex = kGreen;
    Send();
    EXPECT_EQ(TheUpload().Stream, upload.Stream);
}

TEST_F(Upload96, ThreeThousandFramesWrapTheBlockByteAndOneMoreIsRefused) {
    StartWithSign();
    // Entries 0 and 1 each play animation 0's 1500 frames and entry 2 plays animation 1's single
    // frame, making 3001 frames in all, one more than the limit.
    AddFrames(0, std::vector<gfx::Bitmap>(1500, Solid96(gfx::clLime)));
    AddFrames(1, {Solid96(gfx::clLime)});
    Project().AnimationList.Count = 2;
    Project().PlayList.Count = 3;
    Project().PlayList.Items[0] = {0, 0};
    Project().PlayList.Items[1] = {0, 0};
    Project().PlayList.Items[2] = {0, 1};
    Send();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Play List too big");
    // The refused play list sends nothing to the sign.
    EXPECT_TRUE(sign->Uploads().empty());

    prompts.messages.clear();
    Project().PlayList.Count = 2;
    Send();
    const fakesign::Upload upload = TheUpload();
    // With entry 2 dropped, 3000 frames × 640 bytes = 1,920,000 bytes, which at 256 a packet is
    // 7500 data packets plus the closing one.
    EXPECT_EQ(upload.Stream.size(), 3000u * 640u);
    EXPECT_EQ(upload.DataPackets, 7500);
    const auto data = DataFrames();
    ASSERT_EQ(data.size(), 7501u);
    EXPECT_EQ(data[0].Payload[0], 0x00);
    // The leading byte reaches 0xFF at packet 4095 and wraps to 0x00 at packet 4096.
    EXPECT_EQ(data[4095].Payload[0], 0xFF);
    EXPECT_EQ(data[4096].Payload[0], 0x00);
    EXPECT_EQ(data[7499].Command, 21);
    // Packet 7499 gives 7499 div 16 = 468 and 468 − 256 = 212 = 0xD4, which the closing packet
    // repeats.
    EXPECT_EQ(data[7499].Payload[0], 0xD4);
    EXPECT_EQ(data[7500].Command, 0x80);
    EXPECT_EQ(data[7500].Payload, Bytes{0xD4});
}

}  // namespace
}  // namespace glimora::test
