// What a backend does for the emulated PC: show the screen, deliver keys,
// sound the speaker and keep time. Drawing itself is common code in Pc.
#pragma once

#include <cstdint>
#include <deque>

#include "graphics/platform/pc_types.h"

namespace lomi::platform {

class Pc;  // the face the backend shows (pc.h)

// The BIOS keyboard buffer: keys typed and not yet read.
class KeyboardBuffer {
public:
    void push(Key key) { keys_.push_back(key); }
    bool empty() const { return keys_.empty(); }
    Key pop() {
        Key key = keys_.front();
        keys_.pop_front();
        return key;
    }
    void clear() { keys_.clear(); }

private:
    std::deque<Key> keys_;
};

class Backend {
public:
    virtual ~Backend() = default;

    // Called each time the program looks at the keyboard and finds the buffer
    // empty. A backend may show the screen, then push keys that are ready.
    // With blocking set the program waits for a key: the backend returns only
    // once it has pushed at least one, or ends the process (window closed:
    // status 0; key script exhausted: status 4).
    virtual void poll(const Pc& pc, KeyboardBuffer& keys, bool blocking) = 0;

    virtual void tone(int hertz, int milliseconds) = 0;
    virtual std::uint32_t milliseconds() = 0;
};

}  // namespace lomi::platform
