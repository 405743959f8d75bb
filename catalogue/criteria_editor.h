// The search criteria editor: a text-mode screen in the work area of the main
// screen that edits the bounds of a catalogue search in the current length
// unit, stores them in millimetre units when left and chooses the index the
// search walks first.
#pragma once

#include "catalogue/search_criteria.h"

namespace lomi::catalogue {

// The command of catalogue sub-menu entry 0: edits searchCriteria(). Returns 0.
int editSearchCriteria();

// Edits these criteria until Esc, then stores them and chooses the primary
// key. The screen is drawn in the work area; the unit is the current one.
// A number field reads its text as the input line does (a decimal point or
// comma, an exponent). A text that is not wholly a number, or a number too
// large, keeps the field for correction and the status line says why; Esc
// then gives the field back its value from before and leaves. A character
// typed into a full number field is not taken, and the status line asks for
// the exponent form.
void editCriteria(SearchCriteria& criteria);

// The short beep of the catalogue screens: about 150 Hz for 200 ms.
void beep();

}  // namespace lomi::catalogue
