/*
 * Plays a parsed key script as the keyboard of a Pc. The script moves on only in poll, which saves
 * the files of the steps ahead of the next key step and then pushes that step's keys. The
 * simulated clock is one counter shared by tone and milliseconds.
 */
#include "graphics/platform/headless_backend.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "graphics/platform/pc.h"

namespace lomi::platform {

namespace {

bool writeTextFile(const std::string& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a write that fails only at the end still shows in the state
    // returned.
    out.close();
    return static_cast<bool>(out);
}

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(std::vector<ScriptStep> script) : script_(std::move(script)) {}

    void poll(const Pc& pc, KeyboardBuffer& keys, bool blocking) override {
        // Only non-blocking polls are counted: with a limit of 3, two return here and the third
        // goes on to type.
        if (!blocking && ++emptyPolls_ < emptyPollsBeforeTyping) return;
        emptyPolls_ = 0;
        while (next_ < script_.size() && script_[next_].kind != ScriptStep::Kind::Keys) save(pc, script_[next_++]);
        if (next_ == script_.size()) {
            std::fputs("key script exhausted\n", stderr);
            // Output files are complete between key waits; flush what the C
            // streams hold and leave without unwinding the program.
            std::fflush(nullptr);
            std::_Exit(exhaustedStatus);
        }
        for (const Key& key : script_[next_++].keys) keys.push(key);
    }

    void tone(int, int milliseconds) override {
        if (milliseconds > 0) clock_ += static_cast<std::uint32_t>(milliseconds);
    }

    // Steps before it returns, so the first reading is 1 and two readings in a row differ.
    std::uint32_t milliseconds() override { return ++clock_; }

private:
    static void save(const Pc& pc, const ScriptStep& step) {
        if (step.kind == ScriptStep::Kind::Shot) {
            if (!pc.savePng(step.file)) std::fprintf(stderr, "cannot write screenshot \"%s\"\n", step.file.c_str());
        } else if (!writeTextFile(step.file, pc.textDump())) {
            std::fprintf(stderr, "cannot write text dump \"%s\"\n", step.file.c_str());
        }
    }

    std::vector<ScriptStep> script_;
    std::size_t next_ = 0;
    int emptyPolls_ = 0;
    std::uint32_t clock_ = 0;
};

}  // namespace

std::unique_ptr<Backend> makeHeadlessBackend(std::vector<ScriptStep> script) {
    return std::make_unique<HeadlessBackend>(std::move(script));
}

}  // namespace lomi::platform
