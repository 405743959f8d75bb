// The store command of the catalogue menu.
#pragma once

namespace lomi::catalogue {

// Appends the current profile with its family's dimensions to the catalogue
// on the PC's drive; shows message 252 when there is none, 250 when it could
// not be stored (nothing of it is), 251 when it is stored but the indexes
// could not be rebuilt.
int storeCurrentProfile();

// Writes the message in the attention colour on background 0, centred on
// the bottom row of the current text window, and waits for a key.
void showAttentionMessage(int message);

}  // namespace lomi::catalogue
