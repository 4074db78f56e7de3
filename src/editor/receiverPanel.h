#pragma once
// The main window's receiver list: the grid with one row per receiver (its number, the Send
// column under the boxes, the result of the last operation), the boxes over the visible rows
// that show and set the receivers' Send flags, and the port choice. The panel owns these
// widgets; the window reaches them only through it.

#include <QComboBox>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QTableWidget;

namespace glimora {

class ProjectModel;
class Tmycheckbox;

// The port box: a combo box that runs AboutToOpen before its list opens, however the user opens
// it (a click, Alt+Down, F4), so that the list can be read again first.
class PortBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> AboutToOpen;
    void showPopup() override;
};

class ReceiverPanel : public QObject {
public:
    static constexpr int kBoxes = 15;
    struct Widgets {
        QTableWidget* Grid;
        std::array<Tmycheckbox*, kBoxes> Boxes;  // from the top visible row down
        PortBox* Ports;
    };
    // `project` outlives the panel. `edited` runs after a box changed a Send flag,
    // `portChosen` after the user chose a port (its index in the list shown and its path),
    // `opening` when the user opens the port list, before it shows.
    ReceiverPanel(const Widgets& widgets, ProjectModel& project, std::function<void()> edited,
                  std::function<void(int, const QString&)> portChosen, std::function<void()> opening = nullptr);

    // The boxes show the Send flags of the receivers beside them.
    void ShowSendFlags();
    // Column 2 of receiver id's row (1..255): "SUCCEED", "ERROR", or empty.
    void ShowResult(int id, const QString& text);
    // The receivers' numbers and the three headings; a column that would cut its heading widens
    // into the result column.
    void ShowTexts(const QString& id, const QString& send, const QString& result);
    // The ports the link can open, `chosen` (an index in that list) selected, none when outside it.
    void ShowPorts(const QStringList& ports);
    void ChoosePort(int chosen);
    // The port box waits (disabled) while an operation on the signs runs.
    void WaitForSignOperation(bool running);

private:
    // The receiver beside box `k` (1..15).
    int ReceiverBeside(int k) const;
    void BoxClicked(int k);

    Widgets widgets_;
    ProjectModel& project_;
    std::function<void()> edited_;
    std::function<void(int, const QString&)> portChosen_;
};

}  // namespace glimora
