// The search criteria editor: a text-mode screen in the work area of the main
// screen that edits the bounds of a catalogue search in the current length
// unit, stores them in millimetre units when left and chooses the index the
// search walks first.
#pragma once

#include <string_view>

#include "catalogue/search_criteria.h"

namespace lomi::catalogue {

// The command of catalogue sub-menu entry 0: edits searchCriteria(). Returns 0.
int editSearchCriteria();

// Edits these criteria until Esc, then stores them and chooses the primary
// key. The screen is drawn in the work area; the unit is the current one.
void editCriteria(SearchCriteria& criteria);

// A field read as a number: after leading blanks, [sign] digits [. digits]
// [E|D [sign] digits]; reading stops at the first character that does not
// belong to that form. Anything else ("inf", "nan", hexadecimal, a leading
// point, a letter) and a number too large for a double read as 0.
double readFieldNumber(std::string_view text);

// The short beep of the catalogue screens: about 150 Hz for 200 ms.
void beep();

}  // namespace lomi::catalogue
