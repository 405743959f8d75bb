#include "graphics/platform/pc.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "graphics/platform/backend.h"
#include "graphics/platform/cell_font.h"
#include "graphics/platform/cp437.h"
#include "graphics/platform/dos_files.h"
#include "graphics/platform/png_file.h"
#include "graphics/platform/printer.h"
#include "graphics/platform/raster.h"
#include "graphics/platform/raster_fonts.h"
#include "graphics/platform/video_modes.h"

namespace lomi::platform {

namespace {

constexpr int blinkBit = 0x80;
// Larger images are refused: the header holds 16-bit sizes and nothing on a
// 720-pixel screen needs more.
constexpr int largestImageSide = 4096;
constexpr std::size_t imageHeaderSize = 4;

struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0x07;
};

struct CellLook {
    std::uint8_t fg = 0, bg = 0;
    bool underline = false;
};

// Paints one character cell of `cellWide` x `height` pixels with its top
// left pixel at (x0, y0): glyph pixels in fg, the rest in bg, the last line
// all fg when underlined. Glyphs are 8 wide; in a wider cell the ninth column
// repeats the eighth for the line-drawing characters 0xC0-0xDF, so that
// frames join, and is blank otherwise. The cell starts inside the surface;
// what runs past its right or bottom edge is left out.
void paintGlyph(raster::Surface& surface, int x0, int y0, int cellWide, int height, std::uint8_t character,
                std::uint8_t fg, std::uint8_t bg, bool underline) {
    const std::uint8_t* glyph = cellfont::glyphRows(height, character);
    const int width = std::min(cellWide, surface.width - x0);
    if (x0 < 0 || y0 < 0 || width <= 0) return;
    const bool joins = character >= 0xC0 && character <= 0xDF;
    for (int y = 0; y < height && y0 + y < surface.height; ++y) {
        std::uint8_t* out = &surface.at(x0, y0 + y);
        unsigned bits = underline && y == height - 1 ? 0x1FFu : glyph[y] << 1u;
        if (joins) bits |= bits >> 1 & 1u;
        for (int x = 0; x < width; ++x) out[x] = bits & (0x100u >> x) ? fg : bg;
    }
}

}  // namespace

struct Pc::State {
    PcSettings settings;
    std::uint32_t clockStartMilliseconds = 0;  // the PC's clock when the set date and time began
    DosDrive drive;
    PrinterPorts printers;

    const ModeGeometry* geometry = nullptr;
    int colours = 16;
    std::array<std::uint32_t, 16> palette{};
    raster::Surface frame;   // graphics modes only
    std::vector<Cell> grid;  // textColumns * geometry->textRows

    // Text window and position, 1-based; the column may be one past the
    // window's right edge when wrapping is off.
    int top = 1, left = 1, bottom = 25, right = textColumns;
    int row = 1, column = 1;
    int textColour = 7;
    long background = 0;
    bool wrap = true;
    int cursorShape = cursor::underline;

    int drawColour = 15;
    int penX = 0, penY = 0;

    RasterFonts fonts;

    KeyboardBuffer keys;
    int secondCode = -1;  // the scan code of an extended key read as a character

    std::uint64_t generation = 0;

    explicit State(const PcSettings& s) : settings(s), drive(s.driveRoot) {}

    bool graphics() const { return geometry->graphics; }
    int rows() const { return geometry->textRows; }
    int windowWidth() const { return right - left + 1; }
    int windowHeight() const { return bottom - top + 1; }
    Cell& cell(int screenRow, int screenColumn) {
        return grid[static_cast<std::size_t>((screenRow - 1) * textColumns + screenColumn - 1)];
    }
    const Cell& cell(int screenRow, int screenColumn) const {
        return grid[static_cast<std::size_t>((screenRow - 1) * textColumns + screenColumn - 1)];
    }
    std::uint8_t mask(long colour) const { return static_cast<std::uint8_t>(colour & (colours - 1)); }
    std::uint8_t attribute() const {
        return static_cast<std::uint8_t>((textColour & 15) | (background & 7) << 4 | (textColour & 16 ? blinkBit : 0));
    }

