#pragma once
// The editor's main window: the play list, the animation list, the clock, crosses and parking
// editors, the text items, the receivers and the menus, laid out for the edition it is given
// (the form's client area and what the edition's panels need beyond it).
//
// The window owns its document (the project, its file, whether it is modified, the recent
// projects) and its panels, which know it only as their PanelHost. Its public part is what is
// steered from outside the editor; everything else is reached through its actions and controls,
// found by name. Its own routines are spread over several files by concern, each a section
// below: start-up and shutdown (mainUnit.cpp), languages (mainLanguage.cpp), project commands
// (mainProject.cpp), sign operations (mainSignOps.cpp), the panels' side of the window
// (mainPanelSide.cpp), the playback clock and previews (mainPlayback.cpp) and the translation
// editor (mainEditLanguage.cpp). Each file makes its own event bindings in the Bind… routine of
// its section.

#include "editor/editionTraits.h"
#include "editor/panelHost.h"
#include "imaging/animationDecoder.h"
#include "imaging/crossDisplay.h"
#include "imaging/frameEncoder.h"
#include "imaging/listUnit.h"
#include "platform/ui/prompts.h"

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

class QAction;
class QTimer;
class QToolButton;

namespace Ui {
class TmainForm;
}

namespace glimora {

class AnimationPanel;
class BigPreview;
class ClockPanel;
class CrossBackgrounds;
class PlayListPanel;
class ProjectDocument;
class ProjectModel;
class ReceiverPanel;
class ScheduleDialog;
class SignLink;
class TDisptranbtn;
class TFormPreview;
class TFormbright;
class TFormopenclosetime;
class TImage;
class TLanguageForm;
class TdecodeForm;
class TdispCrossimage;
class TextPanel;
class Tmycheckbox;

// Room in the table of tagged controls; an edition's layout uses the entries below its own count.
constexpr int kControlTableSize = 123;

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

// The dialogs of a run, made after the window (FormSet); the window opens them and keeps them in
// step with its project. The translation editor and its access-code dialog may be missing.
struct WindowDialogs {
    TFormbright* Bright = nullptr;
    TFormopenclosetime* OpenClose = nullptr;
    TFormPreview* Preview = nullptr;
    TLanguageForm* Language = nullptr;
    TdecodeForm* Login = nullptr;
};

class TmainForm : public QMainWindow {
    Q_OBJECT

public:
    // Builds the form for `edition` and runs its start-up (FormCreate): reads the settings, the
    // language file and the recent-projects file. An edition value the window cannot honour
    // throws EditionError.
    explicit TmainForm(const EditionTraits& edition, QWidget* parent = nullptr);
    ~TmainForm() override;

    // The document the window edits: the project, its file, whether it is modified, the recent
    // list. It lives as long as the window; an opened project replaces its records.
    ProjectDocument& Document() const { return *document_; }

    // The decoded frames of the project's animations, from start-up to the window's close
    // (nullptr outside).
    Tgifinfo* FrameCache() const { return frameCache_.get(); }
    // The frame layer the operations on the signs run on; its state is the window's one busy
    // state.
    SignLink& Link();
    // The tagged control of kind T (a check box, row button, thumbnail or picture) with `tag`,
    // as the window's table of tagged controls holds it; nullptr where it holds none.
    template <typename T>
    T* Tagged(int tag) const;
    // The big preview beside the animation list: what it plays, and what it is asked to play.
    BigPreview& AnimationPreview() const { return *bigPreview_; }
    // The clock's time in milliseconds comes from `source` (tests step it); a steady clock when
    // it is empty.
    void SetTickSource(std::function<int64_t()> source) { tickSource_ = std::move(source); }
    // The local time that the time and date displays of this window and the preview show.
    void SetDisplayClock(const CrossDisplay::Clock& clock);
    // True while animation files somebody needs are decoded into the frame cache, or wait to
    // be: the commands that replace, save or send the project wait meanwhile.
    bool Decoding() const;
    // For tests: while held, the window adds no decoded frames to the cache, as though every
    // file took that long to decode; released, it adds what came.
    void HoldDecoding(bool held);
    // The desktop session is ending: the close question, where the session allows it; Cancel
    // (or a refused close) asks the session to go on, and the clock keeps running; otherwise
    // the clock stops. During an operation on the signs the session is asked to go on, and the
    // window closes once the operation has ended.
    void QueryEndSession(SessionEnd& session);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The program's start-up hands the window its dialogs.
    friend class FormSet;
    void UseDialogs(const WindowDialogs& dialogs);

