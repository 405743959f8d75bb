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
    // closeFails: the close reports that the buffered lines were lost.
    explicit RecordingStream(long failAt = -1, bool closeFails = false) : failAt_(failAt), closeFails_(closeFails) {}
    [[nodiscard]] bool writeLine(std::string_view line) override {
        if (static_cast<long>(lines.size()) == failAt_) return false;
        lines.emplace_back(line);
        return true;
    }
    [[nodiscard]] bool close() override {
        ++closes;
        return !closeFails_;
    }

    std::vector<std::string> lines;
    int closes = 0;

private:
    long failAt_;
    bool closeFails_;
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

// One "  0" group and the groups after it up to the next one.
struct Entity {
    std::string type;
    std::vector<std::pair<int, std::string>> groups;

    // The value of the first group with the code, or "" when it has none.
    std::string text(int code) const {
        for (const auto& [c, value] : groups)
            if (c == code) return value;
        return "";
    }
    double number(int code) const { return std::stod(text(code)); }
};

inline std::vector<Entity> parseEntities(const std::vector<std::string>& lines) {
    std::vector<Entity> entities;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        const int code = std::stoi(lines[i]);
        if (code == 0)
            entities.push_back({lines[i + 1], {}});
        else if (!entities.empty())
            entities.back().groups.emplace_back(code, lines[i + 1]);
    }
    return entities;
}

// The entities of a type, optionally only those on a layer.
inline std::vector<Entity> select(const std::vector<Entity>& entities, std::string_view type,
                                  std::string_view layer = "") {
    std::vector<Entity> chosen;
    for (const Entity& e : entities)
        if (e.type == type && (layer.empty() || e.text(8) == layer)) chosen.push_back(e);
    return chosen;
}

}  // namespace lomi::output::testing
