// A DXF stream that keeps its lines, for comparing what a writer wrote.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "output/dxf_writer.h"

namespace lomi::output::testing {

class RecordingStream : public DxfStream {
public:
    // failAt: the number of the line (from 0) that cannot be written; -1 never.
    explicit RecordingStream(long failAt = -1) : failAt_(failAt) {}
    [[nodiscard]] bool writeLine(std::string_view line) override {
        if (static_cast<long>(lines.size()) == failAt_) return false;
        lines.emplace_back(line);
        return true;
    }
    [[nodiscard]] bool close() override {
        ++closes;
        return true;
    }

    std::vector<std::string> lines;
    int closes = 0;

private:
    long failAt_;
};

// "a\nb\nc" as {"a", "b", "c"}; an empty text is no line at all.
inline std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        lines.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return lines;
        start = end + 1;
    }
}

}  // namespace lomi::output::testing