    // ---- Start-up and shutdown (mainUnit.cpp)
    // The start-up sequence; run by the constructor.
    void FormCreate();
    // The close question; clears canClose to keep the window open. While an operation on the
    // signs runs, the close is kept for its end (CloseWhenAsked) and the window stays open.
    void FormCloseQuery(bool& canClose);
    // A close asked while an operation on the signs ran is carried out once it has ended, from
    // the event loop, as the user's close: its question, and Cancel keeping the window.
    void CloseWhenAsked();
    bool closeAsked_ = false;
    // Closes the preview window and the schedule dialogs, stops the clock, writes the settings
    // and frees the frame cache.
    void FormClose();
    // The chosen port (its path, else the index of settings that hold none) and the language
    // from the settings file; a language outside 0..5 reads 0. The port is chosen in ComboBox9
    // wherever its adapter now stands (ChooseRememberedPort), and none while it is absent.
    void ReadSettings();
    // Writes the port's index, path and stable name, and the language.
    void WriteSettings();
    // Refills ComboBox9 with the link's ports: those that can be opened now, sorted as text. The
    // chosen port is chosen while it is listed, and again when it is back. At start-up, and
    // whenever the user opens the box; while an operation on the signs runs, the list stays as
    // it is.
    void ListComPorts();
    // The user chose the port at `index` of the list, `path`. Refused while an operation on the
    // signs runs: the box shows the operation's port again.
    void ChoosePort(int index, const QString& path);
    // The port an operation on the signs goes to: where the chosen adapter stands now in the
    // link's list; its stable name when that adapter is not plugged in; empty when none is chosen.
    QString ChosenPort();
    // Fills ControlTable from the Tags of the window's controls.
    void BuildControlTable();
    // The control of an entry as T, or nullptr when the entry is empty or of another kind.
    template <typename T>
    T* ControlAt(int entry) const {
        return entry >= 0 && entry < kControlTableSize ? dynamic_cast<T*>(ControlTable[size_t(entry)]) : nullptr;
    }
    // Caption := TitlePrefix + the file name of the document's file.
    void SetCaption();
    // The clock's tick: the first one opens the recent project and sets the preview's charset;
    // every later one is PlaybackTick. The clock is re-armed on every way out.
    void Timer1Timer();
    // Draws the pictures the form holds (crosses, black picture, glyphs, icons).
    void DrawFormPictures();
    // Gives the form the edition's shape: the displays' crosses, scales and places, the
    // play-list rows, the text grid's columns and the editors it has. Runs before CompleteForm.
    void ApplyPanelShape();
    // The panels that own their widgets, and the big preview, made as soon as the form is set up.
    void MakePanels();
    // What the form description cannot hold: grid column widths and row heights, pixel font
    // sizes, the tool button's drop-down menu.
    void CompleteForm();
    // The event bindings, one routine per section: the section's file makes its own.
    void BindEvents();
    void BindLanguageEvents();
    void BindProjectEvents();
    void BindSignEvents();
    void BindPlaybackEvents();
    void BindEditLanguageEvents();
    // The parking-arrow files: with both in AnimationsFolder the parking record names them and
    // the two direction boxes are enabled; otherwise the boxes are unchecked and disabled, and
    // hidden in an edition without the arrows, which looks for no file. True when both files
    // are there.
    bool CheckArrowFiles();

    // ---- Languages (mainLanguage.cpp)
    // Puts the current language's texts on the window.
    void ApplyLanguage();
    // A message's or a prompt's text in the current language.
    QString Text(PromptText text) const;
    // Lays the tool buttons out by their captions and places the progress bar after them.
    void ArrangeToolBar();
    // The Language menu: sets the language, applies it and stores it.
    void ChooseLanguage(int language);
    // The views of the records' texts and names decoded anew in the language's code page: the
    // text editor, the parking-arrow names, the animation and text grids. For a language
    // switch; the records keep their bytes.
    void ShowRecordTexts();

