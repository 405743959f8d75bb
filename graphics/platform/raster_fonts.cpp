/*
 * Registers fonts from files, picks one for a request and draws its glyphs scaled. Registering
 * reads headers through FontFile and records which file each font came from; select matches a
 * request against these records, reads the chosen bitmap on first use and sets the drawn height
 * and the two scales. textWidth and draw then work from that selection, turning each text byte
 * into a font character and summing the same rounded widths, so measured and drawn text agree.
 * Without a successful select both return 0.
 */
#include "graphics/platform/raster_fonts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "graphics/platform/cp437.h"

namespace lomi::platform {

namespace fs = std::filesystem;

namespace {

// Heights and widths beyond this are refused: nothing on a screen of the PC
// needs more, and it keeps the scaled drawing's loops small.
constexpr int largestSize = 4096;
// Widths of texts stop growing here, far beyond any screen.
constexpr long long largestTextWidth = 1LL << 30;

// Changes only A to Z, whatever the locale; bytes above ASCII pass unchanged, so accented letters
// in face names must match exactly.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

// A name consisting of the extension alone is not accepted.
bool endsWithFon(const std::string& name) {
    return name.size() > 4 && sameIgnoringCase(std::string_view(name).substr(name.size() - 4), ".fon");
}

// A font file read piece by piece through a buffer of some kilobytes, so
// that a font's header, face name and glyph table come in one read.
class FontFile final : public fon::ByteSource {
public:
    // The size stays 0 when the open or the status call fails or the path is no regular file, and
    // isOpen then reports false, as it does for an empty file.
    explicit FontFile(const fs::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        struct stat status {};
        if (fd_ >= 0 && ::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode))
            size_ = static_cast<std::uint64_t>(status.st_size);
    }
    ~FontFile() override {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor twice.
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    bool isOpen() const { return fd_ >= 0 && size_ > 0; }
    std::uint64_t size() const override { return size_; }

    bool read(std::uint64_t offset, std::size_t length, std::vector<std::uint8_t>& bytes) override {
        // Compared by subtraction because offset + length could wrap around for values taken from
        // a damaged file. With a size of 100, offset 90 and length 20 fail as 20 > 10. After this
        // test the sum below cannot overflow.
        if (offset > size_ || length > size_ - offset) return false;
        if (offset < bufferStart_ || offset + length > bufferStart_ + buffer_.size()) {
            // A large piece (a bitmap) goes straight to its place.
            if (length > bufferSize) return readFully(offset, length, bytes);
            // The buffer is refilled starting at the wanted offset, up to its full size or the end
            // of the file: at offset 9000 of 10000 bytes it takes 1000. The piece fits, since its
            // length exceeds neither bound.
            if (!readFully(offset, static_cast<std::size_t>(std::min<std::uint64_t>(bufferSize, size_ - offset)),
                           buffer_)) {
                // The failed read has already resized and perhaps partly overwritten the buffer
                // while bufferStart_ still names the old place. Emptying it keeps later reads from
                // taking wrong bytes as buffered.
                buffer_.clear();
                return false;
            }
            bufferStart_ = offset;
        }
        const auto from = buffer_.begin() + static_cast<std::ptrdiff_t>(offset - bufferStart_);
        bytes.assign(from, from + static_cast<std::ptrdiff_t>(length));
        return true;
    }

private:
    static constexpr std::size_t bufferSize = 8192;

    // pread may deliver less than asked or be interrupted by a signal, so it is repeated until the
    // piece is complete. On failure the contents of bytes are not usable.
    bool readFully(std::uint64_t offset, std::size_t length, std::vector<std::uint8_t>& bytes) const {
        bytes.resize(length);
        for (std::size_t done = 0; done < length;) {
            const ssize_t got = ::pread(fd_, bytes.data() + done, length - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;  // an error, or the file has become shorter
            done += static_cast<std::size_t>(got);
        }
        return true;
    }

    int fd_;
    std::uint64_t size_ = 0;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t bufferStart_ = 0;
};

// A decimal number of 1 to 9 digits at text[i], after any blanks (a field
// of "I2" holding one digit starts with one); false when there is none.
bool number(std::string_view text, std::size_t& i, int& value) {
    while (i < text.size() && text[i] == ' ') ++i;
    // The digit limit counts from here, after the blanks. Nine digits give at most 999999999,
    // which fits an int; a tenth digit stays in the text, and parseFontRequest then refuses it as
    // an unknown option.
    const std::size_t start = i;
    long long n = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 9) n = n * 10 + (text[i++] - '0');
    if (i == start) return false;
    value = static_cast<int>(n);
    return true;
}

}  // namespace

// A font in the OEM set takes the byte as it is. For other sets printable ASCII is the same in
// both, and the rest goes through Unicode: byte 0x84, a with diaeresis, is U+00E4 and becomes 0xE4
// in code page 1252. Bytes below 0x20 and 0x7F take this way as well, since code page 437 has
// symbols there.
int fontCharacter(const fon::RasterFont& font, std::uint8_t cp437) {
    if (font.charSet == fon::charset::oem) return cp437;
    if (cp437 >= 0x20 && cp437 < 0x7F) return cp437;
    return fon::cp1252FromUnicode(cp437ToUnicode(cp437));
}

// Options need no separators, so "t'Sans'h16w8b" holds four of them, and a repeated option
// replaces the earlier value. The result is built in a local copy, which leaves request untouched
// on failure.
bool parseFontRequest(std::string_view options, FontRequest& request) {
    FontRequest r;
    std::size_t i = 0;
    while (i < options.size()) {
        const char option = lowerAscii(options[i++]);
        switch (option) {
            case ' ': break;
            case 't': {
                // The name runs to the next quote and there is no escape, so it cannot contain one
                // itself. An empty name asks for any typeface.
                if (i >= options.size() || options[i] != '\'') return false;
                const std::size_t end = options.find('\'', i + 1);
                if (end == std::string_view::npos) return false;
                r.face = std::string(options.substr(i + 1, end - i - 1));
                i = end + 1;
                break;
            }
            case 'h':
                // Zero is refused here, which keeps 0 free to mean that no height was asked; width
                // and number do the same.
                if (!number(options, i, r.height) || r.height < 1 || r.height > largestSize) return false;
                break;
            case 'w':
                if (!number(options, i, r.width) || r.width < 1 || r.width > largestSize) return false;
                break;
            case 'n':
                // There is no upper bound here because the count of fonts is not known to the
                // parser; select compares the number with it.
                if (!number(options, i, r.number) || r.number < 1) return false;
                break;
            case 'b': r.bestFit = true; break;
            case 'f': r.fixedOnly = true; break;
            case 'p': r.proportionalOnly = true; break;
            case 'r': break;
            default: return false;
        }
    }
    if (r.fixedOnly && r.proportionalOnly) return false;
    request = std::move(r);
    return true;
}

// Errors of the file system are not thrown: a folder that cannot be opened adds 0, and a failure
// while listing ends the list, with the files found so far still registered.
int RasterFonts::registerFolder(const fs::path& folder) {
    std::error_code error;
    std::vector<fs::path> files;
    for (fs::directory_iterator entries(folder, error); !error && entries != fs::directory_iterator();
         entries.increment(error))
        if (endsWithFon(entries->path().filename().string()) && entries->is_regular_file(error))
            files.push_back(entries->path());
    // Directory order is unspecified. Sorting makes the font numbers of the "n" option and the
    // choice between equal candidates repeatable.
    std::sort(files.begin(), files.end());
    int added = 0;
    for (const fs::path& file : files) {
        FontFile source(file);
        std::vector<fon::RasterFont> fonts;
        std::string reason;
        if (!source.isOpen() || !fon::readFonHeaders(source, fonts, reason)) continue;
        const int index = static_cast<int>(files_.size());
        // Stored only after the headers were accepted, at the index taken just above, so the
        // number kept in each font keeps pointing to its own path.
        files_.push_back(file);
        for (fon::RasterFont& font : fonts) fonts_.push_back({std::move(font), index, false});
        added += static_cast<int>(fonts.size());
    }
    return added;
}

// The file is opened again by its path, since no descriptor is held after registering. Once read,
// the bitmap stays in the entry and later calls return at once. A font added in memory has no file
// to fall back on.
bool RasterFonts::readBitmap(Registered& entry) const {
    if (entry.font.bitmapRead()) return true;
    if (entry.file < 0) return false;
    FontFile source(files_[static_cast<std::size_t>(entry.file)]);
    return source.isOpen() && fon::readFontBitmap(source, entry.font);
}

void RasterFonts::clear() {
    // Given back whole: the bitmaps read are most of the memory of the fonts.
    files_ = {};
    fonts_ = {};
    // selected() indexes fonts_ with any value from 0 up, so this has to be reset together with
    // the list. Pointers it returned earlier are invalid after clearing.
    selected_ = -1;
    height_ = 0;
    scaleX_ = scaleY_ = 1.0;
}

bool RasterFonts::select(std::string_view options) {
    FontRequest request;
    return parseFontRequest(options, request) && select(request);
}

// The selection is changed only at the end, after a font was found and its bitmap read. Fonts
// found unreadable on the way stay marked even when the call fails.
bool RasterFonts::select(const FontRequest& request) {
    auto fits = [&](const Registered& entry) {
        if (entry.unreadable) return false;
        const fon::RasterFont& font = entry.font;
        if (!request.face.empty() && !sameIgnoringCase(font.face, request.face)) return false;
        if (request.fixedOnly && font.variablePitch) return false;
        if (request.proportionalOnly && !font.variablePitch) return false;
        return true;
    };
    auto choose = [&] {
        int chosen = -1;
        // A font asked for by number must still match the typeface and pitch, but its height is
        // not compared.
        if (request.number > 0) {
            if (request.number <= count() && fits(fonts_[static_cast<std::size_t>(request.number - 1)]))
                chosen = request.number - 1;
        } else {
            // Exact height first; with best fit the nearest, the first registered on a tie.
            int bestDistance = 0;
            for (int i = 0; i < count(); ++i) {
                const Registered& entry = fonts_[static_cast<std::size_t>(i)];
                if (!fits(entry)) continue;
                // Without a height each fitting font has distance 0, so the first registered one
                // wins. For height 12 with best fit, fonts of 8 and 16 are both 4 away and the
                // strict comparison below keeps the earlier.
                const int distance = request.height ? std::abs(entry.font.pixelHeight - request.height) : 0;
                if (distance != 0 && !request.bestFit) continue;
                if (chosen < 0 || distance < bestDistance) chosen = i, bestDistance = distance;
            }
        }
        return chosen;
    };
    int chosen = choose();
    // Each font that cannot be read drops out, so this ends.
    while (chosen >= 0 && !readBitmap(fonts_[static_cast<std::size_t>(chosen)])) {
        // fits passes over the marked font, so each round has one candidate fewer. With a request
        // by number the next choice is already -1.
        fonts_[static_cast<std::size_t>(chosen)].unreadable = true;
        chosen = choose();
    }
    if (chosen < 0) return false;
    const fon::RasterFont& font = fonts_[static_cast<std::size_t>(chosen)].font;
    selected_ = chosen;
    // Scaling happens only with best fit. Otherwise the font is drawn at its own size, even if a
    // font chosen by number differs from the height asked.
    height_ = request.height && request.bestFit ? request.height : font.pixelHeight;
    scaleY_ = static_cast<double>(height_) / font.pixelHeight;
    // A leading as large as the whole height would leave an em of zero or less to divide by, so
    // the full height is used then.
    const int em = font.pixelHeight > font.internalLeading ? font.pixelHeight - font.internalLeading : font.pixelHeight;
    // A font 16 high with a leading of 3 has an em of 13; height 32 and width 26 with best fit
    // give 2.0 for both scales.
    scaleX_ = request.width && request.bestFit ? static_cast<double>(request.width) / em : scaleY_;
    return true;
}

// Each glyph is rounded by itself to whole pixels, halves upward: width 5 at scale 1.5 is 7.5 and
// becomes 8. Rounding the sum instead would let measured and drawn positions drift apart.
int RasterFonts::advance(const fon::Glyph& glyph) const { return static_cast<int>(std::lround(glyph.width * scaleX_)); }

int RasterFonts::textWidth(std::string_view cp437) const {
    const fon::RasterFont* font = selected();
    if (!font) return 0;
    long long width = 0;
    // char may be signed, so the byte is made unsigned before it is looked up; 0x84 would
    // otherwise be negative. The sum is kept in 64 bits and cut to the limit at the end, so it
    // fits the returned int.
    for (char byte : cp437) width += advance(font->glyphOf(fontCharacter(*font, static_cast<std::uint8_t>(byte))));
    return static_cast<int>(std::min(width, largestTextWidth));
}

// Returns the full width even where glyphs were clipped, so a caller can move its pen by it. Only
// ink is written; the background between the strokes stays as it was.
int RasterFonts::draw(raster::Surface& surface, int x, int y, std::string_view cp437, std::uint8_t colour) const {
    const fon::RasterFont* font = selected();
    if (!font || !font->bitmapRead()) return 0;
    // Positions are worked out in 64 bits and clipped to the surface, so that
    // text at any pen position, however near the ends of int, is safe; rows
    // and pixels wholly off the screen are skipped, so far-off text costs
    // nothing.
    const long long top = y;
    // For y = -3 drawing starts at row 3 of the text. Negating top is possible for the lowest int
    // too, because it was widened first.
    const long long firstRow = std::max(0LL, -top);
    const long long endRow = std::min<long long>(height_, surface.height - top);
    long long width = 0;
    for (char byte : cp437) {
        const fon::Glyph& glyph = font->glyphOf(fontCharacter(*font, static_cast<std::uint8_t>(byte)));
        const int glyphWidth = advance(glyph);
        const long long left = x + width;
        // A glyph off either side is not drawn but is still counted in the width below, which
        // keeps the following glyphs in place.
        if (left + glyphWidth > 0 && left < surface.width && firstRow < endRow) {
            for (long long row = firstRow; row < endRow; ++row) {
                // Half a pixel is added to sample at the centre: at scale 2, drawn rows 0 and 1
                // give 0.25 and 0.75 and both take font row 0.
                const int sourceRow = std::min(static_cast<int>((row + 0.5) / scaleY_), font->pixelHeight - 1);
                const int py = static_cast<int>(top + row);
                for (int column = static_cast<int>(std::max(0LL, -left));
                     column < glyphWidth && left + column < surface.width; ++column) {
                    // The limit matters when the drawn width was rounded up: a glyph 5 wide at
                    // scale 1.5 is drawn 8 wide, and column 7 gives 7.5 / 1.5 = 5, one past its
                    // last column.
                    const int sourceColumn = std::min(static_cast<int>((column + 0.5) / scaleX_), glyph.width - 1);
                    if (font->ink(glyph, sourceColumn, sourceRow))
                        surface.at(static_cast<int>(left + column), py) = colour;
                }
            }
        }
        width += glyphWidth;
        // Ends very long texts early; the result is the limit, the same value textWidth gives for
        // them.
        if (width >= largestTextWidth) break;
    }
    return static_cast<int>(std::min(width, largestTextWidth));
}

}  // namespace lomi::platform
