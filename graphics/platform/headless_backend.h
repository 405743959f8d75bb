// The headless backend: no window; keys come from a key script, the screen
// is saved to files when the script says so, and nothing sleeps.
//
// A key of the script is typed only when the program waits for input: at a
// blocking read, or when it has found the keyboard empty three times in a
// row. The program's own discarding of pending keys therefore never eats a
// script key. "shot" and "text" steps are carried out at that same moment,
// before the next key is typed. When the program waits and the script has no
// key left, the process ends with "key script exhausted" and exit status 4.
//
// Time is simulated: the clock advances 1 ms each time it is read, and a tone
// advances it by its length, so waiting loops end at once and runs repeat
// exactly.
#pragma once

#include <memory>
#include <vector>

#include "graphics/platform/backend.h"
#include "graphics/platform/key_script.h"

namespace lomi::platform {

constexpr int exhaustedStatus = 4;
constexpr int emptyPollsBeforeTyping = 3;

std::unique_ptr<Backend> makeHeadlessBackend(std::vector<ScriptStep> script);

}  // namespace lomi::platform
