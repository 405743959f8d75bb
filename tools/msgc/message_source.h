// The human-editable message sources and the message file built from them.
//
// Source syntax (UTF-8, one message a line):
//   # a comment (the '#' must be the first character of the line)
//   0002 Dato non valido.          text after the number, outer blanks dropped
//   0001 "   Quota            X = |10D"   quotes keep leading and trailing blanks
//   0176                           a number alone is an empty text
// Blank lines are ignored. Every character must exist in code page 437.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lomi::msgc {

constexpr int highestNumber = 9999;

struct Message {
    int number = 0;
    std::string text;  // code page 437
    int line = 0;      // line of the source, for reports
};

struct Refusal {
    int line = 0;
    int number = 0;  // 0 when the line has no readable number
    std::string reason;
};

struct ParseResult {
    std::vector<Message> messages;  // in source order
    std::vector<Refusal> refusals;
};

// Reads the source: syntax, code page and duplicate numbers.
ParseResult parseSource(std::string_view source);

// Checks every text against the place where the program shows it. With
// complete set, also that every number the program reads is present and
// that the end mark of the resident texts follows them.
std::vector<Refusal> checkMessages(const std::vector<Message>& messages, bool complete);

// The bytes of the message file: the offset table for numbers 1 to the
// highest one, then length-prefixed scrambled texts. Numbers without a text
// share one empty record.
std::vector<std::uint8_t> encodeMessageFile(const std::vector<Message>& messages);

std::string describe(const Refusal& refusal, std::string_view fileName);

}  // namespace lomi::msgc