    void enterMode(const ModeGeometry& mode) {
        geometry = &mode;
        colours = modeColours(settings.hardware, mode.mode);
        palette = modePalette(settings.hardware, mode.mode);
        frame = {};
        if (mode.graphics) {
            frame.width = mode.width;
            frame.height = mode.height;
            frame.pixels.assign(static_cast<std::size_t>(mode.width) * mode.height, 0);
        }
        grid.assign(static_cast<std::size_t>(textColumns * mode.textRows), Cell{});
        top = 1, left = 1, bottom = mode.textRows, right = textColumns;
        row = 1, column = 1;
        textColour = mode.graphics ? colours - 1 : 7;
        background = 0;
        wrap = true;
        cursorShape = cursor::underline;
        drawColour = colours - 1;
        penX = penY = 0;
        ++generation;
    }

    void paintCell(int screenRow, int screenColumn) {
        if (!graphics()) return;
        const Cell& c = cell(screenRow, screenColumn);
        const int height = geometry->cellHeight, width = geometry->cellWidth;
        paintGlyph(frame, (screenColumn - 1) * width, (screenRow - 1) * height, width, height, c.character,
                   mask(c.attribute & 15), mask(background), false);
    }

    void putCell(int screenRow, int screenColumn, std::uint8_t character) {
        cell(screenRow, screenColumn) = {character, attribute()};
        paintCell(screenRow, screenColumn);
    }

    void clearCells(int fromRow, int fromColumn, int toRow, int toColumn) {
        const Cell blank{' ', static_cast<std::uint8_t>(attribute() & ~blinkBit)};
        for (int r = fromRow; r <= toRow; ++r)
            for (int c = fromColumn; c <= toColumn; ++c) cell(r, c) = blank;
        if (graphics()) {
            const int height = geometry->cellHeight, width = geometry->cellWidth;
            const int x2 = toColumn * width - 1;
            raster::rectangle(frame, true, (fromColumn - 1) * width, (fromRow - 1) * height, x2, toRow * height - 1,
                              mask(background));
        }
    }

    // Moves the window's rows up by one and blanks its last row.
    void scrollWindow() {
        for (int r = top; r < bottom; ++r)
            for (int c = left; c <= right; ++c) cell(r, c) = cell(r + 1, c);
        if (graphics()) {
            const int height = geometry->cellHeight, width = geometry->cellWidth;
            const int x1 = (left - 1) * width, x2 = std::min(right * width, frame.width);
            // The last row may be cut by the screen's edge: nothing is read below it.
            const int yEnd = std::min((bottom - 1) * height, frame.height - height);
            for (int y = (top - 1) * height; y < yEnd; ++y)
                for (int x = x1; x < x2; ++x) frame.at(x, y) = frame.at(x, y + height);
        }
        clearCells(bottom, left, bottom, right);
    }

    void newLine() {
        column = 1;
        if (++row > windowHeight()) {
            scrollWindow();
            row = windowHeight();
        }
    }

    void write(std::string_view text, bool lineFeeds) {
        for (char byte : text) {
            if (lineFeeds && byte == '\n') {
                newLine();
                continue;
            }
            if (column > windowWidth()) {
                if (!wrap) continue;
                newLine();
            }
            putCell(top + row - 1, left + column - 1, static_cast<std::uint8_t>(byte));
            if (++column > windowWidth() && wrap) newLine();
        }
        ++generation;
    }

    // Colour indices of a text-mode cell, as the display shows them.
    CellLook cellLook(const Cell& c, bool blinkVisible) const {
        const int a = c.attribute;
        int fg = 0, bg = 0;
        bool underline = false;
        if (geometry->mode == mode::monoText) {
            // Monochrome attributes: only background 7 with foreground 0 is
            // reverse video; foreground and background 0 is blank; otherwise
            // light text on black, underlined for foreground 1.
            bg = 0;
            if ((a & 0x77) == 0x70)
                fg = 0, bg = 7;
            else if ((a & 0x77) == 0)
                fg = 0;
            else
                fg = a & 8 ? 15 : 7, underline = (a & 7) == 1;
        } else {
            fg = a & 15;
            bg = a >> 4 & 7;
        }
        if ((a & blinkBit) && !blinkVisible) fg = bg, underline = false;
        return {static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg), underline};
    }
};

