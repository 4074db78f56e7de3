#pragma once
// The editor's main window: the play list, the animation list, the clock, crosses and parking
// editors, the text items, the receivers and the menus, on a fixed 1013 × 685 client area.
//
// The window's own routines are spread over several files by concern, each a section below:
// start-up and shutdown (mainUnit.cpp), languages (mainLanguage.cpp), project commands
// (mainProject.cpp), the receiver list (mainReceivers.cpp), the panels (mainPanels.cpp) and the
// playback clock (mainPlayback.cpp). Event bindings are made in BindEvents() and the files add
// their own through the Bind… routine of their section.

#include "editor/editionTraits.h"
#include "imaging/crossDisplay.h"
#include "imaging/crossPictures.h"
#include "imaging/frameEncoder.h"
#include "imaging/listUnit.h"
#include "platform/ui/prompts.h"
#include "project/projectModel.h"

#include <QMainWindow>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

class QTimer;

namespace Ui {
class TmainForm;
}

namespace glimora {

class ClockPanel;
class PlayListPanel;
class AnimationPanel;
class ReceiverPanel;
class SignLink;
class TextPanel;
class TdispCrossimage;
class Tmycheckbox;
class TDisptranbtn;
class TdispCrossimage;
class TImage;

// Room in the table of tagged controls; an edition's layout uses the entries below its own count.
constexpr int kControlTableSize = 123;
// The Tags of the cross pictures: + the cross colour.
constexpr int kFilledCrossTag = 1;
constexpr int kOutlineCrossTag = 8;

// The version that follows the program name in the caption.
inline constexpr char kVersionText[] = " V10.0 ";

// The desktop session's end, as its manager offers it.
class SessionEnd {
public:
    virtual ~SessionEnd() = default;
    // True when the program may ask the user something before the session ends.
    virtual bool AllowsInteraction() = 0;
    // Asks the manager not to end the session.
    virtual void Cancel() = 0;
};

class TmainForm : public QMainWindow {
    Q_OBJECT

public:
    // Builds the form and runs FormCreate. Reads the settings, the language file and the
    // recent-projects file; the other forms need not exist yet.
    explicit TmainForm(const EditionTraits& edition, QWidget* parent = nullptr);
    ~TmainForm() override;

    const EditionTraits& Edition() const { return edition_; }
    // The project the window shows and edits, made by the edition; it lives as long as the
    // window, and a project opened later replaces its records, not the object.
    ProjectModel& Project() const { return *project_; }

    // ---- The form's components that are not widgets (the widgets are the panels' and the
    // window's own, below)
    QTimer* Timer1 = nullptr;                       // the playback clock, 25 ms, off until FormCreate ends
    std::unique_ptr<FrameEncoder> readCrossimage1;  // the frame encoder of the upload, the edition's
    std::unique_ptr<CrossBackgrounds> Backgrounds;  // what clock and text items stand on

    // ---- State shared by the window's routines (flags are 0 or 1)
    uint8_t OpenOnFirstTick = 0;      // open ProjectFile on the next tick
    uint8_t FirstTick = 0;            // the playback clock has not ticked yet
    uint8_t Modified = 0;             // the project differs from its file
    uint8_t AddToRecentFiles = 0;     // the next UpdateRecentFiles moves ProjectFile to the head
    QString ProjectFile;              // empty until a project is named
    QString TitlePrefix;              // put before the project file name in the caption
    QString LanguageFilePath;         // program folder + the language file; empty when the texts are built in
    QString AnimationsFolder;         // program folder + "/Animations/", separator included
    QString RecentFilesPath;          // program folder + the edition's recent-projects file
    RecentFilesRecord RecentFiles{};  // entry 0 the most recent project; all empty until loaded
    int32_t LanguageIndex = 0;        // 0 English, 1 French, 2 Italian, 3 Spanish, 4 Greek, 5 Russian
    int32_t ComIndex = 0;             // the chosen entry of ComboBox9
    // The language's font charset (0, 161 Greek, 204 Russian). Qt fonts carry every script, so
    // the charset only names the code page in which the window's 8-bit texts are decoded.
    int32_t Charset = 0;
    // Tagged controls by entry (the edition's ControlTableLayout); nullptr where none is registered.
    std::array<QWidget*, kControlTableSize> ControlTable{};
    std::unique_ptr<Tgifinfo> FrameCache;  // from FormCreate to FormClose
    int32_t PreviewAnimation = 0;          // 1-based animation shown in the big preview, 0 when off
    int32_t PreviewCounter = 0;
    int64_t LastTick = 0;  // milliseconds at the start of the current tick