    // ---- Project commands (mainProject.cpp)
    void NewPlayPorject1Click();
    void OpenPlayPorject1Click();
    // filename0Click .. filename9Click: opens recent entry `entry` (0..9).
    void filenameClick(int entry);
    // Saves to the document's file; with no file it is Save as.
    void SavePlayPorject1Click();
    void SavePlayPorjectAs1Click();
    void Exit1Click();
    // The document takes DefaultProjectFile(); sets the caption; ResetEditor.
    void NewProject();
    // Resets the editors and empties the play list, the animation selection and the receiver
    // table; the animation list, the display settings and the schedules stay. The frame cache
    // is emptied and every decoding dropped.
    void ResetEditor();
    // The save question before the project is replaced. True when the caller may replace it
    // (Yes saved it, or No); false on Cancel or when the save failed. It resets nothing: the
    // project stays as it is until the caller replaces it.
    bool ConfirmSaveChanges();
    // Opens the document's file and shows it in every view (the first tick's open). A file that
    // is not a project file is reported and a nameless project of defaults is shown in its place.
    void OpenProject();
    // Opens `path` in place of the current project; a file that is refused is reported and
    // nothing changes. True when the project was replaced.
    bool OpenProjectFile(const QString& path);
    // With `moveToFront`, the document's file goes to the head of the recent list; the list is
    // written and the recent-file menu shows it.
    void UpdateRecentFiles(bool moveToFront);
    // The recent-file menu and the tool button's drop-down show the recent list.
    void ShowRecentFiles();
    // Program folder + "/NEW.PLST".
    QString DefaultProjectFile() const;
    // The schedule dialogs the window was given.
    std::vector<ScheduleDialog*> ScheduleDialogs() const;
    // Refills the schedule dialogs' controls from the records.
    void LoadScheduleDialogs();
    // Each schedule dialog whose controls hold an edit the records lack stores it; the project is
    // then marked modified. Before the project is replaced or the window closes.
    void StoreScheduleDialogs();
    // Shows the records in every view: receiver boxes, animation editors and the entries of the
    // animation under the cursor, text editors, clock settings, play-list scroll bar and panel,
    // parking settings.
    void RefreshProjectViews();
    // Shows the records again where the views only show them, changing nothing: the receiver
    // boxes, the animation and text grids with their boxes, the parking names and settings, and
    // the play list from its last entries. When the document says its records changed.
    void ShowRecords();
    // Stores the schedule dialogs' controls and saves the project to `path`; a failure is shown
    // and gives false.
    bool StoreAndSave(const QString& path);
    // Save as: asks for a name and saves there; the project takes the name only once it is in
    // that file. False when the dialog was cancelled or the save failed.
    bool SaveProjectAs();
    // Decodes the play list's animations and, with the parking item on, the arrows; a file that
    // fails leaves its slot empty and is reported once all were tried.
    void LoadProjectAnimations();

    // ---- Sign operations (mainSignOps.cpp)
    // One operation on the signs at a time: while one runs (the link's state says so), another
    // is refused, and every command that must wait is disabled (WaitForSignOperation). The
    // receiver selection is taken once, when an operation starts.
    // The clock command: the PC's local time to the selected receivers.
    void SyncTime1Click();
    // The play-list upload; the link's state is Upload while it runs.
    void Send1Click();
    // The schedule dialogs' "Set": what the edition's signs take of the project's schedules.
    void SendOpenCloseTimes();
    void SendBrightness();
    // While an operation runs, every action of the window waits but those that cannot hold the
    // line (the languages and the schedule dialogs' openers): the waiting actions are disabled,
    // with the tool buttons that run them, and so are Add and the dialogs' Set. `running` false
    // gives them all back.
    void WaitForSignOperation(bool running);
    // Gives back Send, Time and the schedule dialogs' Set once an upload's sending is over.
    void EnableSendControls();
    // True for the actions that run during an operation on the signs.
    static bool RunsDuringSignOperation(const QAction& action);
    // True for the actions that wait while animation files are decoded: those that replace, save
    // or send the project.
    static bool WaitsForDecoding(const QAction& action);
    // True when `action` must wait now, for an operation on the signs or for a decoding.
    bool Waits(const QAction& action);
    // Each action of the window enabled unless it waits now.
    void ShowWaitingCommands();
    // The progress bar of an operation on the signs: at `position` of `maximum`, shown or
    // hidden. While it is hidden, the decoding's bar shows, if it has one.
    void ShowProgress(int position, int maximum, bool visible);
    // The progress bar after the tool buttons: the operation's while it shows one, otherwise the
    // decoding's while a decoding needs it, otherwise hidden.
    void UpdateProgressBar();
    struct SignProgress {
        int Position = 0;
        int Maximum = 1;
        bool Visible = false;
    };
    SignProgress signProgress_;
    // Binds a command of the window to its handler under that rule: a command that waits does
    // nothing while an operation runs, however it is triggered.
    void BindCommand(QAction& action, std::function<void()> handler);
    void BindCommand(QAction& action, void (TmainForm::*handler)());
    // The tool button runs `action`, and is enabled while it is.
    static void BindToolButton(QToolButton& button, QAction& action);
    // A message box with the program's caption. While an operation on the signs runs it is
    // held, and shown once the operation has ended: a box runs a loop of its own, which would
    // hold the line meanwhile.
    void ShowMessage(Prompts::Kind kind, const Notice& message);
    // Shows the messages held during an operation, in their order.
    void ShowHeldMessages();
    // True while an operation on the signs runs.
    bool SignsBusy();
    // The sign link, the upload and the window's side of them, and of one operation.
    struct SignOperations;
    class WindowOperation;
    std::shared_ptr<SignOperations> signOps_;
    SignOperations& SignOps();
    // Messages that came while an operation on the signs ran.
    std::vector<std::pair<Prompts::Kind, Notice>> heldMessages_;
    // An operation on the signs runs: from its start until every command is given back.
    bool signOperation_ = false;

