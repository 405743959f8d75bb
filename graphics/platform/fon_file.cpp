/*
 * Reads and writes Windows raster font files: NE modules whose resources are FNT fonts. Reading
 * goes from the MZ header to the NE header and its resource table, then through readFnt for each
 * font; this gives metrics and glyph tables, and readFontBitmap loads the pixels later, while
 * readFonFile does both at once. Writing builds each FNT resource and the font directory first,
 * then appends tables and resources to one buffer, and last fills in the headers that depend on
 * where everything landed. Both readers replace the caller's font list only on complete success.
 */
#include "graphics/platform/fon_file.h"

#include <algorithm>

#include "codec/byte_codec.h"

namespace lomi::platform::fon {

namespace {

using codec::ByteReader;
using codec::ByteWriter;

// The 32-bit file offset stored here leads from the MZ header to the NE header; the reader follows
// it and the writer sets it.
constexpr std::size_t mzHeaderOffset = 0x3C;
constexpr std::size_t neResourceTableOffset = 0x24;
constexpr std::size_t neHeaderSize = 0x40;
// In NE resource tables the high bit marks a numeric type rather than the offset of a type name.
constexpr int typeFont = 0x8008;
constexpr int typeFontDirectory = 0x8007;
constexpr std::size_t nameInfoSize = 12;
constexpr std::size_t typeInfoSize = 8;
// Shifts beyond this would place a 16-bit offset far past any real file.
constexpr int largestAlignmentShift = 24;

// FNT header fields.
namespace fnt {
// Byte offsets from the start of the resource. The fields are packed, so 16-bit ones may lie at
// odd offsets, such as weight at 83; this is why they are accessed by offset and not through a
// struct.
constexpr std::size_t version = 0, size = 2, copyright = 6, type = 66, points = 68, vertRes = 70, horizRes = 72,
                      ascent = 74, internalLeading = 76, externalLeading = 78, italic = 80, underline = 81,
                      strikeOut = 82, weight = 83, charSet = 85, pixWidth = 86, pixHeight = 88, pitchAndFamily = 90,
                      avgWidth = 91, maxWidth = 93, firstChar = 95, lastChar = 96, defaultChar = 97, breakChar = 98,
                      widthBytes = 99, device = 101, face = 105, bitsPointer = 109, bitsOffset = 113, reserved = 117,
                      flags = 118, aSpace = 122, bSpace = 124, cSpace = 126, colorPointer = 128;
// A version 2 header ends just before `flags`; its glyph table starts at 118, where version 3
// still has header fields.
constexpr std::size_t headerSize2 = 118, headerSize3 = 148;
constexpr std::size_t copyrightSize = 60;
// The part of the header repeated in the font directory.
constexpr std::size_t directoryHeaderSize = 113;
constexpr int flagProportional = 0x0002, flagOneColour = 0x0010;
}  // namespace fnt

// Each row takes whole bytes: a glyph 10 wide and 16 high needs 2 * 16 = 32 bytes. Width 0 gives 0
// bytes, so an empty glyph needs no bitmap.
std::size_t bytesPerGlyph(int width, int height) {
    return static_cast<std::size_t>((width + 7) / 8) * static_cast<std::size_t>(height);
}

// Always returns false, so a reader can set the reason and leave in one statement.
bool fail(std::string& error, std::string reason) {
    error = std::move(reason);
    return false;
}

// Windows code page 1252 at 0x80-0x9F (0 where it has no character); the
// rest of its upper half is Latin-1, the first 256 characters of Unicode.
constexpr char32_t cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

// Byte 0x80 gives U+20AC and byte 0x99 gives U+2122. The five unassigned bytes, such as 0x81, give
// 0, the same result as byte 0 itself.
char32_t cp1252ToUnicode(std::uint8_t byte) { return byte >= 0x80 && byte < 0xA0 ? cp1252High[byte - 0x80] : byte; }

// The inverse for assigned characters: U+20AC is found at index 0 and gives 0x80. Code points
// U+0080 to U+009F are not in the table and give -1, as does everything else outside the code
// page.
int cp1252FromUnicode(char32_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) return static_cast<int>(character);
    for (int i = 0; i < 32; ++i)
        if (cp1252High[i] == character && character != 0) return 0x80 + i;
    return -1;
}

// The default character is stored as an index from firstChar, not as a character code, so it is
// used without subtracting. The font must have a glyph for that index.
const Glyph& RasterFont::glyphOf(int character) const {
    const int index = character >= firstChar && character <= lastChar ? character - firstChar : defaultChar;
    return glyphs[static_cast<std::size_t>(index)];
}

// glyph.offset counts from the start of `bitmap`, whether that holds a whole resource read from a
// file or only glyphs added by addGlyph. The bitmap must be present: after readFonHeaders alone
// the offsets point into data not yet loaded.
std::span<const std::uint8_t> RasterFont::glyphBytes(const Glyph& glyph) const {
    return std::span(bitmap).subspan(glyph.offset, bytesPerGlyph(glyph.width, pixelHeight));
}

// pixelHeight must be set before the first call, because it decides how many bytes each glyph
// takes. The bytes are stored in the order given; surplus ones are cut off and missing ones become
// 0, so the next glyph starts exactly one glyph size further on.
void RasterFont::addGlyph(int width, std::span<const std::uint8_t> columns) {
    const std::size_t size = bytesPerGlyph(width, pixelHeight);
    glyphs.push_back({width, bitmap.size()});
    bitmap.insert(bitmap.end(), columns.begin(),
                  columns.begin() + static_cast<std::ptrdiff_t>(std::min(size, columns.size())));
    bitmap.resize(glyphs.back().offset + size, 0);
}

namespace {

// The bytes of a file in memory.
class SpanSource final : public ByteSource {
public:
    explicit SpanSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    bool read(std::uint64_t offset, std::size_t length, std::vector<std::uint8_t>& bytes) override {
        // Compares against the remaining bytes instead of adding offset and length, whose sum
        // could wrap around and pass.
        if (offset > bytes_.size() || length > bytes_.size() - offset) return false;
        const auto piece = bytes_.subspan(static_cast<std::size_t>(offset), length);
        bytes.assign(piece.begin(), piece.end());
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
};

// Holds when the range ends at or before `size`, without an addition that could overflow: for size
// 100 and offset 90, length 10 passes and 20 does not. An empty range at the very end passes.
bool inside(std::uint64_t size, std::uint64_t offset, std::uint64_t length) {
    return offset <= size && length <= size - offset;
}

// The NUL-terminated face name at `at` in the resource of `size` bytes at
// `base`, read a little at a time.
bool readFace(ByteSource& file, std::uint64_t base, std::uint64_t size, std::uint64_t at, std::string& face) {
    // Reading in pieces avoids loading the rest of the font just to find a short name. The last
    // piece is cut to what remains, so the search never leaves the resource; a name without a NUL
    // before that end is refused.
    constexpr std::size_t piece = 64;
    std::vector<std::uint8_t> bytes;
    face.clear();
    for (; at < size; at += bytes.size()) {
        if (!file.read(base + at, static_cast<std::size_t>(std::min<std::uint64_t>(piece, size - at)), bytes))
            return false;
        const auto end = std::find(bytes.begin(), bytes.end(), 0);
        face.append(bytes.begin(), end);
        if (end != bytes.end()) return true;
    }
    return false;
}

// The header and glyph table of one FNT resource, `length` bytes at `base`
// (inside the file); the bitmap is left to readFontBitmap.
bool readFnt(ByteSource& file, std::uint64_t base, std::size_t length, RasterFont& font, std::string& error) {
    std::vector<std::uint8_t> header;
    // The version is read first because it decides how long a header to ask for.
    if (length < 2 || !file.read(base, 2, header)) return fail(error, "font resource shorter than its version");
    const int version = header[0] | header[1] << 8;
    if (version != 0x200 && version != 0x300) return fail(error, "font version is neither 2 nor 3");
    const std::size_t headerSize = version == 0x200 ? fnt::headerSize2 : fnt::headerSize3;
    if (length < headerSize || !file.read(base, headerSize, header)) return fail(error, "font header cut short");
    ByteReader in(header);
    // The declared size may be smaller than the resource (padding), never larger.
    const std::uint32_t declaredSize = in.u32(fnt::size);
    // From here on declaredSize, not the resource length, is the limit for the face name, glyph
    // table and bitmaps, so none of them may lie in the padding.
    if (declaredSize < headerSize || declaredSize > length) return fail(error, "font size field outside the resource");

    RasterFont f;
    f.version = version;
    // Bit 0 of the type marks a vector font, which has strokes instead of the glyph bitmaps
    // handled here.
    if ((in.u16(fnt::type) & 1) != 0) return fail(error, "vector font");
    const std::string_view copyright = in.text(fnt::copyright, fnt::copyrightSize);
    f.copyright = std::string(copyright.substr(0, copyright.find('\0')));
    f.points = in.u16(fnt::points);
    f.verticalResolution = in.u16(fnt::vertRes);
    f.horizontalResolution = in.u16(fnt::horizRes);
    f.ascent = in.u16(fnt::ascent);
    f.internalLeading = in.u16(fnt::internalLeading);
    f.externalLeading = in.u16(fnt::externalLeading);
    f.italic = in.u8(fnt::italic) != 0;
    f.weight = in.u16(fnt::weight);
    f.charSet = in.u8(fnt::charSet);
    f.pixelHeight = in.u16(fnt::pixHeight);
    const int pitchAndFamily = in.u8(fnt::pitchAndFamily);
    // The pitch and family share a byte: bit 0 says whether widths vary, the upper four bits give
    // the family. Bits 1 to 3 are not kept.
    f.variablePitch = (pitchAndFamily & 1) != 0;
    f.family = pitchAndFamily & 0xF0;
    f.averageWidth = in.u16(fnt::avgWidth);
    f.maximumWidth = in.u16(fnt::maxWidth);
    f.firstChar = in.u8(fnt::firstChar);
    f.lastChar = in.u8(fnt::lastChar);
    f.defaultChar = in.u8(fnt::defaultChar);
    f.breakChar = in.u8(fnt::breakChar);
    const std::uint32_t faceOffset = in.u32(fnt::face);
    if (f.pixelHeight == 0) return fail(error, "font of height 0");
    if (f.firstChar > f.lastChar) return fail(error, "first character after the last");
    // Between 1 and 256, as both ends are bytes and their order has been checked.
    const int count = f.lastChar - f.firstChar + 1;
    // Both are indexes from firstChar. With characters 32 to 255 there are 224 glyphs, so a stored
    // 224 or more falls back to 0, the first glyph; without this glyphOf could index past the
    // table.
    if (f.defaultChar >= count) f.defaultChar = 0;
    if (f.breakChar >= count) f.breakChar = 0;
    if (!readFace(file, base, declaredSize, faceOffset, f.face)) return fail(error, "face name outside the font");

    // An entry is a 16-bit width and a bitmap offset, which has 16 bits in version 2 and 32 bits
    // in version 3.
    const std::size_t entrySize = version == 0x200 ? 4 : 6;
    const std::size_t tableSize = static_cast<std::size_t>(count) * entrySize;
    std::vector<std::uint8_t> table;
    // Only the entries of real characters are needed; the extra one that the writer puts after
    // them is not read.
    if (!inside(declaredSize, headerSize, tableSize) || !file.read(base + headerSize, tableSize, table))
        return fail(error, "glyph table outside the font");
    ByteReader entries(table);
    f.glyphs.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::size_t entry = static_cast<std::size_t>(i) * entrySize;
        const int width = entries.u16(entry);
        const std::size_t offset = version == 0x200 ? entries.u16(entry + 2) : entries.u32(entry + 2);
        // Every bitmap range is checked here against the declared size, so glyphBytes can later
        // take its slice without a check once that many bytes are loaded.
        if (!entries.ok() || !inside(declaredSize, offset, bytesPerGlyph(width, f.pixelHeight)))
            return fail(error, "glyph bitmap outside the font");
        f.glyphs[static_cast<std::size_t>(i)] = {width, offset};
    }
    // Remembers where the resource lies in the file, so that readFontBitmap can fetch it without
    // walking the tables again.
    f.resourceOffset = base;
    f.resourceSize = declaredSize;
    font = std::move(f);
    return true;
}

}  // namespace

bool readFonHeaders(ByteSource& file, std::vector<RasterFont>& fonts, std::string& error) {
    const std::uint64_t size = file.size();
    std::vector<std::uint8_t> bytes;
    if (!file.read(0, 2, bytes) || bytes[0] != 'M' || bytes[1] != 'Z')
        return fail(error, "not an executable (no MZ header)");
    if (!file.read(mzHeaderOffset, 4, bytes)) return fail(error, "no NE header where the MZ header points");
    // The pointer is widened to 64 bits, so adding the table offset to it cannot wrap; the next
    // read rejects a position beyond the file.
    const std::uint64_t ne = ByteReader(bytes).u32(0);
    if (!file.read(ne, neHeaderSize, bytes) || bytes[0] != 'N' || bytes[1] != 'E')
        return fail(error, "no NE header where the MZ header points");
    const std::uint64_t table = ne + ByteReader(bytes).u16(neResourceTableOffset);
    if (!file.read(table, 2, bytes)) return fail(error, "resource table outside the file");
    const int shift = ByteReader(bytes).u16(0);
    // Checked before shifting: 16-bit offsets moved by at most 24 bits need no more than 40 bits.
    if (shift > largestAlignmentShift) return fail(error, "resource alignment out of range");

    std::vector<RasterFont> found;
    std::uint64_t record = table + 2;
    for (;;) {
        // Only two bytes are read at first, because the end mark is just a type of 0 and may be
        // the last thing in the file. A full type record is read once the type is known not to be
        // 0.
        if (!file.read(record, 2, bytes)) return fail(error, "resource table runs past the end of the file");
        const int type = ByteReader(bytes).u16(0);
        if (type == 0) break;
        if (!file.read(record, typeInfoSize, bytes)) return fail(error, "resource entries outside the file");
        const std::size_t count = ByteReader(bytes).u16(2);
        const std::uint64_t names = record + typeInfoSize;
        // Entries of other types are skipped without being read, but their extent is still
        // checked, since the next record is found from it.
        if (!inside(size, names, count * nameInfoSize)) return fail(error, "resource entries outside the file");
        if (type == typeFont && !file.read(names, count * nameInfoSize, bytes))
            return fail(error, "resource entries outside the file");
        for (std::size_t i = 0; i < count && type == typeFont; ++i) {
            ByteReader entry(std::span<const std::uint8_t>(bytes).subspan(i * nameInfoSize, nameInfoSize));
            // The table stores offset and length in units of 1 << shift bytes: with shift 4, a
            // stored offset of 13 means byte 208.
            const std::size_t offset = static_cast<std::size_t>(entry.u16(0)) << shift;
            const std::size_t length = static_cast<std::size_t>(entry.u16(2)) << shift;
            if (!inside(size, offset, length)) return fail(error, "font resource outside the file");
            RasterFont font;
            std::string reason;
            if (!readFnt(file, offset, length, font, reason))
                return fail(error, "font " + std::to_string(i + 1) + ": " + reason);
            found.push_back(std::move(font));
        }
        // Each pass moves on by at least the 8 bytes of a type record, even when count is 0, so
        // the loop ends at the mark or at the end of the file.
        record = names + count * nameInfoSize;
    }
    if (found.empty()) return fail(error, "no font resource in the file");
    fonts = std::move(found);
    return true;
}

// Must be given the file the font's headers came from. It loads the whole resource, header
// included, because the glyph offsets count from the start of the resource and so index `bitmap`
// directly. On failure the font keeps its state, and a font already loaded is not read again.
bool readFontBitmap(ByteSource& file, RasterFont& font) {
    if (font.bitmapRead()) return true;
    std::vector<std::uint8_t> bytes;
    if (!file.read(font.resourceOffset, font.resourceSize, bytes) || bytes.size() != font.resourceSize) return false;
    font.bitmap = std::move(bytes);
    return true;
}

bool readFonFile(std::span<const std::uint8_t> file, std::vector<RasterFont>& fonts, std::string& error) {
    SpanSource source(file);
    std::vector<RasterFont> found;
    if (!readFonHeaders(source, found, error)) return false;
    for (RasterFont& font : found)
        if (!readFontBitmap(source, font)) return fail(error, "font bitmap outside the file");
    fonts = std::move(found);
    return true;
}

// --- Writing -----------------------------------------------------------------

namespace {

void pad(std::vector<std::uint8_t>& bytes, std::size_t alignment) {
    while (bytes.size() % alignment != 0) bytes.push_back(0);
}

void appendText(std::vector<std::uint8_t>& bytes, std::string_view text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// Length-prefixed name followed by its 16-bit ordinal, as in the name tables.
void appendName(std::vector<std::uint8_t>& bytes, std::string_view name, int ordinal) {
    // The length is one byte, so a longer name is cut to 255 bytes.
    const std::string_view cut = name.substr(0, 255);
    bytes.push_back(static_cast<std::uint8_t>(cut.size()));
    appendText(bytes, cut);
    bytes.push_back(static_cast<std::uint8_t>(ordinal));
    bytes.push_back(static_cast<std::uint8_t>(ordinal >> 8));
}

// Where a font resource's parts lie, for its version: the header, the
// character table (one entry more than characters), the face name, the bitmaps.
struct FntLayout {
    int version = 0x200;
    std::size_t header = 0, tableEnd = 0, bitsStart = 0, total = 0;
};

// The bitmaps of all glyphs must be loaded, and there must be one glyph for each character from
// firstChar to lastChar. In version 2, 224 characters and a 3-letter face put the table end at 118
// + 225 * 4 = 1018 and the bitmaps at 1018 + 3 + 1 = 1022.
FntLayout fntLayout(const RasterFont& font) {
    const int count = font.lastChar - font.firstChar + 1;
    std::size_t bitmapBytes = 0;
    for (const Glyph& g : font.glyphs) bitmapBytes += font.glyphBytes(g).size();
    auto layout = [&](int version) {
        FntLayout l;
        l.version = version;
        l.header = version == 0x200 ? fnt::headerSize2 : fnt::headerSize3;
        l.tableEnd = l.header + static_cast<std::size_t>(count + 1) * (version == 0x200 ? 4 : 6);
        l.bitsStart = l.tableEnd + font.face.size() + 1;
        l.total = l.bitsStart + bitmapBytes;
        return l;
    };
    // Version 2 offsets are 16 bits: a larger font becomes version 3.
    const FntLayout asked = layout(font.version == 0x200 ? 0x200 : 0x300);
    // The total is the largest offset written, in the extra table entry, so a version 2 font of
    // exactly 0xFFFF bytes still fits. Version 3 is laid out afresh because its header and table
    // entries are longer.
    return asked.version == 0x200 && asked.total > 0xFFFF ? layout(0x300) : asked;
}

void writeFntHeader(ByteWriter& out, const RasterFont& font, const FntLayout& l) {
    out.u16(fnt::version, static_cast<std::uint16_t>(l.version));
    out.u32(fnt::size, static_cast<std::uint32_t>(l.total));
    // At most 59 of the 60 bytes are used, leaving a zero from the cleared buffer as the
    // terminator.
    out.text(fnt::copyright, std::string_view(font.copyright).substr(0, fnt::copyrightSize - 1));
    out.u16(fnt::type, 0);
    out.u16(fnt::points, static_cast<std::uint16_t>(font.points));
    out.u16(fnt::vertRes, static_cast<std::uint16_t>(font.verticalResolution));
    out.u16(fnt::horizRes, static_cast<std::uint16_t>(font.horizontalResolution));
    out.u16(fnt::ascent, static_cast<std::uint16_t>(font.ascent));
    out.u16(fnt::internalLeading, static_cast<std::uint16_t>(font.internalLeading));
    out.u16(fnt::externalLeading, static_cast<std::uint16_t>(font.externalLeading));
    out.u8(fnt::italic, font.italic ? 1 : 0);
    out.u8(fnt::underline, 0);
    out.u8(fnt::strikeOut, 0);
    out.u16(fnt::weight, static_cast<std::uint16_t>(font.weight));
    out.u8(fnt::charSet, static_cast<std::uint8_t>(font.charSet));
    // 0 stands for a width that varies by character.
    out.u16(fnt::pixWidth, static_cast<std::uint16_t>(font.variablePitch ? 0 : font.maximumWidth));
    out.u16(fnt::pixHeight, static_cast<std::uint16_t>(font.pixelHeight));
    out.u8(fnt::pitchAndFamily, static_cast<std::uint8_t>((font.family & 0xF0) | (font.variablePitch ? 1 : 0)));
    out.u16(fnt::avgWidth, static_cast<std::uint16_t>(font.averageWidth));
    out.u16(fnt::maxWidth, static_cast<std::uint16_t>(font.maximumWidth));
    out.u8(fnt::firstChar, static_cast<std::uint8_t>(font.firstChar));
    out.u8(fnt::lastChar, static_cast<std::uint8_t>(font.lastChar));
    out.u8(fnt::defaultChar, static_cast<std::uint8_t>(font.defaultChar));
    out.u8(fnt::breakChar, static_cast<std::uint8_t>(font.breakChar));
    // Rounds the width up to whole 16-bit words, counted in bytes: 10 pixels give 2, 17 give 4.
    out.u16(fnt::widthBytes, static_cast<std::uint16_t>(((font.maximumWidth + 15) / 16) * 2));
    out.u32(fnt::device, 0);
    out.u32(fnt::face, static_cast<std::uint32_t>(l.tableEnd));
    out.u32(fnt::bitsPointer, 0);
    out.u32(fnt::bitsOffset, static_cast<std::uint32_t>(l.bitsStart));
    out.u8(fnt::reserved, 0);
    // In version 2 these offsets already belong to the glyph table, so writing them would damage
    // its first entries.
    if (l.version == 0x300) {
        out.u32(fnt::flags, (font.variablePitch ? fnt::flagProportional : 0) | fnt::flagOneColour);
        out.u16(fnt::aSpace, 0);
        out.u16(fnt::bSpace, 0);
        out.u16(fnt::cSpace, 0);
        out.u32(fnt::colorPointer, 0);
    }
}

// The character table, each entry a width and the offset of the glyph's
// bitmap, and the bitmaps themselves.
void writeGlyphs(ByteWriter& out, const RasterFont& font, const FntLayout& l) {
    const int count = font.lastChar - font.firstChar + 1;
    // Bitmaps are packed in character order whatever their offsets in the source font, and `bits`
    // follows the next free position. After the last glyph it equals l.total, the offset given to
    // the extra entry.
    std::size_t bits = l.bitsStart;
    const std::size_t entrySize = l.version == 0x200 ? 4 : 6;
    for (int i = 0; i <= count; ++i) {
        // The entry after the last character is the blank of the absolute space.
        const int width = i < count ? font.glyphs[static_cast<std::size_t>(i)].width : 0;
        const std::size_t entry = l.header + static_cast<std::size_t>(i) * entrySize;
        out.u16(entry, static_cast<std::uint16_t>(width));
        if (l.version == 0x200)
            out.u16(entry + 2, static_cast<std::uint16_t>(bits));
        else
            out.u32(entry + 2, static_cast<std::uint32_t>(bits));
        if (i < count) {
            const auto glyph = font.glyphBytes(font.glyphs[static_cast<std::size_t>(i)]);
            out.bytes(bits, glyph);
            bits += glyph.size();
        }
    }
}

std::vector<std::uint8_t> writeFnt(const RasterFont& font) {
    const FntLayout l = fntLayout(font);
    // The zero fill supplies what is not written explicitly, among it the NUL after the face name
    // and the unused version 3 header bytes.
    std::vector<std::uint8_t> bytes(l.total, 0);
    ByteWriter out(bytes);
    writeFntHeader(out, font, l);
    writeGlyphs(out, font, l);
    out.text(l.tableEnd, font.face);
    return bytes;
}

// The font directory: the count, then for each font its ordinal, the first
// part of its header, an empty device name and the face name.
std::vector<std::uint8_t> fontDirectory(const std::vector<RasterFont>& fonts,
                                        const std::vector<std::vector<std::uint8_t>>& resources) {
    // Needs the finished resources, in the order of `fonts`, since it copies the start of each.
    // With a 3-letter face one font takes 2 + 113 + 1 + 3 + 1 = 120 bytes.
    std::vector<std::uint8_t> directory = {static_cast<std::uint8_t>(fonts.size()),
                                           static_cast<std::uint8_t>(fonts.size() >> 8)};
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        // Ordinals start at 1 and must match the identifiers that writeResourceTable gives the
        // fonts.
        const std::size_t ordinal = i + 1;
        directory.push_back(static_cast<std::uint8_t>(ordinal));
        directory.push_back(static_cast<std::uint8_t>(ordinal >> 8));
        directory.insert(directory.end(), resources[i].begin(),
                         resources[i].begin() + static_cast<std::ptrdiff_t>(fnt::directoryHeaderSize));
        directory.push_back(0);
        appendText(directory, fonts[i].face);
        directory.push_back(0);
    }
    return directory;
}

// Where the module's headers and tables lie in the file.
struct ModuleTables {
    std::size_t ne = 0, resourceTable = 0, residentNames = 0, moduleReferences = 0, entryTable = 0,
                nonResidentNames = 0, nonResidentSize = 0;
};

// The MZ stub, room for the NE header and the resource table (filled in once
// the resources are placed), then the name and entry tables.
ModuleTables appendModuleTables(std::vector<std::uint8_t>& bytes, const std::vector<RasterFont>& fonts,
                                const std::string& moduleName) {
    // Positions are kept as offsets into `bytes`, which stay right when the vector grows. The two
    // 64-byte headers put the resource table at 0x80.
    ModuleTables t;
    bytes.assign(neHeaderSize, 0);
    bytes[0] = 'M', bytes[1] = 'Z';
    t.ne = bytes.size();
    bytes.resize(t.ne + neHeaderSize, 0);

    t.resourceTable = bytes.size();
    // The shift, two type records, one entry for the directory and one per font, and the end mark:
    // two fonts need 2 + 16 + 36 + 2 = 56 bytes. writeResourceTable must fill exactly this room,
    // as the name table follows directly.
    const std::size_t resourceTableSize = 2 + 2 * typeInfoSize + (1 + fonts.size()) * nameInfoSize + 2;
    bytes.resize(t.resourceTable + resourceTableSize, 0);
    t.residentNames = bytes.size();
    appendName(bytes, moduleName, 0);
    bytes.push_back(0);
    // No bytes are added for module references, so this table is empty and shares its position
    // with the entry table.
    t.moduleReferences = bytes.size();
    t.entryTable = bytes.size();
    bytes.push_back(0), bytes.push_back(0);
    t.nonResidentNames = bytes.size();
    // The description carries the first font's face name, or the module name when there are no
    // fonts.
    appendName(bytes, "FONTRES 100,96,96 : " + (fonts.empty() ? moduleName : fonts.front().face), 0);
    bytes.push_back(0);
    t.nonResidentSize = bytes.size() - t.nonResidentNames;
    return t;
}

// The smallest alignment at which every offset and length fits 16 bits.
int alignmentShift(std::size_t tablesSize, const std::vector<std::uint8_t>& directory,
                   const std::vector<std::vector<std::uint8_t>>& resources) {
    std::size_t largest = tablesSize + directory.size();
    for (const auto& r : resources) largest += r.size();
    // Starts at 16-byte units. The resources.size() + 2 in the condition allows one unit of
    // rounding for the tables, the directory and each font: 2,000,000 bytes make 125,000 units at
    // shift 4, too many for 16 bits, but 62,500 at shift 5.
    int shift = 4;
    while ((largest >> shift) + resources.size() + 2 > 0xFFFF) ++shift;
    return shift;
}

// A resource's offset and length in units of the alignment.
struct Placed {
    std::size_t offset, length;
};

// Appends the directory and the fonts, each aligned, in that order.
std::vector<Placed> placeResources(std::vector<std::uint8_t>& bytes, int shift,
                                   const std::vector<std::uint8_t>& directory,
                                   const std::vector<std::vector<std::uint8_t>>& resources) {
    const std::size_t alignment = std::size_t{1} << shift;
    std::vector<Placed> placed;
    auto place = [&](const std::vector<std::uint8_t>& resource) {
        // Padding before gives an exact offset in units, padding after an exact length. With shift
        // 4 and 200 bytes so far, a 50-byte resource starts at 208, unit 13, and takes 4 units;
        // the reader accepts the 14 extra bytes because the font's own size field says 50.
        pad(bytes, alignment);
        const std::size_t offset = bytes.size();
        bytes.insert(bytes.end(), resource.begin(), resource.end());
        pad(bytes, alignment);
        placed.push_back({offset >> shift, (bytes.size() - offset) >> shift});
    };
    place(directory);
    for (const auto& r : resources) place(r);
    return placed;
}

void writeNeHeader(ByteWriter& out, const ModuleTables& t, int shift) {
    // Table positions in the header count from its own start, except the non-resident name table,
    // whose position counts from the start of the file. Fields not set here keep the zeros from
    // appendModuleTables.
    const std::size_t ne = t.ne;
    out.u32(mzHeaderOffset, static_cast<std::uint32_t>(ne));
    out.text(ne, "NE");
    out.u8(ne + 0x02, 5);  // linker version
    out.u8(ne + 0x03, 10);
    out.u16(ne + 0x04, static_cast<std::uint16_t>(t.entryTable - ne));
    out.u16(ne + 0x06, 2);
    out.u16(ne + 0x0C, 0x8300);  // a library without code or data
    out.u16(ne + 0x20, static_cast<std::uint16_t>(t.nonResidentSize));
    out.u16(ne + 0x22, static_cast<std::uint16_t>(t.resourceTable - ne));  // no segments
    out.u16(ne + neResourceTableOffset, static_cast<std::uint16_t>(t.resourceTable - ne));
    out.u16(ne + 0x26, static_cast<std::uint16_t>(t.residentNames - ne));
    out.u16(ne + 0x28, static_cast<std::uint16_t>(t.moduleReferences - ne));
    out.u16(ne + 0x2A, static_cast<std::uint16_t>(t.moduleReferences - ne));
    out.u32(ne + 0x2C, static_cast<std::uint32_t>(t.nonResidentNames));
    out.u16(ne + 0x32, static_cast<std::uint16_t>(shift));
    out.u8(ne + 0x36, 2);        // Windows
    out.u16(ne + 0x3E, 0x0300);  // Windows 3.0
}

// The alignment shift, a type record for the directory and one for the fonts,
// each with the entries of its resources, and the end mark.
void writeResourceTable(ByteWriter& out, std::size_t at, int shift, const std::vector<Placed>& placed) {
    out.u16(at, static_cast<std::uint16_t>(shift));
    at += 2;
    // `at` is captured by reference, so each record continues where the previous one ended. Bytes
    // of a record that are not written stay zero.
    auto typeRecord = [&](int type, std::size_t first, std::size_t count) {
        out.u16(at, static_cast<std::uint16_t>(type));
        out.u16(at + 2, static_cast<std::uint16_t>(count));
        at += typeInfoSize;
        for (std::size_t i = first; i < first + count; ++i) {
            out.u16(at, static_cast<std::uint16_t>(placed[i].offset));
            out.u16(at + 2, static_cast<std::uint16_t>(placed[i].length));
            out.u16(at + 4, 0x1C30);  // movable, shared, discardable, preloaded
            // The high bit marks a numeric identifier. Fonts follow the directory in `placed`, so
            // index i is already the 1-based ordinal used in the directory.
            out.u16(at + 6, static_cast<std::uint16_t>(0x8000 | (type == typeFontDirectory ? 1 : i)));
            at += nameInfoSize;
        }
    };
    typeRecord(typeFontDirectory, 0, 1);
    // placeResources puts the directory at index 0, so the subtraction cannot go below zero;
    // without fonts the record has a count of 0.
    typeRecord(typeFont, 1, placed.size() - 1);
    out.u16(at, 0);
}

}  // namespace

std::vector<std::uint8_t> writeFonFile(const std::vector<RasterFont>& fonts, const std::string& moduleName) {
    std::vector<std::vector<std::uint8_t>> resources;
    for (const RasterFont& font : fonts) resources.push_back(writeFnt(font));
    const std::vector<std::uint8_t> directory = fontDirectory(fonts, resources);

    // Headers and tables first, then the resources, each aligned.
    std::vector<std::uint8_t> bytes;
    // The tables come first because their size enters the choice of shift, and the shift must be
    // known before resources are aligned.
    const ModuleTables tables = appendModuleTables(bytes, fonts, moduleName);
    const int shift = alignmentShift(bytes.size(), directory, resources);
    const std::vector<Placed> placed = placeResources(bytes, shift, directory, resources);

    // From here on `bytes` has its final size; the remaining steps only fill in room reserved
    // earlier, using the positions now known.
    ByteWriter out(bytes);
    writeNeHeader(out, tables, shift);
    writeResourceTable(out, tables.resourceTable, shift, placed);
    return bytes;
}

}  // namespace lomi::platform::fon
