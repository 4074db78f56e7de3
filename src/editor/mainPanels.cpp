// The main window's panels: the animation list, the play list, the clock items, crosses and
// parking arrows, and the text items. Start-up, the project commands and the language switch
// call these refresh routines; the panels' editors and handlers are not built yet, so for now
// the routines leave the panels as the form shows them.

#include "editor/mainUnit.h"

namespace glimora {

void TmainForm::PlaceAnimationEditors() {}
void TmainForm::PlaceTextEditors() {}
void TmainForm::ShowClockSettings() {}
void TmainForm::ShowParkingSettings() {}
void TmainForm::UpdatePlayListScrollBar() {}
void TmainForm::RefreshPlayListPanel() {}

void TmainForm::BindPanelEvents() {}

}  // namespace glimora