Pc::Pc(std::unique_ptr<Backend> backend) : Pc(std::move(backend), PcSettings{}) {}

Pc::Pc(std::unique_ptr<Backend> backend, const PcSettings& settings)
    : state_(std::make_unique<State>(settings)), backend_(std::move(backend)) {
    state_->enterMode(*findMode(startMode(settings.hardware)));
    if (settings.clockStart) state_->clockStartMilliseconds = backend_->milliseconds();
}

Pc::~Pc() = default;

// --- Video -------------------------------------------------------------------

int Pc::setVideoMode(int number) {
    if (number == mode::restore) number = startMode(state_->settings.hardware);
    const ModeGeometry* geometry = findMode(number);
    if (!geometry || !grantsMode(state_->settings.hardware, number)) return 0;
    state_->enterMode(*geometry);
    return geometry->textRows;
}

void Pc::restoreStartMode() { static_cast<void>(setVideoMode(mode::restore)); }

VideoConfig Pc::videoConfig() const {
    const State& s = *state_;
    VideoConfig config;
    config.pixelWidth = s.graphics() ? s.geometry->width : 0;
    config.pixelHeight = s.graphics() ? s.geometry->height : 0;
    config.textColumns = textColumns;
    config.textRows = s.rows();
    config.colours = s.colours;
    config.mode = s.geometry->mode;
    config.adapter = adapterOf(s.settings.hardware);
    config.monitor = monitorOf(s.settings.hardware);
    return config;
}

// --- Text output -------------------------------------------------------------

void Pc::setTextWindow(int top, int left, int bottom, int right) {
    State& s = *state_;
    top = std::clamp(top, 1, s.rows()), bottom = std::clamp(bottom, 1, s.rows());
    left = std::clamp(left, 1, textColumns), right = std::clamp(right, 1, textColumns);
    if (top > bottom) std::swap(top, bottom);
    if (left > right) std::swap(left, right);
    s.top = top, s.left = left, s.bottom = bottom, s.right = right;
    s.row = 1, s.column = 1;
    ++s.generation;
}

void Pc::setTextPosition(int row, int column) {
    State& s = *state_;
    s.row = std::clamp(row, 1, s.windowHeight());
    s.column = std::clamp(column, 1, s.windowWidth());
    ++s.generation;
}

TextPosition Pc::textPosition() const { return {state_->row, std::min(state_->column, state_->windowWidth())}; }

int Pc::setTextColour(int colour) {
    const int previous = state_->textColour;
    state_->textColour = colour & 31;
    return previous;
}

long Pc::setBackgroundColour(long colour) {
    const long previous = state_->background;
    state_->background = colour;
    return previous;
}

void Pc::clearScreen(Clear what) {
    State& s = *state_;
    if (what == Clear::Screen)
        s.clearCells(1, 1, s.rows(), textColumns);
    else
        s.clearCells(s.top, s.left, s.bottom, s.right);
    if (what == Clear::Screen && s.graphics())
        std::fill(s.frame.pixels.begin(), s.frame.pixels.end(), s.mask(s.background));
    s.row = 1, s.column = 1;
    ++s.generation;
}

void Pc::outText(std::string_view cp437) { state_->write(cp437, true); }

void Pc::outChars(std::string_view cp437, int count) {
    state_->write(cp437.substr(0, static_cast<std::size_t>(std::max(count, 0))), false);
}

void Pc::setWrap(bool on) { state_->wrap = on; }

int Pc::setCursorShape(int shape) {
    const int previous = state_->cursorShape;
    state_->cursorShape = shape;
    ++state_->generation;
    return previous;
}

// --- Graphics ----------------------------------------------------------------

bool Pc::setColour(int colour) {
    if (!state_->graphics()) return false;
    state_->drawColour = state_->mask(colour);
    return true;
}

