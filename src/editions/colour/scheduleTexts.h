#pragma once
// The texts of the brightness and open/close dialogs in the six languages.

#include "editions/colour/builtInTexts.h"
#include "editor/editionTexts.h"

namespace glimora {

// The dialogs' texts in `language`, decoded; a language outside 0..5 reads English. Greek and
// Russian leave the heading above the day boxes and the day boxes as they were, Russian also the
// always-open box's width; the weekday chooser reads English in every language.
BrightDialogTexts BrightDialogTextsOf(int language);
OpenCloseDialogTexts OpenCloseDialogTextsOf(int language);

}  // namespace glimora
