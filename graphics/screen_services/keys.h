// Keyboard services shared by every screen.
#pragma once

namespace lomi::services {

// Throws away every keystroke already waiting.
void discardPendingKeys();

// Whether the key confirms a yes-or-no question: Enter, or the initial of
// "yes" in the language of the message file (S in Italian, Y in English),
// in either case.
bool isYesKey(int character);

// The index after an up (back) or down (forward) arrow scan code in a list of
// count entries, wrapping round at either end; other codes leave it as it is.
int stepCyclic(int index, int count, int scanCode);

}  // namespace lomi::services