int Pc::colour() const { return state_->drawColour; }

void Pc::moveTo(int x, int y) {
    state_->penX = x;
    state_->penY = y;
}

void Pc::lineTo(int x, int y) {
    State& s = *state_;
    if (s.graphics()) raster::line(s.frame, s.penX, s.penY, x, y, static_cast<std::uint8_t>(s.drawColour));
    s.penX = x;
    s.penY = y;
    ++s.generation;
}

void Pc::setPixel(int x, int y) {
    State& s = *state_;
    if (s.graphics()) raster::plot(s.frame, x, y, static_cast<std::uint8_t>(s.drawColour));
    ++s.generation;
}

int Pc::pixel(int x, int y) const {
    const State& s = *state_;
    if (!s.graphics() || !s.frame.inside(x, y)) return -1;
    return s.frame.at(x, y);
}

void Pc::rectangle(Fill fill, int x1, int y1, int x2, int y2) {
    State& s = *state_;
    if (s.graphics())
        raster::rectangle(s.frame, fill == Fill::Interior, x1, y1, x2, y2, static_cast<std::uint8_t>(s.drawColour));
    ++s.generation;
}

void Pc::ellipse(Fill fill, int x1, int y1, int x2, int y2) {
    State& s = *state_;
    if (s.graphics())
        raster::ellipse(s.frame, fill == Fill::Interior, x1, y1, x2, y2, static_cast<std::uint8_t>(s.drawColour));
    ++s.generation;
}

void Pc::pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    State& s = *state_;
    if (s.graphics()) raster::pie(s.frame, x1, y1, x2, y2, x3, y3, x4, y4, static_cast<std::uint8_t>(s.drawColour));
    ++s.generation;
}

void Pc::floodFill(int x, int y, int boundary) {
    State& s = *state_;
    if (s.graphics()) raster::floodFill(s.frame, x, y, s.mask(boundary), static_cast<std::uint8_t>(s.drawColour));
    ++s.generation;
}

// An image is a little-endian 16-bit width and height followed by one palette
// index per pixel, row by row.
long Pc::imageSize(int x1, int y1, int x2, int y2) const {
    const long width = std::labs(static_cast<long>(x2) - x1) + 1, height = std::labs(static_cast<long>(y2) - y1) + 1;
    if (width > largestImageSide || height > largestImageSide) return static_cast<long>(imageHeaderSize);
    return static_cast<long>(imageHeaderSize) + width * height;
}

void Pc::getImage(int x1, int y1, int x2, int y2, std::vector<std::uint8_t>& image) const {
    const State& s = *state_;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    int width = 0, height = 0;
    if (imageSize(x1, y1, x2, y2) > static_cast<long>(imageHeaderSize)) width = x2 - x1 + 1, height = y2 - y1 + 1;
    image.assign(imageHeaderSize + static_cast<std::size_t>(width) * height, 0);
    image[0] = static_cast<std::uint8_t>(width & 0xFF);
    image[1] = static_cast<std::uint8_t>(width >> 8);
    image[2] = static_cast<std::uint8_t>(height & 0xFF);
    image[3] = static_cast<std::uint8_t>(height >> 8);
    if (!s.graphics()) return;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (s.frame.inside(x1 + x, y1 + y))
                image[imageHeaderSize + static_cast<std::size_t>(y) * width + x] = s.frame.at(x1 + x, y1 + y);
}

void Pc::putImage(int x, int y, const std::vector<std::uint8_t>& image, Put how) {
    State& s = *state_;
    if (!s.graphics() || image.size() < imageHeaderSize) return;
    const int width = image[0] | image[1] << 8, height = image[2] | image[3] << 8;
    if (image.size() < imageHeaderSize + static_cast<std::size_t>(width) * height) return;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const long px = static_cast<long>(x) + column, py = static_cast<long>(y) + row;
            if (px < 0 || py < 0 || px >= s.frame.width || py >= s.frame.height) continue;
            const std::uint8_t value = s.mask(image[imageHeaderSize + static_cast<std::size_t>(row) * width + column]);
            std::uint8_t& target = s.frame.at(static_cast<int>(px), static_cast<int>(py));
            target = how == Put::Xor ? static_cast<std::uint8_t>(target ^ value) : value;
        }
    }
    ++s.generation;
}

