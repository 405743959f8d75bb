/*
 * Empties the keyboard queue, recognises a confirming key and moves a list index with the arrow
 * keys.
 */
#include "graphics/screen_services/keys.h"

#include "graphics/platform/pc.h"
#include "graphics/screen_services/messages.h"

namespace lomi::services {

namespace key = lomi::platform::key;

void discardPendingKeys() {
    auto& keyboard = platform::pc();
    while (keyboard.keyAvailable()) keyboard.readKey();
}

bool isYesKey(int character) {
    const char yes = messageLanguage() == Language::English ? 'y' : 's';
    // The capital is derived: 's' is 115, and 115 - 97 + 65 = 83, 'S'.
    return character == key::enter || character == yes || character == yes - 'a' + 'A';
}

int stepCyclic(int index, int count, int scanCode) {
    if (scanCode == key::upScan) return index == 0 ? count - 1 : index - 1;
    // With count 5, down from 4 gives 0.
    if (scanCode == key::downScan) return index == count - 1 ? 0 : index + 1;
    return index;
}

}  // namespace lomi::services