    // ---- Decoding (mainDecoding.cpp): animation files are decoded off the window's thread, one
    // request after another; their frames go into the cache as they come.
    using DecodingDone = PanelHost::DecodingDone;
    // Decodes the files into their slots; `done` runs on this thread once all are in, with each
    // failure in the files' order. What was asked before for the same slots is left out.
    // Nothing happens without a frame cache; `done` never runs when the window closes first, nor
    // when every file of the request was left out before it came in.
    void DecodeAnimations(std::vector<SlotFile> files, DecodingDone done);
    // The request first in the queue starts, when none runs; with `installNow` what needs no
    // decoding goes in at once, otherwise at the window's next look.
    void StartNextDecoding(bool installNow);
    // Adds what was decoded, and ends the request once all its files are in, or none it still
    // wants is left; `asked` when the decoding threads asked for it, which shows the progress of
    // a decoding not yet over.
    void ContinueDecoding(bool asked);
    // ContinueDecoding, from the window's event loop.
    void LookAtDecodingSoon();
    // Nobody needs the frames of `slot` any more: every file into it, waiting or being decoded,
    // is left out; its frames never reach the cache. The slot is left as it is.
    void CancelDecoding(int slot);
    // Animation record i was deleted: the cache's slots and the files still to come into them
    // move up with the records after it; the files of record i are left out.
    void AnimationDeleted(int i);
    // CancelDecoding without its end: the waiting requests with no file left go.
    void LeaveOutSlot(int slot);
    // Files of the request being decoded were left out: it may need nothing more.
    void LeftOutOfCurrent();
    void AfterLeavingOut();
    // The commands and the progress bar follow what is still needed.
    void DecodingChanged();
    // Where the queue's bar stands (0..1000), never going back until the queue is empty; false
    // when the decoding shows no bar.
    bool DecodingProgress(int& permille);
    // Another project replaces the one shown: every request is dropped, and no slot keeps the
    // frames of the project that goes.
    void ForgetProjectFrames();
    // Drops every request, the one being decoded included, at once: its threads stop on their
    // own and tell the window nothing more.
    void StopDecoding();
    void MakeDecodings();
    struct Decodings;
    std::shared_ptr<Decodings> decodings_;

    // ---- The panels' side of the window (mainPanelSide.cpp): the host the panels ask and tell,
    // and the form's pictures they draw with.
    struct PanelSide;
    std::shared_ptr<PanelSide> panelSide_;  // made with the panels
    PanelHost* host_ = nullptr;             // the panel side as the panels see it
    const FormPictures* pictures_ = nullptr;
    // The form's black picture, as the displays the clock draws share it.
    std::shared_ptr<const gfx::Bitmap> sharedBlack_;
    // The play list changed: its panel shows it again, and after an entry was added or removed,
    // from the last entries on.
    void RefreshPlayListPanel();
    void UpdatePlayListScrollBar();

    // ---- Playback clock and previews (mainPlayback.cpp)
    // Every tick after the first: by the preview window's mode the thumbnails and the big
    // preview, the whole play list or one text; nothing while uploading. Timer1 is re-armed with
    // the rest of the 25 ms period (at least 1 ms) on every way out; an error is reported once,
    // not again until a tick has gone well, and the clock goes on.
    void PlaybackTick();
    // The clock's tick count in milliseconds: the tick source when set, else a steady clock.
    int64_t TickNow() const;
    // Something may change what is shown: the clock ticks again at its tick interval, and a
    // sleeping clock first counts the ticks it slept through, as the 25 ms clock would have
    // run them.
    void WakeClock();
    // Stops the clock, asleep or not; only starting it again brings it back.
    void StopClock();
    // While the clock sleeps: the counters of the rows on screen as the 25 ms clock would have
    // left them at `now`, each tick it missed counted once.
    void CatchUpClock(int64_t now);
    // Catches up and wakes the clock on the program's events while it sleeps.
    class ClockWatch;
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
    // Shows the preview window in the mode set.
    void ShowPreviewWindow();
    // The brightness and open/close dialogs, loaded from the records unless they are shown
    // already. Opening one changes nothing; each edit that reaches the records, or that a save
    // would store, marks the document modified.
    void ToolButton5Click();
    void ToolButton7Click();
    void OpenScheduleDialog(ScheduleDialog& dialog);
    // Closes the preview window and the schedule dialogs where they are open.
    void CloseModelessWindows();
    // The routines of the clock's modes (mainPlayback.cpp).
    struct Playback;
    // The last tick failed and was reported; later failures stay quiet until a tick goes well.
    bool tickFailed_ = false;
    // The clock sleeps (its timer stopped) while nothing on screen can change; sleptSince_ is
    // the last moment, in the clock's milliseconds, at which it has counted its ticks.
    bool clockAsleep_ = false;
    int64_t sleptSince_ = 0;
    // Ticks since the clock was woken or started, up to the number after which it may sleep.
    int ticksSinceWake_ = 0;