    // The control of an entry as T, or nullptr when the entry is empty or of another kind.
    template <typename T>
    T* ControlAt(int entry) const {
        return entry >= 0 && entry < kControlTableSize ? dynamic_cast<T*>(ControlTable[size_t(entry)]) : nullptr;
    }
    // The tagged control of kind T (a check box, row button, thumbnail or picture) with `tag`.
    template <typename T>
    T* Tagged(int tag) const {
        const ControlTableLayout& layout = edition_.Window.Controls;
        int offset = 0;
        if constexpr (std::is_same_v<T, Tmycheckbox>)
            offset = layout.CheckBoxes;
        else if constexpr (std::is_same_v<T, TDisptranbtn>)
            offset = layout.RowButtons;
        else if constexpr (std::is_same_v<T, TdispCrossimage>)
            offset = layout.Thumbnails;
        else if constexpr (std::is_same_v<T, TImage>)
            offset = layout.Pictures;
        else
            static_assert(!sizeof(T), "not a tagged kind");
        return ControlAt<T>(tag + offset);
    }

    // The thumbnail of play-list row `row` on screen, or nullptr past the edition's rows.
    TdispCrossimage* Thumbnail(int row) const;

    // ---- Start-up and shutdown (mainUnit.cpp)
    // The start-up sequence; run by the constructor.
    void FormCreate();
    // The close question; clears canClose to keep the window open.
    void FormCloseQuery(bool& canClose);
    // The desktop session is ending: the close question, where the session allows it; Cancel
    // (or a refused close) asks the session to go on, and the clock keeps running; otherwise
    // the clock stops.
    void QueryEndSession(SessionEnd& session);
    // Closes the preview window and the schedule dialogs, stops the clock, writes the settings
    // and frees the frame cache.
    void FormClose();
    // The port index and the language from the settings file; a language outside 0..5 reads 0.
    void ReadSettings();
    void WriteSettings();
    // Refills ComboBox9 with the link's ports: those that can be opened now, sorted as text.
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
    // A message's or a prompt's text in the current language.
    QString Text(PromptText text) const;
    void English1Click();
    void French1Click();
    void Italian1Click();
    void Spanish1Click();
    void Greece1Click();
    void Russia1Click();

    // ---- Project commands (mainProject.cpp)
    // The File menu and its tool buttons: every one of them is disabled while an operation on
    // the signs runs, and does nothing then.
    void NewPlayPorject1Click();
    void OpenPlayPorject1Click();
    // filename0Click .. filename9Click: opens recent entry `entry` (0..9).
    void filenameClick(int entry);
    // Saves to ProjectFile; with no project path it is Save as.
    void SavePlayPorject1Click();
    void SavePlayPorjectAs1Click();
    void Exit1Click();
    // ProjectFile := DefaultProjectFile(); sets the caption; ResetEditor.
    void NewProject();
    // Resets the editors and empties the play list, the animation selection and the receiver
    // table; the animation list, the display settings and the schedules stay.
    void ResetEditor();
    // The save question before the project is replaced. True when the caller may replace it
    // (Yes saved it, or No); false on Cancel or when the save failed. It resets nothing: the
    // project stays as it is until the caller replaces it.
    bool ConfirmSaveChanges();
    // Opens ProjectFile and shows it in every view (the first tick's open). A file that is not
    // a project file is reported and a nameless project of defaults is shown in its place.
    void OpenProject();
    // Moves ProjectFile to the head of the recent list when AddToRecentFiles is set, shows the
    // list in the recent-file menu and writes it to RecentFilesPath (nothing with no path).
    void UpdateRecentFiles();
    // Program folder + "/NEW.PLST".
    QString DefaultProjectFile() const;
    // Refills the schedule dialogs' controls from BrightList and OpenCloseTimes.
    void LoadScheduleDialogs();
    // A schedule dialog that is open stores its controls into the project; when that changed
    // the project, it is marked modified. Before the project is replaced or the window closes.
    void StoreOpenScheduleDialogs();
    // Shows the records in every view: receiver boxes, animation editors and the entries of the
    // animation under the cursor, text editors, clock settings, play-list scroll bar and panel,
    // parking settings.
    void RefreshProjectViews();
    // Stores the schedule dialogs' controls and saves the project to `path`; a failure is shown
    // and gives false.
    bool StoreAndSave(const QString& path);
    // Save as: asks for a name and saves there; the project takes the name only once it is in
    // that file. False when the dialog was cancelled or the save failed.
    bool SaveProjectAs();

