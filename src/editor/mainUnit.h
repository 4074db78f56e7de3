#pragma once
// The editor's main window: the play list, the animation list, the clock, crosses and parking
// editors, the text items, the receivers and the menus, on a fixed 1013 × 685 client area.
//
// The window's own routines are spread over several files by concern, each a section below:
// start-up and shutdown (mainUnit.cpp), languages (mainLanguage.cpp), project commands
// (mainProject.cpp), the receiver list (mainReceivers.cpp), the panels (mainPanels.cpp) and the
// playback clock (mainPlayback.cpp). Event bindings are made in BindEvents() and the files add
// their own through the Bind… routine of their section.

#include "editions/editionTraits.h"
#include "imaging/listUnit.h"
#include "imaging/readCrossimage.h"

#include <QMainWindow>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class QTimer;

namespace Ui {
class TmainForm;
}

namespace glimora {

class TComPort;

// Entries of the table of tagged controls.
constexpr int kControlTableSize = 115;
// Where each kind of tagged control starts in the table: entry = Tag + offset.
constexpr int kCheckBoxEntries = 0;      // Tmycheckbox: animation, receiver and text boxes
constexpr int kRowButtonEntries = 51;    // TDisptranbtn: the play-list rows
constexpr int kThumbnailEntries = 72;    // TdispCrossimage: the play-list thumbnails
constexpr int kPictureEntries = 93;      // TImage: the cross pictures
constexpr int kFilledCrossEntry = 94;    // + cross colour 0..2
constexpr int kOutlineCrossEntry = 101;  // + cross colour 0..2

// The version that follows the program name in the caption.
inline constexpr char kVersionText[] = " V10.0 ";

class TmainForm : public QMainWindow {
    Q_OBJECT

public:
    // Builds the form and runs FormCreate. Reads the settings, the language file and the
    // recent-projects file; the other forms need not exist yet.
    explicit TmainForm(const EditionTraits& edition, QWidget* parent = nullptr);
    ~TmainForm() override;

    const EditionTraits& Edition() const { return edition_; }

    // ---- The form's components (generated from mainUnit.ui) and those that are not widgets
    std::unique_ptr<Ui::TmainForm> ui;
    QTimer* Timer1 = nullptr;                          // the playback clock, 25 ms, off until FormCreate ends
    std::unique_ptr<TComPort> mycomm1;                 // the serial line to the signs
    std::unique_ptr<TreadCrossimage> readCrossimage1;  // the frame encoder of the upload

    // ---- State shared by the window's routines (flags are 0 or 1)
    uint8_t OpenOnFirstTick = 0;   // open ProjectFile on the next tick
    uint8_t FirstTick = 0;         // the playback clock has not ticked yet
    uint8_t Modified = 0;          // the project differs from its file
    uint8_t AddToRecentFiles = 0;  // the next UpdateRecentFiles moves ProjectFile to the head
    uint8_t EditsEnabled = 0;      // the in-cell editors store their values only while set
    uint8_t Uploading = 0;         // a play-list upload runs; the clock draws nothing
    uint8_t LinkBusy = 0;          // an operation on the signs runs; closing is refused
    QString ProjectFile;           // empty until a project is named
    QString TitlePrefix;           // text 91 + " V10.0 - "
    QString LanguageFilePath;      // program folder + "/MENU.LAG"
    QString AnimationsFolder;      // program folder + "/Animations/", separator included
    QString RecentFilesPath;       // program folder + "/CROSSFILE1.DAT"
    int32_t LanguageIndex = 0;     // 0 English, 1 French, 2 Italian, 3 Spanish, 4 Greek, 5 Russian
    int32_t ComIndex = 0;          // the chosen entry of ComboBox9
    // The language's font charset (0, 161 Greek, 204 Russian). Qt fonts carry every script, so
    // the charset only names the code page in which the window's 8-bit texts are decoded.
    int32_t Charset = 0;
    // Tagged controls by entry (see the constants above); nullptr where none is registered.
    std::array<QWidget*, kControlTableSize> ControlTable{};
    std::unique_ptr<Tgifinfo> FrameCache;  // from FormCreate to FormClose
    int32_t AnimationCol = 1;              // current cell of the animation grid StringGrid1
    int32_t AnimationRow = 1;
    int32_t TextCol = 1;  // current cell of the text grid StringGrid3
    int32_t TextRow = 1;
    int32_t PlayListRow = 0;       // selected play-list row on screen
    int32_t PreviewAnimation = 0;  // 1-based animation shown in the big preview, 0 when off
    int32_t PreviewCounter = 0;
    int64_t LastTick = 0;  // milliseconds at the start of the current tick

