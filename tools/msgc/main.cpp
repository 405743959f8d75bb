// msgc: compiles a message source into the message file of the program.
//   msgc [--complete] SOURCE OUTPUT
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "graphics/platform/host_files.h"
#include "tools/msgc/message_source.h"

// Exit codes are 2 for a wrong command line, 1 for an unreadable source, a refused message or a
// failed write, and 0 once the message file is in place.
int main(int argc, char** argv) {
    bool complete = false;
    int first = 1;
    if (argc > 1 && std::string_view(argv[1]) == "--complete") {
        complete = true;
        first = 2;
    }
    // Two arguments must remain after the option: with --complete given, argc is 4 and first is 2.
    if (argc - first != 2) {
        std::fprintf(stderr, "usage: msgc [--complete] SOURCE OUTPUT\n");
        return 2;
    }
    const std::string sourceName = argv[first];
    const std::string outputName = argv[first + 1];

    std::ifstream in(sourceName, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "msgc: cannot open %s\n", sourceName.c_str());
        return 1;
    }
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    lomi::msgc::ParseResult parsed = lomi::msgc::parseSource(source);
    auto refusals = parsed.refusals;
    // Refusals of both passes are gathered before stopping, so one run reports syntax and layout
    // faults together. A message refused by parseSource is absent from parsed.messages, so with
    // --complete a required one is listed as missing too.
    for (auto& r : lomi::msgc::checkMessages(parsed.messages, complete)) refusals.push_back(r);
    if (!refusals.empty()) {
        for (const auto& r : refusals) std::fprintf(stderr, "%s\n", lomi::msgc::describe(r, sourceName).c_str());
        std::fprintf(stderr, "msgc: %zu error(s), no message file written\n", refusals.size());
        return 1;
    }

    // Reached only without refusals, so the cut to 255 bytes inside the encoder never takes effect
    // here.
    const auto bytes = lomi::msgc::encodeMessageFile(parsed.messages);
    // Written whole or not at all, so a failed run never leaves half a file.
    if (!lomi::platform::writeFileReplacing(outputName, bytes)) {
        std::fprintf(stderr, "msgc: cannot write %s\n", outputName.c_str());
        return 1;
    }
    return 0;
}
