// The store command of the catalogue menu.
#pragma once

#include <functional>

#include "graphics/platform/host_lock.h"

namespace lomi::catalogue {

// Appends the current profile with its family's dimensions to the catalogue
// on the PC's drive; shows message 252 when there is none, 250 when it could
// not be stored (nothing of it is), 251 when it is stored but the indexes
// could not be rebuilt. While another program holds the catalogue it says so
// on the status line (344) and waits; 345 when it waited in vain, 346 when
// a catalogue file is damaged (nothing stored either way).
int storeCurrentProfile();

// How long the screens wait for the catalogue another program holds
// (LOMI_LOCK_WAIT), saying so with `waiting` and taking it back with `waitOver`.
platform::LockPatience catalogueLockPatience(const std::function<void()>& waiting,
                                             const std::function<void()>& waitOver = {});

// Writes the message in the attention colour on background 0, centred on
// the bottom row of the current text window, and waits for a key.
void showAttentionMessage(int message);

}  // namespace lomi::catalogue