    // The control of an entry as T, or nullptr when the entry is empty or of another kind.
    template <typename T>
    T* ControlAt(int entry) const {
        return entry >= 0 && entry < kControlTableSize ? dynamic_cast<T*>(ControlTable[size_t(entry)]) : nullptr;
    }

    // ---- Start-up and shutdown (mainUnit.cpp)
    // The start-up sequence; run by the constructor.
    void FormCreate();
    // The close question; clears canClose to keep the window open.
    void FormCloseQuery(bool& canClose);
    // Stops the clock, writes the settings and frees the frame cache.
    void FormClose();
    // The port index and the language from the settings file; a language outside 0..5 reads 0.
    void ReadSettings();
    void WriteSettings();
    // Refills ComboBox9 with the ports that can be opened now, sorted as text.
    void ListComPorts();
    // Fills ControlTable from the Tags of the window's controls.
    void BuildControlTable();
    // Caption := TitlePrefix + the file name of ProjectFile.
    void SetCaption();
    // The clock's tick: the first one opens the recent project and sets the preview's charset;
    // every later one is PlaybackTick. The clock is re-armed on every way out.
    void Timer1Timer();

    // ---- Languages (mainLanguage.cpp)
    // Puts the current language's texts on the window.
    void ApplyLanguage();
    // Text `number` of the current language.
    QString LanguageText(int number) const;
    void English1Click();
    void French1Click();
    void Italian1Click();
    void Spanish1Click();
    void Greece1Click();
    void Russia1Click();

    // ---- Project commands (mainProject.cpp)
    // Opens ProjectFile and shows it in every view.
    void OpenProject();
    // Moves ProjectFile to the head of the recent list when AddToRecentFiles is set, shows the
    // list in the recent-file menu and writes it to RecentFilesPath (nothing with no path).
    void UpdateRecentFiles();

    // ---- Receiver list (mainReceivers.cpp)
    // Shows the Send flags of the visible receivers in the 15 boxes.
    void RefreshReceiverChecks();

    // ---- Panels (mainPanels.cpp)
    void PlaceAnimationEditors();
    void PlaceTextEditors();
    void ShowClockSettings();
    void ShowParkingSettings();
    void UpdatePlayListScrollBar();
    void RefreshPlayListPanel();

    // ---- Playback clock (mainPlayback.cpp)
    // Every tick after the first; re-arms Timer1 with the rest of the 25 ms period.
    void PlaybackTick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Draws the pictures the form holds (crosses, black picture, glyphs, icons).
    void DrawFormPictures();
    // What the form description cannot hold: grid column widths and row heights, pixel font
    // sizes, the tool button's drop-down menu.
    void CompleteForm();
    // The event bindings, one routine per section: the section's file makes its own.
    void BindEvents();
    void BindLanguageEvents();
    void BindProjectEvents();
    void BindReceiverEvents();
    void BindPanelEvents();
    void BindPlaybackEvents();
    // The parking-arrow files: with both in AnimationsFolder the parking record names them and
    // the two direction boxes are enabled; otherwise the boxes are unchecked and disabled.
    // True when both files are there.
    bool CheckArrowFiles();
    // Lays the tool buttons out by their captions and places the progress bar after them.
    void ArrangeToolBar();
    // Sets the language, applies it and stores it.
    void ChooseLanguage(int language);

    const EditionTraits& edition_;
};

// The main window of the running program; nullptr outside CreateForms.
extern TmainForm* mainForm;

}  // namespace glimora