    // ---- The panels that own their widgets: the receiver list (receiverPanel.h), where a box
    // click sets Modified and a chosen port ComIndex, and the play list (playListPanel.h).
    ReceiverPanel& Receivers() { return *receivers_; }
    PlayListPanel& PlayList() { return *playList_; }
    // The pictures the form holds, for the panels and the displays: black, the temperature's
    // glyph, and the icon of a play-list row showing an entry of `code`.
    const gfx::Bitmap& BlackPicture() const;
    const gfx::Bitmap& TemperatureGlyph() const;
    const gfx::Bitmap& PlayItemIcon(int32_t code) const;
    // The cross picture of `tag` (kFilledCrossTag or kOutlineCrossTag plus the colour), or
    // nullptr where the edition has no such colour.
    const gfx::Bitmap* CrossPicture(int tag) const;

    // ---- Sign operations (mainSignOps.cpp)
    // One operation on the signs at a time: while one runs (the link's state says so), another
    // is refused, and the project commands, Send, the clock command and the dialogs' Set buttons
    // are disabled. The receiver selection is taken once, when an operation starts.
    // The clock command: the PC's local time to the selected receivers.
    void SyncTime1Click();
    // The play-list upload; the link's state is Upload while it runs.
    void Send1Click();
    // The schedule dialogs' "Set".
    void SendOpenCloseTimes(std::span<const uint8_t> payload);
    void SendBrightness(std::span<const uint8_t> payload);
    // The commands that must wait while an operation on the signs runs: those that replace the
    // project or use the link, and those whose dialogs would hold the operation in their own
    // loop (the file dialogs of Add, Save and Save as, the Login dialog and the translation editor).
    void EnableSignCommands(bool enabled);
    // Enables the Send and Time buttons and the schedule dialogs' Set buttons.
    void EnableSendControls();
    // A message box with the program's caption. While an operation on the signs runs it is
    // held, and shown once the operation has ended: a box runs a loop of its own, which would
    // hold the line meanwhile.
    void ShowMessage(Prompts::Kind kind, const Notice& message);
    // Shows the messages held during an operation, in their order.
    void ShowHeldMessages();
    // The frame layer the operations run on; its state is the one busy state of the window.
    SignLink& Link();
    // True while an operation on the signs runs.
    bool SignsBusy();

    // ---- Panels (mainPanels.cpp and, by panel, animationPanel.cpp, playListPanel.cpp,
    // clockPanel.cpp). Every edit goes straight into the project records;
    // the views are rebuilt from them. Lookups of a font, size, colour, offset or cross colour
    // that a record holds out of its list take the list's first entry.

    // The animation list.
    AnimationPanel& Animations() { return *animations_; }
    // Animation record n into frame-cache slot n; the parking right-arrow file (i = 100) or the
    // left-arrow file (any other i) into slot i. A file that cannot be decoded leaves its slot
    // empty and throws MediaError.
    void LoadAnimation(int n);
    void LoadArrowAnimation(int i);

    // The play list changed: its panel shows it again (PlayListPanel::Refresh), and after an
    // entry was added or removed, from the last entries on (PlayListPanel::ShowLastEntries).
    void RefreshPlayListPanel();
    void UpdatePlayListScrollBar();

    // Clock items, crosses and parking arrows (clockPanel.h); the temperature correction as
    // its editor shows it.
    ClockPanel& Clocks() { return *clocks_; }
    int TemperatureCorrection() const;

    // The text items (textPanel.h): a box click or an edit of a text in the play list sets Modified.
    TextPanel& Texts() { return *texts_; }
    // The views of the records' texts and names decoded anew in the language's code page: the
    // text editor, the parking-arrow names, the animation and text grids. For a language
    // switch; the records keep their bytes.
    void ShowRecordTexts();

    // ---- Playback clock and previews (mainPlayback.cpp)
    // Every tick after the first: by the preview window's mode the thumbnails and the big
    // preview, the whole play list or one text; nothing while uploading. Timer1 is re-armed with
    // the rest of the 25 ms period (at least 1 ms) on every way out; an error is reported once,
    // not again until a tick has gone well, and the clock goes on.
    void PlaybackTick();
    // The clock's tick count in milliseconds: TickSource when set (tests step it), else a
    // steady clock.
    int64_t TickNow() const;
    std::function<int64_t()> TickSource;
    // The local time that the time and date displays of this window and the preview show.
    void SetDisplayClock(const CrossDisplay::Clock& clock);
    // The preview window and the schedule dialogs run no message loop of their own, so that an
    // operation on the signs goes on while they are open.
    // "Preview Play List": the whole play list in the preview window while the clock plays it;
    // nothing with an empty play list.
    void Preview4Click();
    // The text being edited, as the editors show it, scrolling in the preview window.
    void Preview1Click();
    // The preview window closed, however: the clock goes back to the thumbnails, the two
    // preview buttons come up.
    void FormPreviewClosed();
    // The big preview plays `animation` (1-based) from its first frame, its hint shown.
    void PlayBigPreview(int32_t animation);
    // The big preview's next frame, on a tick of the thumbnails' mode.
    void AnimateBigPreview();
    // Stops the big preview: black, and its hint hidden.
    void dispCrossimage11DblClick();
    // The big preview shows `still`, its hint shown.
    void ShowStillPreview(const gfx::Bitmap& still);
    void Label27DblClick();
    // The brightness and open/close dialogs, loaded from the records unless they are shown
    // already; both set Modified.
    void ToolButton5Click();
    void ToolButton7Click();
    // Closes the preview window and the schedule dialogs where they are open.
    void CloseModelessWindows();