// --- Raster fonts ------------------------------------------------------------

int Pc::registerFonts() {
    State& s = *state_;
    s.fonts.clear();
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    const std::filesystem::path delivered = s.drive.hostPath(deliveredFontFolder);
    int count = error ? 0 : s.fonts.registerFolder(here);
    // The current directory may be the font folder itself.
    if (error || !std::filesystem::equivalent(here, delivered, error)) count += s.fonts.registerFolder(delivered);
    return count > 0 ? count : -1;
}

int Pc::selectFont(std::string_view options) { return state_->fonts.select(options) ? 0 : -1; }

int Pc::fontTextWidth(std::string_view cp437) const { return state_->fonts.textWidth(cp437); }

void Pc::outFontText(std::string_view cp437) {
    State& s = *state_;
    if (!s.graphics()) return;
    s.penX += s.fonts.draw(s.frame, s.penX, s.penY, cp437, static_cast<std::uint8_t>(s.drawColour));
    ++s.generation;
}

void Pc::unregisterFonts() { state_->fonts.clear(); }

// --- Keyboard ----------------------------------------------------------------

bool Pc::keyAvailable() {
    State& s = *state_;
    if (s.secondCode >= 0 || !s.keys.empty()) return true;
    backend_->poll(*this, s.keys, false);
    return !s.keys.empty();
}

Key Pc::readKey() {
    State& s = *state_;
    if (s.secondCode >= 0) {
        // The rest of an extended key already read as a character.
        const Key rest{s.secondCode, 0};
        s.secondCode = -1;
        return rest;
    }
    if (s.keys.empty()) {
        // A wait for a key closes any print job, so that a spooler prints it.
        s.printers.finishJobs();
        while (s.keys.empty()) backend_->poll(*this, s.keys, true);
    }
    return s.keys.pop();
}

int Pc::readCharNoEcho() {
    State& s = *state_;
    if (s.secondCode >= 0) return readKey().character;
    const Key key = readKey();
    if (isExtended(key.character)) s.secondCode = key.scan;
    return key.character;
}

// --- Devices -----------------------------------------------------------------

int Pc::printerStatus(int port) { return state_->printers.status(port); }

int Pc::printerWrite(int port, int character) { return state_->printers.write(port, character); }

void Pc::finishPrintJobs() { state_->printers.finishJobs(); }

void Pc::tone(int hertz, int milliseconds) { backend_->tone(hertz, milliseconds); }

std::uint32_t Pc::clockMilliseconds() { return backend_->milliseconds(); }

namespace {

std::tm localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

bool parseDigits(std::string_view text, int& value) {
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

}  // namespace

bool parseDateTime(std::string_view text, DateTime& dateTime) {
    // YYYY-MM-DDTHH:MM:SS
    constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd";
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i)
        if (shape[i] != 'd' && text[i] != shape[i]) return false;
    DateTime parsed;
    if (!parseDigits(text.substr(0, 4), parsed.date.year) || !parseDigits(text.substr(5, 2), parsed.date.month) ||
        !parseDigits(text.substr(8, 2), parsed.date.day) || !parseDigits(text.substr(11, 2), parsed.time.hours) ||
        !parseDigits(text.substr(14, 2), parsed.time.minutes) || !parseDigits(text.substr(17, 2), parsed.time.seconds))
        return false;
    const std::chrono::year_month_day day{std::chrono::year(parsed.date.year),
                                          std::chrono::month(static_cast<unsigned>(parsed.date.month)),
                                          std::chrono::day(static_cast<unsigned>(parsed.date.day))};
    if (!day.ok() || parsed.date.year < 1980 || parsed.date.year > 2099 || parsed.time.hours > 23 ||
        parsed.time.minutes > 59 || parsed.time.seconds > 59)
        return false;
    dateTime = parsed;
    return true;
}