    // ---- The translation editor (mainEditLanguage.cpp)
    // "Edit Language" while its items are hidden (the Login item of the menu bar) asks for the
    // access code; a right one shows the menu with its five items.
    void Menu1Click();
    // One edit of language `language` (1..5), `name` heading its column; the five items are
    // hidden again afterwards.
    void EditLanguage(int language, const QString& name);
    // The translation editor's save: over the language file when start-up loaded it or there is
    // none, else into a new file beside it, which later saves of this run replace.
    void SaveLanguageTable();
    bool languageFileOurs_ = false;  // the language file holds what this run loaded or saved
    QString languageSavePath_;       // where the last save went; empty before the first
    // The five items of "Edit Language" shown (the menu in the menu bar) or hidden (the Login
    // item in its place).
    void ShowEditLanguageItems(bool shown);

    // ---- The window's state
    // The form's widgets (generated from mainUnit.ui): each panel takes its own when it is made;
    // the rest (menus, tool bar, big preview, the form's pictures) are the window's.
    std::unique_ptr<Ui::TmainForm> ui;
    const EditionTraits& edition_;
    ProjectDocument* document_ = nullptr;           // a child of the window
    QTimer* Timer1 = nullptr;                       // the playback clock, 25 ms, off until FormCreate ends
    std::function<int64_t()> tickSource_;           // empty: a steady clock
    std::unique_ptr<FrameEncoder> readCrossimage1;  // the frame encoder of the upload, the edition's
    std::unique_ptr<CrossBackgrounds> Backgrounds;  // what clock and text items stand on
    std::unique_ptr<Tgifinfo> frameCache_;          // from FormCreate to FormClose
    uint8_t OpenOnFirstTick = 0;                    // open the document's file on the next tick
    uint8_t FirstTick = 0;                          // the playback clock has not ticked yet
    QString TitlePrefix;                            // put before the project file name in the caption
    QString LanguageFilePath;                       // program folder + the language file; empty when built in
    QString AnimationsFolder;                       // program folder + "/Animations/", separator included
    int32_t LanguageIndex = 0;                      // 0 English, 1 French, 2 Italian, 3 Spanish, 4 Greek, 5 Russian
    int32_t ComIndex = 0;                           // the chosen entry of ComboBox9; -1 while its port is away
    QString ComPath;                                // the chosen port's path; empty until one is known
    QString ComStableName;                          // the chosen adapter's stable name; empty when it has none
    // The language's font charset (0, 161 Greek, 204 Russian). Qt fonts carry every script, so
    // the charset only names the code page in which the window's 8-bit texts are decoded.
    int32_t Charset = 0;
    // Tagged controls by entry (the edition's ControlTableLayout); nullptr where none is registered.
    std::array<QWidget*, kControlTableSize> ControlTable{};
    int64_t LastTick = 0;  // milliseconds at the start of the current tick
    WindowDialogs dialogs_;
    ReceiverPanel* receivers_ = nullptr;    // a child of its grid
    AnimationPanel* animations_ = nullptr;  // a child of its grid
    PlayListPanel* playList_ = nullptr;     // a child of its frame
    TextPanel* texts_ = nullptr;            // a child of its grid
    ClockPanel* clocks_ = nullptr;          // a child of the hour box
    BigPreview* bigPreview_ = nullptr;      // a child of its display
    // What the play-list panel of the edition needs beyond the form's: the window grows by it.
    QSize panelGrowth_;
    // Last, so that it goes first: no event reaches the clock of a window that is going, or
    // that failed to be built.
    std::unique_ptr<QObject> clockWatch_;
};

template <typename T>
T* TmainForm::Tagged(int tag) const {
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

}  // namespace glimora