    // ---- The translation editor (mainEditLanguage.cpp)
    // "Edit Language" while its items are hidden (the Login item of the menu bar) asks for the
    // access code; a right one shows the menu with its five items. The Login item and the edits
    // wait while an operation on the signs runs.
    void Menu1Click();
    // One edit of a language's texts; the five items are hidden again afterwards.
    void French2Click();
    void Italian2Click();
    void Spanish2Click();
    void Greece2Click();
    void Russia2Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Draws the pictures the form holds (crosses, black picture, glyphs, icons).
    void DrawFormPictures();
    // Gives the form the edition's shape: the displays' crosses, scales and places, the
    // play-list rows, the text grid's columns and the editors it has. Runs before CompleteForm.
    void ApplyPanelShape();
    // The panels that own their widgets, made as soon as the form is set up.
    void MakePanels();
    // What the form description cannot hold: grid column widths and row heights, pixel font
    // sizes, the tool button's drop-down menu.
    void CompleteForm();
    // The event bindings, one routine per section: the section's file makes its own.
    void BindEvents();
    void BindLanguageEvents();
    void BindProjectEvents();
    void BindPlaybackEvents();
    void BindEditLanguageEvents();
    // The parking-arrow files: with both in AnimationsFolder the parking record names them and
    // the two direction boxes are enabled; otherwise the boxes are unchecked and disabled, and
    // hidden in an edition without the arrows, which looks for no file. True when both files
    // are there.
    bool CheckArrowFiles();
    // Lays the tool buttons out by their captions and places the progress bar after them.
    void ArrangeToolBar();
    // Sets the language, applies it and stores it.
    void ChooseLanguage(int language);

    // ---- Project commands, receivers and sign operations: their own state
    // Opens `path` in place of the current project; a file that is refused is reported and
    // nothing changes. True when the project was replaced.
    bool OpenProjectFile(const QString& path);
    // The big preview stops and shows black, without its tooltip and its closing hint.
    void StopBigPreview();
    // Decodes the play list's animations and, with the parking item on, the arrows; a file
    // that fails leaves its slot empty and is reported once all were tried.
    void LoadProjectAnimations();
    // The sign link, the upload and the window's side of them (mainSignOps.cpp).
    struct SignOperations;
    std::shared_ptr<SignOperations> signOps_;
    SignOperations& SignOps();
    void BindSignEvents();

    // Messages that came while an operation on the signs ran.
    std::vector<std::pair<Prompts::Kind, Notice>> heldMessages_;

    // ---- Playback clock and the translation editor: their own state
    // The last tick failed and was reported; later failures stay quiet until a tick goes well.
    bool tickFailed_ = false;
    // Shows the preview window in the mode set, its closing bound to FormPreviewClosed.
    void ShowPreviewWindow();
    // One edit of language `language` (1..5), `name` heading its column.
    void EditLanguage(int language, const QString& name);
    // The translation editor's save: over the language file when start-up loaded it or there is
    // none, else into a new file beside it, which later saves of this run replace.
    void SaveLanguageTable();
    bool languageFileOurs_ = false;  // the language file holds what this run loaded or saved
    QString languageSavePath_;       // where the last save went; empty before the first
    // The five items of "Edit Language" shown (the menu in the menu bar) or hidden (the Login
    // item in its place).
    void ShowEditLanguageItems(bool shown);

    // The form's widgets (generated from mainUnit.ui): each panel takes its own when it is made;
    // the rest (menus, tool bar, big preview, the form's pictures) are the window's.
    std::unique_ptr<Ui::TmainForm> ui;
    const EditionTraits& edition_;
    std::unique_ptr<ProjectModel> project_;
    ReceiverPanel* receivers_ = nullptr;    // a child of its grid
    AnimationPanel* animations_ = nullptr;  // a child of its grid
    PlayListPanel* playList_ = nullptr;     // a child of its frame
    TextPanel* texts_ = nullptr;            // a child of its grid
    ClockPanel* clocks_ = nullptr;          // a child of the hour box
    // What the play-list panel of the edition needs beyond the form's: the window grows by it.
    QSize panelGrowth_;
};

// The main window of the running program; nullptr outside CreateForms.
extern TmainForm* mainForm;

}  // namespace glimora
