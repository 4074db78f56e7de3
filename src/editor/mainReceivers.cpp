// The main window's receiver list: the 15 boxes over the visible rows of StringGrid2.

#include "controls/mycheckbox.h"
#include "editor/mainUnit.h"
#include "project/projectRecords.h"

#include "ui_mainUnit.h"

namespace glimora {

void TmainForm::RefreshReceiverChecks() {
    // Grid row r (from 0) is receiver r + 1; box k stands on the k-th visible row.
    const int top = std::max(0, ui->StringGrid2->rowAt(0));
    for (int k = 1; k <= 15; ++k) {
        Tmycheckbox* box = ControlAt<Tmycheckbox>(20 + k);
        const int receiver = top + k;
        if (box != nullptr && receiver < kReceiverRecords)
            box->SetChecked(Project.ReceiverTable.Receivers[receiver].Send != 0);
    }
}

void TmainForm::BindReceiverEvents() {}

}  // namespace glimora
