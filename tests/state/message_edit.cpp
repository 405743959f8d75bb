/*
 * Gives one message of a drive's message file a new text without moving the others: the text goes
 * to the end of the file and the message's offset is pointed at it.
 */
#include "tests/state/message_edit.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "codec/byte_codec.h"
#include "graphics/screen_services/message_key.h"

namespace lomi::test_support {

void replaceMessage(const std::filesystem::path& driveRoot, int n, std::string_view text) {
    const std::filesystem::path file = driveRoot / "varno" / "varno.msg";
    std::vector<char> bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::uint32_t offset = static_cast<std::uint32_t>(bytes.size());
    // Offsets are 4 bytes each and n counts from 1, so message 3 has its offset at byte 8. It is
    // written before the bytes are appended, since growing the vector could leave the writer on
    // freed memory.
    codec::ByteWriter offsets({reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()});
    offsets.u32(4 * static_cast<std::size_t>(n - 1), offset);
    // The length is one byte, so a text can have at most 255 characters.
    bytes.push_back(static_cast<char>(text.size()));
    for (char ch : text) bytes.push_back(static_cast<char>(ch ^ static_cast<char>(services::messageKey)));
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace lomi::test_support
