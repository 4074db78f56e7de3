#pragma once
// Everything in which the programs built from this tree differ, as one plain value that each
// program's main hands to the editor: the cross, what its displays draw, the link and upload on
// the wire, the text items' fonts, the shape of the window's panels, the files beside the
// program, and the few places where an edition brings code of its own (its project records,
// with their defaults and load rules, its frame encoder, its part of the upload). Nothing in the editor or below it
// defaults to one edition's values.

#include "editor/editionTexts.h"
#include "imaging/crossDisplay.h"
#include "imaging/crossGeometry.h"
#include "imaging/crossPictures.h"
#include "imaging/frameEncoder.h"
#include "imaging/listUnit.h"
#include "imaging/textFonts.h"
#include "link/linkProfile.h"
#include "link/upload.h"
#include "platform/gfx/color.h"
#include "project/projectModel.h"

#include <array>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

namespace glimora {

// What a column of the text items' grid shows and edits.
enum class TextGridColumn { Select, Text, Font, Size, Colour, Offset, Speed, Preview };

struct TextGridColumnShape {
    TextGridColumn Kind;
    int Width;  // pixels, without the grid line
};

// The text grid of the main form as it is drawn: every kind of column, in the form's widths.
inline constexpr TextGridColumnShape kFormTextGrid[] = {
    {TextGridColumn::Select, 64}, {TextGridColumn::Text, 253},   {TextGridColumn::Font, 107},
    {TextGridColumn::Size, 72},   {TextGridColumn::Colour, 61},  {TextGridColumn::Offset, 53},
    {TextGridColumn::Speed, 63},  {TextGridColumn::Preview, 72},
};

// What a column of the animation grid shows.
enum class AnimationGridColumn { Select, Name, Loop, Speed, Gray };

struct AnimationGridColumnShape {
    AnimationGridColumn Kind;
    int Width;  // pixels, without the grid line
};

// The animation grid of the main form as it is drawn.
inline constexpr AnimationGridColumnShape kFormAnimationGrid[] = {
    {AnimationGridColumn::Select, 79},
    {AnimationGridColumn::Name, 174},
    {AnimationGridColumn::Loop, 97},
    {AnimationGridColumn::Speed, 105},
};

// The animation grid: its columns, and the lines below its header that it shows, each with a
// select box (Tags 1..Lines) and, where the grid has a grey column, a grey box (Tags 51..).
struct AnimationGridShape {
    std::span<const AnimationGridColumnShape> Columns = kFormAnimationGrid;
    int Lines = 10;
    // How far below the top line the grid's cursor may stand.
    int CursorReach = 11;
};

// A control of the form that stands elsewhere in the edition's window.
struct ControlPlace {
    const char* Name;
    int X;
    int Y;
    int Width = 0;   // 0 keeps the form's
    int Height = 0;  // 0 keeps the form's
};

// How the main window's panels and the preview window are laid out for the edition's cross.
// The play-list panel's thumbnails are Cross.Size LEDs at ThumbnailScale; the row buttons follow
// their rows, and the window widens and grows by what the panel needs beyond the form's.
struct PanelShape {
    int VisiblePlayRows;  // play-list rows on screen, each a row button and a thumbnail
    // The thumbnails' scale and their tops in the play-list panel, one per visible row.
    int ThumbnailScale;
    std::array<int, 10> ThumbnailTops;
    int BigPreviewScale;  // the animation list's preview
    int BigPreviewGrid;
    int PreviewScale;  // the preview window's display
    int PreviewGrid;
    int PreviewWidth;  // the preview window's client area
    int PreviewHeight;
    int ClockFontSize;      // the clock items' digits on thumbnails and in the preview window
    bool CrossColourBoxes;  // the cross-colour boxes and their swatches are shown
    // The text items' grid, column by column; an edition without a kind of column has no editor for it.
    std::span<const TextGridColumnShape> TextGrid;
    // On a display without clock modes the window writes the clock items' readings as text at
    // these Txtpos: the time and the date, a temperature of one digit (1..9), any other.
    int ClockTextpos = 0;
    int ShortReadingTextpos = 0;
    int LongReadingTextpos = 0;
    // While the preview window plays the list the thumbnails keep their counters and go on
    // where they stood; otherwise they start again from their first frame.
    bool ThumbnailsKeepCounters = false;
    AnimationGridShape AnimationGrid = {};
    // The colour boxes paint each item on the colour it names.
    bool PaintedColourItems = false;
    // The second cross-colour swatch is cut from the outline cross, not the filled one.
    bool OutlineSecondSwatch = false;
    // The text editor shows its text on black, as the sign does.
    bool TextEditorOnBlack = false;
    // The form's controls that the edition moves, for the room its grids take.
    std::span<const ControlPlace> Places = {};
};

// The files beside the program.
struct EditionFiles {
    const char* RecentFiles;   // the recent-projects list
    const char* LanguageFile;  // the language table, or nullptr when the texts are built in
    // The Add dialog's filter of animation files: "description|patterns|…".
    const char* AnimationFilter;
};

// What New and Open do to the editors beyond the shared steps.
struct EditorReset {
    int TextColourItem;  // the item the text-colour box goes back to; −1: the edition has none
};

// Where the window's tagged controls lie in its table of controls: entry = Tag + the offset of
// the control's kind. Entries at or past Entries are not kept.
struct ControlTableLayout {
    int Entries;
    int Pictures;    // TImage: the filled crosses (Tags 1..7) and the outline crosses (8..14)
    int CheckBoxes;  // Tmycheckbox
    int RowButtons;  // TDisptranbtn: the play-list rows
    int Thumbnails;  // TdispCrossimage: the play-list thumbnails
};

// The main window itself.
struct WindowShape {
    // A resizable window of this outer size; otherwise the client area is fixed at the form's.
    bool Resizable;
    int Width;
    int Height;
    int FirstTickMs;  // the clock's first tick after start-up; then 12 ms, then every 25 ms
    ControlTableLayout Controls;
    // The parking arrows: without them no arrow file is looked for or decoded, and the two
    // direction boxes stay unchecked, disabled and hidden.
    bool ParkingArrows;
};

// The brightness dialog: its frame fills the client area, the Set and Close pair stays centred.
struct BrightDialogShape {
    int Width;  // client area
    int Height;
    int ButtonsTop;  // Set and Close
};

// The open/close dialog: its panels span the client area, the Set and Close pair stays centred.
struct OpenCloseDialogShape {
    int Width;  // client area
    int Height;
    // The "Opening Days" heading above the day boxes, whose strip and everything below move down
    // by this many pixels; 0: no heading.
    int DaysHeading;
    int ButtonsTop;  // Set and Close
    // The weekday panel is framed by a groove: a lowered outer and a raised inner bevel.
    bool EtchedWeekPanel;
    // Every store writes the never-shown always-open box, so 0, into the first byte of the
    // open/close times; otherwise that byte keeps what the file held.
    bool StoresAlwaysOpen;
};

// The menus and dialogs that not every edition has, and the shape of those every edition has.
struct EditionDialogs {
    bool TranslationEditor;  // "Edit Language", its access-code dialog and the translation editor
    BrightDialogShape Bright;
    OpenCloseDialogShape OpenClose;
};

struct EditionTraits;

// What an edition's upload renders from: the window's project, frame cache, encoder and
// backgrounds.
struct UploadSources {
    ProjectModel& Project;
    Tgifinfo& FrameCache;
    FrameEncoder& Encoder;
    const CrossBackgrounds& Backgrounds;
};

// Where the edition brings code of its own.
struct EditionHooks {
    // The edition's project, all records zero; its defaults and after-load rules come with it.
    std::unique_ptr<ProjectModel> (*MakeProject)();
    // The edition's frame encoder: what its frames hold and what of them goes on the line.
    std::unique_ptr<FrameEncoder> (*MakeEncoder)();
    // The edition's part of an upload: what it renders, its entries and its end mark.
    std::unique_ptr<UploadContent> (*MakeUpload)(const UploadSources& sources, const EditionTraits& edition);
    // What the schedule dialogs' Set sends, as the edition's signs take it, from its project.
    std::vector<uint8_t> (*OpenClosePayload)(ProjectModel& project, int temperatureCorrection);
    std::vector<uint8_t> (*BrightnessPayload)(ProjectModel& project);
};

struct EditionTraits {
    CrossGeometry Cross;        // the sign's LED cross
    CrossDisplayStyle Display;  // what the on-screen displays draw beyond the cross
    // The colours a text's or a cross's colour index names, in index order.
    std::span<const gfx::Color> Colours;
    LinkProfile Link;
    UploadProfile Upload;
    TextFonts Fonts;
    PanelShape Panel;
    EditionFiles Files;
    EditionTexts Texts;
    WindowShape Window;
    EditorReset Reset;
    EditionDialogs Dialogs;
    EditionHooks Hooks;
};

// The schedule payloads of the signs that keep the shared records: the open/close times with the
// temperature correction, and the four brightness periods.
std::vector<uint8_t> SharedOpenClosePayload(ProjectModel& project, int temperatureCorrection);
std::vector<uint8_t> SharedBrightnessPayload(ProjectModel& project);

// The play-list upload every edition whose frames are its encoder's planes shares: rendered
// from `sources` with the edition's upload profile, fonts and visible rows; a text's colour
// index names its colour in `textColours`.
std::unique_ptr<UploadContent> MakePlayListUpload(const UploadSources& sources, const EditionTraits& edition,
                                                  std::span<const gfx::Color> textColours);

// An edition value that the window cannot honour. The window checks the values it relies on
// as it is built, where it uses them, so an edition that asks for more rows, lines, colours or
// table entries than the form holds, or names a control the form lacks, stops there with the
// value named instead of being cut down or passed over.
class EditionError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Throws EditionError naming `name` (as it is written in EditionTraits), its value and the range
// `first`..`last` that `holds` describes, unless the value lies in that range.
void CheckEditionValue(const char* name, long long value, long long first, long long last, const char* holds);

}  // namespace glimora
