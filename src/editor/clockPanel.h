#pragma once
// The main window's fixed play-list items: the hour, the date and the temperature (their boxes,
// seconds and the temperature correction), the background crosses (shown or not, their two
// colours with a swatch each) and the parking arrows (the two file names, loops, speed and the
// two direction boxes with their labels). The panel owns these widgets; the window reaches them
// only through it.

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <string_view>

class QComboBox;
class QIcon;
class QLabel;
class QLineEdit;
class QSpinBox;
class QWidget;

namespace glimora {

class BigPreview;
class FormPictures;
class PanelHost;
class ProjectModel;
class TImage;
class TMyspinEdit;
class Tmycheckbox;
struct EditionTraits;

class ClockPanel : public QObject {
public:
    struct Widgets {
        Tmycheckbox* Hour;
        Tmycheckbox* Date;
        Tmycheckbox* Temperature;
        QSpinBox* HourSeconds;
        QSpinBox* DateSeconds;
        QSpinBox* TemperatureSeconds;
        TMyspinEdit* Correction;
        QLabel* CrossesLabel;  // "show crosses", beside the box
        QComboBox* ShowCrosses;
        QComboBox* FilledColour;
        QComboBox* OutlineColour;
        TImage* FilledSwatch;
        TImage* OutlineSwatch;
        QLineEdit* RightArrow;
        QLineEdit* LeftArrow;
        QSpinBox* ArrowLoops;
        QComboBox* ArrowSpeed;
        Tmycheckbox* ToPlate;
        Tmycheckbox* ToOutside;
        std::array<QLabel*, 5> ArrowLabels;
    };
    // The texts the panel shows in the window's language.
    struct Texts {
        QString CrossesLabel;                // "show crosses"
        QStringList CrossChoices;            // "Yes", "No"
        QStringList ColourNames;             // the edition's colours
        std::array<QString, 5> ArrowLabels;  // in the order of Widgets::ArrowLabels
    };
    // Edits `project`'s clock items, crosses and parking arrows as `edition` shows them, the
    // swatches cut from `pictures`' crosses, an arrow file's double click played in `preview`;
    // they and the host outlive the panel.
    ClockPanel(const Widgets& widgets, ProjectModel& project, const EditionTraits& edition, PanelHost& host,
               const FormPictures& pictures, BigPreview& preview);

    // The colour boxes' items on their colours where the edition paints them, and the colour
    // boxes hidden where it has none; before the form is completed.
    void ApplyShape();
    // The swatches start as black 16×16 pictures.
    void DrawSwatches();
    // The correction editor's arrow glyphs.
    void SetSpinGlyphs(const QIcon& up, const QIcon& down);
    // New and Open: the clock boxes unticked; the crosses, which the project keeps, shown as
    // its records hold them.
    void Reset();
    // The clock boxes unticked; nothing else changes.
    void UntickItems();
    // The labels and the boxes' items in the window's language; the boxes keep their choices,
    // and a label whose text is wider than the form allows moves what stands after it.
    void ShowTexts(const Texts& texts);

    // Loads the crosses and the clock items' editors; ticks the boxes of clock items in the
    // play list (never unticks).
    void ShowSettings();
    // Loads the parking editors: the two file names, loops and speed.
    void ShowParkingSettings();
    // The two arrow file names decoded anew in the language's code page; nothing is stored.
    void ShowArrowNames();
    // The direction boxes unticked and enabled when both arrow files are there; with
    // `shown` false (an edition without the arrows) every parking editor is hidden.
    void EnableArrows(bool present, bool shown);
    // The direction box of an opened project's arrows ticked: to the plate, or to outside.
    void ShowDirection(bool toPlate);

    // The temperature correction as its editor shows it.
    int TemperatureCorrection() const;

private:
    // The crosses' boxes and swatches show the records.
    void ShowCrossSettings();
    // The swatches show the two chosen cross colours.
    void ShowColourSwatches();
    // Ticking adds the item's entry, unticking removes it; the play list's limit refuses a tick.
    void ClockBoxClicked(Tmycheckbox* box, int32_t code);
    // Stores an editor's value into the project; a change modifies it.
    void Store(int32_t& field, int32_t value);
    // While the item's box is ticked: its entry restarts and the project is modified.
    void RestartItem(const Tmycheckbox* box, int32_t code);
    void CrossesChosen();
    void FilledColourChosen();
    void OutlineColourChosen();
    // A direction box (0 arrows to the plate, the right arrow; 1 to outside, the left one):
    // the arrows go into the play list in this box's direction, or come out.
    void ArrowBoxClicked(Tmycheckbox* box, Tmycheckbox* other, int32_t direction);
    // Shows a parking-arrow file (its record bytes) in the big preview: a still picture at
    // once, a GIF at the arrows' speed.
    void PreviewArrowFile(std::string_view fileName, int32_t arrowSlot);

    Widgets widgets_;
    ProjectModel& project_;
    const EditionTraits& edition_;
    PanelHost& host_;
    const FormPictures& pictures_;
    BigPreview& preview_;
    // Set while the editors are loaded from the records.
    bool showing_ = false;
};

}  // namespace glimora
