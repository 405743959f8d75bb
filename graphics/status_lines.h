// Status lines at the bottom of the graphics screen and the key waits that
// clear them.
#pragma once

#include <string_view>

namespace lomi::graphics {

// Status lines are addressed by their distance k from the last text row.
// Writes text on status line k from column on, padded with blanks or cut so
// that it fills exactly (text columns - column) cells.
void showStatusText(std::string_view text, int colour, int k, int column);
// The same with the text of message number message.
void showStatusMessage(int message, int colour, int k, int column);
// Message on status line 1 in the error colour, then a key wait that blanks
// that line; returns the key's character code.
int showErrorMessage(int message);

// Blanks status line k for each digit "0" to "3" of the list, from the first.
// True when the whole list was used, false when it stopped on another
// character.
bool blankStatusLines(std::string_view digits);

// Discards every key already waiting (and the second code of an extended key
// read before), waits for a key and returns its character code: 0 for an
// extended key, whose scan code then stays waiting in the keyboard as its
// second code (the next pc().readCharNoEcho() returns it). With a blanking
// list, blanks those status lines afterwards.
int waitForKey();
int waitForKey(std::string_view blankingList);

}  // namespace lomi::graphics
