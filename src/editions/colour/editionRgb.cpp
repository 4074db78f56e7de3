/*
 * Gathers the colour edition into one EditionTraits value: the LED palette, grid columns, moved
 * control places and panel shape, window and dialog sizes, text lookups, and hooks. The hooks make
 * the edition's project model, frame encoder and upload, and build its schedule payloads. The text
 * functions map enum values to built-in window strings or messages in the requested language. The
 * payload hooks take a generic ProjectModel and return byte vectors copied from the colour
 * encoders' fixed arrays.
 */
#include "editions/colour/editionRgb.h"

#include "editions/colour/colourDisplay.h"
#include "editions/colour/colourTable.h"
#include "editions/colour/frameEncoderRgb.h"
#include "editions/colour/linkRgb.h"
#include "editions/colour/messageTable.h"
#include "editions/colour/projectModelRgb.h"
#include "editions/colour/scheduleTexts.h"
#include "editions/colour/traitsRgb.h"
#include "editions/colour/uploadHookRgb.h"
#include "editions/colour/uploadWireRgb.h"
#include "editions/colour/windowTexts.h"

#include <array>
#include <iterator>
#include <utility>

namespace glimora {
namespace {

// The seven LED colours by colour index.
constexpr std::array<gfx::Color, ColourTable.size()> kLedColoursRgb = [] {
    // Built at compile time by an immediately invoked lambda, so the palette keeps the table's
    // order and size. Entry i is the colour of colour index i; for example, 3 is BLUE's.
    std::array<gfx::Color, ColourTable.size()> colours{};
    for (size_t i = 0; i < ColourTable.size(); ++i) colours[i] = ColourTable[i].Colour;
    return colours;
}();

// The text grid's columns: a wider colour column for the seven colour names.
constexpr TextGridColumnShape kTextGridRgb[] = {
    {TextGridColumn::Select, 64}, {TextGridColumn::Text, 255},   {TextGridColumn::Font, 95},
    {TextGridColumn::Size, 72},   {TextGridColumn::Colour, 74},  {TextGridColumn::Offset, 53},
    {TextGridColumn::Speed, 63},  {TextGridColumn::Preview, 70},
};

// The animation grid with its grey column.
constexpr AnimationGridColumnShape kAnimationGridRgb[] = {
    {AnimationGridColumn::Select, 79}, {AnimationGridColumn::Name, 111}, {AnimationGridColumn::Loop, 97},
    {AnimationGridColumn::Speed, 105}, {AnimationGridColumn::Gray, 64},
};

// The animation grid's fifteen lines take the room of the controls below it: the clock items
// move up under it, Add and Delete, the crosses and their colours go where the parking arrows
// stand on the red/green window, the big preview beside the clock items. The big preview's hint
// fills the room between the colour boxes and the text grid.
constexpr ControlPlace kPlacesRgb[] = {
    {"Label1", 230, 400},           {"Label3", 384, 400},         {"mycheckbox14", 244, 427}, {"Label4", 270, 425},
    {"SpinEdit2", 384, 424},        {"mycheckbox15", 244, 455},   {"Label5", 270, 453},       {"SpinEdit3", 384, 452},
    {"mycheckbox16", 244, 483},     {"Label6", 270, 481},         {"SpinEdit4", 384, 480},    {"MyspinEdit4", 456, 479},
    {"dispCrossimage11", 600, 402}, {"Label27", 718, 482, 0, 43}, {"Addbmp", 718, 402},       {"Deletebmp", 824, 402},
    {"Label26", 718, 434, 212},     {"ComboBox4", 934, 432},      {"ComboBox13", 718, 458},   {"Image18", 830, 462},
    {"ComboBox7", 854, 458},        {"Image19", 966, 462},
};

// Ten play-list rows with their thumbnails, as on the red/green window.
constexpr PanelShape kPanelRgb{.VisiblePlayRows = 10,
                               .ThumbnailScale = 1,
                               .ThumbnailTops = {80, 130, 180, 230, 280, 330, 380, 430, 480, 530},
                               .BigPreviewScale = 2,
                               .BigPreviewGrid = 0,
                               .PreviewScale = 6,
                               .PreviewGrid = 1,
                               .PreviewWidth = 357,
                               .PreviewHeight = 362,
                               .ClockFontSize = 12,
                               .CrossColourBoxes = true,
                               .TextGrid = kTextGridRgb,
                               .ClockTextpos = 44,
                               .ShortReadingTextpos = 32,
                               .LongReadingTextpos = 40,
                               .ThumbnailsKeepCounters = true,
                               .AnimationGrid = {.Columns = kAnimationGridRgb, .Lines = 15, .CursorReach = 14},
                               .PaintedColourItems = true,
                               .OutlineSecondSwatch = true,
                               .TextEditorOnBlack = true,
                               .Places = kPlacesRgb};

// Each control text and the built-in text that goes on the control of the same name.
constexpr std::pair<ControlText, WindowText> kControlTexts[] = {
    {ControlText::StringGrid2Id, WindowText::StringGrid2Id},
    {ControlText::StringGrid2Send, WindowText::StringGrid2Send},
    {ControlText::StringGrid2Rece, WindowText::StringGrid2Rece},
    {ControlText::StringGrid1Select, WindowText::StringGrid1Select},
    {ControlText::StringGrid1Name, WindowText::StringGrid1Name},
    {ControlText::StringGrid1Loop, WindowText::StringGrid1Loop},
    {ControlText::StringGrid1Speed, WindowText::StringGrid1Speed},
    {ControlText::Label25, WindowText::Label25},
    {ControlText::MTranBtn9, WindowText::MTranBtn9},
    {ControlText::MTranBtn10, WindowText::MTranBtn10},
    {ControlText::Preview4, WindowText::Preview4},
    {ControlText::Label2, WindowText::Label2},
    {ControlText::Addbmp, WindowText::Addbmp},
    {ControlText::Deletebmp, WindowText::Deletebmp},
    {ControlText::Label1, WindowText::Label1},
    {ControlText::Label3, WindowText::Label3},
    {ControlText::Label4, WindowText::Label4},
    {ControlText::Label5, WindowText::Label5},
    {ControlText::Label6, WindowText::Label6},
    {ControlText::Label26, WindowText::Label26},
    {ControlText::StringGrid3Select, WindowText::StringGrid3Select},
    {ControlText::StringGrid3Texte, WindowText::StringGrid3Texte},
    {ControlText::StringGrid3Fonts, WindowText::StringGrid3Fonts},
    {ControlText::StringGrid3Size, WindowText::StringGrid3Size},
    {ControlText::StringGrid3Color, WindowText::StringGrid3Color},
    {ControlText::StringGrid3Offset, WindowText::StringGrid3Offset},
    {ControlText::StringGrid3Speed, WindowText::StringGrid3Speed},
    {ControlText::StringGrid3Preview, WindowText::StringGrid3Preview},
    {ControlText::ComboBox4Yes, WindowText::ComboBox4Yes},
    {ControlText::ComboBox4No, WindowText::ComboBox4No},
    {ControlText::StringGrid1Hint, WindowText::StringGrid1Hint},
    {ControlText::Label27, WindowText::Label27},
    {ControlText::Label7, WindowText::Label7},
    {ControlText::Label8, WindowText::Label8},
    {ControlText::Label9, WindowText::Label9},
    {ControlText::Label10, WindowText::Label10},
    {ControlText::Label11, WindowText::Label11},
    {ControlText::File1, WindowText::File1},
    {ControlText::NewPlayPorject1, WindowText::NewPlayPorject1},
    {ControlText::OpenPlayPorject1, WindowText::OpenPlayPorject1},
    {ControlText::SavePlayPorject1, WindowText::SavePlayPorject1},
    {ControlText::SavePlayPorjectAs1, WindowText::SavePlayPorjectAs1},
    {ControlText::Exit1, WindowText::Exit1},
    {ControlText::Control1, WindowText::Control1},
    {ControlText::Send1, WindowText::Send1},
    {ControlText::SyncTime1, WindowText::SyncTime1},
    {ControlText::SetBright1, WindowText::SetBright1},
    {ControlText::OpenClose1, WindowText::OpenClose1},
    {ControlText::Language1, WindowText::Language1},
    {ControlText::English1, WindowText::English1},
    {ControlText::French1, WindowText::French1},
    {ControlText::Italian1, WindowText::Italian1},
    {ControlText::Spanish1, WindowText::Spanish1},
    {ControlText::Greece1, WindowText::Greece1},
    {ControlText::Russia1, WindowText::Russia1},
    {ControlText::ToolButton1, WindowText::ToolButton1},
    {ControlText::ToolButton2, WindowText::ToolButton2},
    {ControlText::ToolButton3, WindowText::ToolButton3},
    {ControlText::ToolButton4, WindowText::ToolButton4},
    {ControlText::ToolButton6, WindowText::ToolButton6},
    {ControlText::ToolButton5, WindowText::ToolButton5},
    {ControlText::ToolButton7, WindowText::ToolButton7},
};
// The build fails unless this table has exactly one row fewer than ControlText::Count. The missing
// row is the grey heading, which ControlTextRgb answers itself, so a control text added without a
// row here stops the build.
static_assert(std::size(kControlTexts) + 1 == size_t(ControlText::Count), "every control but the grey heading");

// A linear search over the pairs. The first row whose control matches gives its window text in the
// requested language. A text with no row comes back as a null QString.
QString ControlTextRgb(ControlText text, int language) {
    // The grey column's heading is one Latin-1 string, the same in every language.
    if (text == ControlText::StringGrid1Gray) return QString::fromLatin1(kGrayHeaderRgb);
    for (const auto& [control, builtIn] : kControlTexts)
        if (control == text) return WindowString(builtIn, language);
    return {};
}

QString PromptTextRgb(PromptText text, int language) {
    // The switch lists every prompt and has no default, so compilers that warn on unhandled
    // enumerators flag a new one. A value outside the enumerators falls through to the null text
    // at the end.
    switch (text) {
        case PromptText::ProgramName:
            // The program name is not translated.
            return QStringLiteral("Glimora");
        case PromptText::SaveQuestion:
            return MessageText(kMessageSaveQuestion, language);
        case PromptText::SaveTitle:
            return MessageText(kMessageSavePlayProject, language);
        case PromptText::UploadDone:
            return MessageText(kMessageInfoAreSet, language);
        case PromptText::HourItem:
            return MessageText(kMessageHour, language);
        case PromptText::DateItem:
            return MessageText(kMessageDate, language);
        case PromptText::TemperatureItem:
            return MessageText(kMessageTemperature, language);
        case PromptText::TextItem:
            // The item's number follows after a blank: "Text 1".
            return MessageText(kMessageText, language) + QLatin1Char(' ');
    }
    return {};
}

// The colour boxes name the LED colours alike in every language.
QString ColourNameRgb(int index, int) {
    // The language argument is ignored. Index 2 gives YELLOW, while -1 or 7 give a null text.
    return index >= 0 && size_t(index) < ColourTable.size() ? QString::fromLatin1(ColourTable[size_t(index)].Name)
                                                            : QString();
}

// Each call returns a new model that the caller owns through the unique_ptr.
std::unique_ptr<ProjectModel> MakeProject() { return std::make_unique<PlayProjectRgbModel>(); }

std::unique_ptr<FrameEncoder> MakeEncoder() { return std::make_unique<FrameEncoderRgb>(); }

// The colour signs take their own schedule payloads: the correction as a signed byte and eight
// brightness levels with the control mode.
std::vector<uint8_t> OpenClosePayload(ProjectModel& project, int temperatureCorrection) {
    // The encoder returns a fixed-size byte array; its bytes are copied in order into the vector
    // that the hook signature asks for.
    const OpenClosePayloadRgbBytes bytes = OpenClosePayloadRgb(project.OpenCloseTimes(), temperatureCorrection);
    return {bytes.begin(), bytes.end()};
}

std::vector<uint8_t> BrightnessPayload(ProjectModel& project) {
    // The brightness list exists only on the colour model, so the reference cast requires a
    // project made by MakeProject. Any other ProjectModel makes dynamic_cast throw std::bad_cast.
    const BrightnessPayloadRgbBytes bytes =
        BrightnessPayloadRgb(dynamic_cast<PlayProjectRgbModel&>(project).Records().BrightList);
    return {bytes.begin(), bytes.end()};
}

}  // namespace

// kDisplay48c is constant-initialised in its own unit, so this copy of it is safe at start-up.
const EditionTraits kEditionRgb{
    .Cross = kCrossRgb,
    .Display = kDisplay48c,
    .Colours = kLedColoursRgb,
    .Link = kLinkRgb,
    .Upload = kUploadRgb,
    .Fonts = kTextFontsRgb,
    .Panel = kPanelRgb,
    .Files = {.RecentFiles = kRecentFilesNameRgb,
              .LanguageFile = kLanguageFileNameRgb,
              .AnimationFilter = "animation file(*.crs;*.bmp;*.jpg;*.gif;*.AVI)|*.crs;*.bmp;*.jpg;*.gif;*.AVI|"
                                 "crs file (*.crs)|*.crs|Bitmaps (*.bmp)|*.bmp|JPEG Image File (*.jpg)|*.jpg|"
                                 "GIF Image (*.gif)|*.gif|AVI File (*.AVI)|*.AVI"},
    .Texts = {.Control = &ControlTextRgb,
              .Prompt = &PromptTextRgb,
              .ColourName = &ColourNameRgb,
              .FixedCaption = "Glimora V10",
              .FixedTitlePrefix = "Glimora V10 - ",
              .BrightDialog = &BrightDialogTextsOf,
              .OpenCloseDialog = &OpenCloseDialogTextsOf},
    .Window = {.Resizable = true,
               .Width = 1022,
               .Height = 731,
               .FirstTickMs = 1,
               .Controls = {.Entries = 123, .Pictures = -1, .CheckBoxes = 20, .RowButtons = 91, .Thumbnails = 112},
               .ParkingArrows = false},
    // The text colour box goes back to GREEN; the cross colours stay.
    .Reset = {.TextColourItem = 1},
    // The brightness buttons sit lower; "Opening Days" heads the day boxes, and a store clears the
    // open/close times' first byte.
    .Dialogs = {.TranslationEditor = false,
                .Bright = {.Width = 500, .Height = 326, .ButtonsTop = 271},
                .OpenClose = {.Width = 537,
                              .Height = 403,
                              .DaysHeading = 40,
                              .ButtonsTop = 354,
                              .EtchedWeekPanel = true,
                              .StoresAlwaysOpen = true}},
    .Hooks = {.MakeProject = &MakeProject,
              .MakeEncoder = &MakeEncoder,
              .MakeUpload = &MakeUploadRgb,
              .OpenClosePayload = &OpenClosePayload,
              .BrightnessPayload = &BrightnessPayload},
};

}  // namespace glimora