DateTime Pc::dateTime() const {
    if (!state_->settings.clockStart) {
        const std::tm now = localNow();
        return {{now.tm_mday, now.tm_mon + 1, now.tm_year + 1900}, {now.tm_hour, now.tm_min, std::min(now.tm_sec, 59)}};
    }
    using namespace std::chrono;
    const DateTime& start = *state_->settings.clockStart;
    const sys_days startDay{year_month_day{year(start.date.year), month(static_cast<unsigned>(start.date.month)),
                                           day(static_cast<unsigned>(start.date.day))}};
    const std::uint32_t elapsed = backend_->milliseconds() - state_->clockStartMilliseconds;
    const sys_seconds instant = startDay + hours(start.time.hours) + minutes(start.time.minutes) +
                                seconds(start.time.seconds) + seconds(elapsed / 1000);
    const sys_days today = floor<days>(instant);
    const year_month_day date{today};
    const hh_mm_ss<seconds> clock{instant - today};
    return {{static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(static_cast<unsigned>(date.month())),
             static_cast<int>(date.year())},
            {static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
             static_cast<int>(clock.seconds().count())}};
}

Date Pc::date() const { return dateTime().date; }

Time Pc::time() const { return dateTime().time; }

// --- Files -------------------------------------------------------------------

std::filesystem::path Pc::hostPath(std::string_view dosPath) const { return state_->drive.hostPath(dosPath); }

const DosDrive& Pc::drive() const { return state_->drive; }

PrinterPorts& Pc::printers() { return state_->printers; }

// --- Inspection --------------------------------------------------------------

Frame Pc::renderScreen(bool blinkVisible, bool cursorVisible) const {
    const State& s = *state_;
    if (s.graphics()) return {s.frame.width, s.frame.height, s.frame.pixels};
    raster::Surface screen{textScreenWidth, textScreenHeight, {}};
    screen.pixels.assign(static_cast<std::size_t>(screen.width) * screen.height, 0);
    constexpr int height = 16;
    for (int r = 1; r <= s.rows(); ++r) {
        for (int c = 1; c <= textColumns; ++c) {
            const CellLook look = s.cellLook(s.cell(r, c), blinkVisible);
            paintGlyph(screen, (c - 1) * cellWidth, (r - 1) * height, cellWidth, height, s.cell(r, c).character,
                       look.fg, look.bg, look.underline);
        }
    }
    if (cursorVisible && !(s.cursorShape & cursor::hidden)) {
        // Cursor scan lines are given for an 8-line cell, as the BIOS takes them.
        const int first = std::min((s.cursorShape >> 8 & 0x1F) * 2, height - 1);
        const int last = std::min((s.cursorShape & 0x1F) * 2 + 1, height - 1);
        const int r = s.top + s.row - 1, c = s.left + std::min(s.column, s.windowWidth()) - 1;
        const std::uint8_t fg = s.cellLook(s.cell(r, c), true).fg;
        const int x0 = (c - 1) * cellWidth, y0 = (r - 1) * height;
        if (first <= last) raster::rectangle(screen, true, x0, y0 + first, x0 + cellWidth - 1, y0 + last, fg);
    }
    return {screen.width, screen.height, std::move(screen.pixels)};
}

std::array<std::uint32_t, 16> Pc::palette() const { return state_->palette; }

std::uint64_t Pc::screenGeneration() const { return state_->generation; }

std::string Pc::textDump() const {
    const State& s = *state_;
    std::string text;
    for (int r = 1; r <= s.rows(); ++r) {
        int end = textColumns;
        while (end > 0 && (s.cell(r, end).character == ' ' || s.cell(r, end).character == 0)) --end;
        for (int c = 1; c <= end; ++c) appendGlyphAsUtf8(text, s.cell(r, c).character);
        text += '\n';
    }
    return text;
}

bool Pc::savePng(const std::filesystem::path& file) const {
    const Frame frame = renderScreen(true, false);
    return writeIndexedPng(file, frame.width, frame.height, frame.pixels, state_->palette);
}

}  // namespace lomi::platform
