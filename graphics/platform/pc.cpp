/*
 * Carries out the calls of a simulated PC's screen, keyboard, clock, printers and fonts on one
 * shared State. Graphics calls draw palette indexes into the frame, text calls go to the text
 * grid, and renderScreen gives the picture of whichever mode is current. enterMode sets up the
 * geometry, colours and frame that the drawing calls read, so the constructor runs it before
 * anything else can be called. Drawing, text output and mode changes raise a generation counter,
 * which a caller can compare to see whether to draw again. Keys come from the backend, polled only
 * when none is held.
 */
#include "graphics/platform/pc.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <ctime>

#include "graphics/platform/backend.h"
#include "graphics/platform/dos_files.h"
#include "graphics/platform/png_file.h"
#include "graphics/platform/printer.h"
#include "graphics/platform/raster.h"
#include "graphics/platform/raster_fonts.h"
#include "graphics/platform/text_grid.h"
#include "graphics/platform/video_modes.h"

namespace lomi::platform {

namespace {

// Larger images are refused: the header holds 16-bit sizes and nothing on a
// 720-pixel screen needs more.
constexpr int largestImageSide = 4096;
constexpr std::size_t imageHeaderSize = 4;

}  // namespace

struct Pc::State {
    PcSettings settings;
    std::uint32_t clockStartMilliseconds = 0;  // the PC's clock when the set date and time began
    DosDrive drive;
    PrinterPorts printers;

    // Null only until the constructor has entered the start mode; graphics() reads it unchecked.
    const ModeGeometry* geometry = nullptr;
    int colours = 16;
    std::array<std::uint32_t, 16> palette{};
    // enterMode hands the text grid a pointer to this member in graphics modes; a mode change
    // refills it in place and does not move it.
    raster::Surface frame;  // graphics modes only
    TextGrid text;

    int drawColour = 15;
    int penX = 0, penY = 0;

    RasterFonts fonts;

    KeyboardBuffer keys;
    int secondCode = -1;  // the scan code of an extended key read as a character

    // Raised also by calls that drew nothing, such as lineTo in a text mode, so a new value means
    // that the screen may differ.
    std::uint64_t generation = 0;

    explicit State(const PcSettings& s) : settings(s), drive(s.driveRoot) {}

    bool graphics() const { return geometry->graphics; }
    // Keeps a colour in range by its low bits, which needs colours to be a power of two: with 16
    // colours, 17 becomes 1 and -1 becomes 15.
    std::uint8_t mask(long colour) const { return static_cast<std::uint8_t>(colour & (colours - 1)); }

    // geometry and colours are set first since the rest is built from them, and the frame gets its
    // size before the text grid is given its address. Entering a mode, even the current one,
    // blanks the frame and puts the pen at (0, 0) with the highest colour; fonts and waiting keys
    // are kept.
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
        text.reset(mode.textRows, mode.graphics ? colours - 1 : 7,
                   {mode.graphics ? &frame : nullptr, mode.cellWidth, mode.cellHeight, colours});
        drawColour = colours - 1;
        penX = penY = 0;
        ++generation;
    }
};

Pc::Pc(std::unique_ptr<Backend> backend) : Pc(std::move(backend), PcSettings{}) {}

Pc::Pc(std::unique_ptr<Backend> backend, const PcSettings& settings)
    : state_(std::make_unique<State>(settings)), backend_(std::move(backend)) {
    state_->enterMode(*findMode(startMode(settings.hardware)));
    // The time that dateTime adds to the set start counts from this reading, not from zero on the
    // backend's clock.
    if (settings.clockStart) state_->clockStartMilliseconds = backend_->milliseconds();
}

Pc::~Pc() = default;

// --- Video -------------------------------------------------------------------

int Pc::setVideoMode(int number) {
    if (number == mode::restore) number = startMode(state_->settings.hardware);
    const ModeGeometry* geometry = findMode(number);
    // A refused mode returns 0 and leaves the present one untouched; a granted one returns its
    // text rows.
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
    config.textRows = s.text.rows();
    config.colours = s.colours;
    config.mode = s.geometry->mode;
    config.adapter = adapterOf(s.settings.hardware);
    config.monitor = monitorOf(s.settings.hardware);
    return config;
}

// --- Text output -------------------------------------------------------------

void Pc::setTextWindow(int top, int left, int bottom, int right) {
    state_->text.setWindow(top, left, bottom, right);
    ++state_->generation;
}

void Pc::setTextPosition(int row, int column) {
    state_->text.setPosition(row, column);
    ++state_->generation;
}

TextPosition Pc::textPosition() const { return state_->text.position(); }

int Pc::setTextColour(int colour) { return state_->text.setColour(colour); }

long Pc::setBackgroundColour(long colour) { return state_->text.setBackground(colour); }

void Pc::clearScreen(Clear what) {
    State& s = *state_;
    s.text.clear(what);
    // Only clearing the whole screen fills the frame; the background colour is masked so that it
    // fits a mode of fewer colours.
    if (what == Clear::Screen && s.graphics())
        std::fill(s.frame.pixels.begin(), s.frame.pixels.end(), s.mask(s.text.background()));
    ++s.generation;
}

void Pc::outText(std::string_view cp437) {
    state_->text.write(cp437, true);
    ++state_->generation;
}

void Pc::outChars(std::string_view cp437, int count) {
    // A negative count writes nothing, and substr cuts a count beyond the end, so a count of 10
    // with "abc" writes three characters.
    state_->text.write(cp437.substr(0, static_cast<std::size_t>(std::max(count, 0))), false);
    ++state_->generation;
}

void Pc::setWrap(bool on) { state_->text.setWrap(on); }

int Pc::setCursorShape(int shape) {
    ++state_->generation;
    return state_->text.setCursorShape(shape);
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
    // In a text mode nothing is drawn, but the pen still moves.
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
    // -1 cannot be a stored index, so it marks both a text mode and a point off the screen.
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
    // Both corners belong to the image and may come in either order: (9, 4) to (0, 0) is 10 by 5
    // pixels, so 4 + 50 = 54 bytes. An image too large counts as its header alone, which getImage
    // takes as the sign to store a size of 0 by 0.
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
    // Zero filled, so pixels off the screen, and the whole image in a text mode, read as colour 0.
    image.assign(imageHeaderSize + static_cast<std::size_t>(width) * height, 0);
    // Low byte first: a width of 300 is stored as 0x2C, 0x01. The side limit of 4096 keeps both
    // sizes within 16 bits.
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
    // The sizes come from the image itself, so they are checked against its length before a pixel
    // is read; an image cut short draws nothing and leaves the generation alone.
    if (image.size() < imageHeaderSize + static_cast<std::size_t>(width) * height) return;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const long px = static_cast<long>(x) + column, py = static_cast<long>(y) + row;
            // Clipping is done pixel by pixel, so an image hanging over an edge is drawn in part.
            if (px < 0 || py < 0 || px >= s.frame.width || py >= s.frame.height) continue;
            const std::uint8_t value = s.mask(image[imageHeaderSize + static_cast<std::size_t>(row) * width + column]);
            std::uint8_t& target = s.frame.at(static_cast<int>(px), static_cast<int>(py));
            // Putting the same image twice with Xor restores what was there: 5 ^ 3 = 6, then 6 ^ 3
            // = 5.
            target = how == Put::Xor ? static_cast<std::uint8_t>(target ^ value) : value;
        }
    }
    ++s.generation;
}

// --- Raster fonts ------------------------------------------------------------

int Pc::registerFonts() {
    State& s = *state_;
    // Starting from an empty set keeps a repeated call from adding the same fonts again.
    s.fonts.clear();
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    const std::filesystem::path delivered = s.drive.hostPath(deliveredFontFolder);
    // error serves twice: it skips a current directory that cannot be found out, and equivalent
    // then sets it when the folders cannot be compared, returning false, so that the delivered
    // folder is still tried.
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
    const int width = s.fonts.draw(s.frame, s.penX, s.penY, cp437, static_cast<std::uint8_t>(s.drawColour));
    // The pen moves right by the width that draw returns and keeps its row; the sum is made in
    // long long and held at INT_MAX, so it cannot overflow.
    s.penX = static_cast<int>(std::min<long long>(INT_MAX, static_cast<long long>(s.penX) + width));
    ++s.generation;
}

void Pc::unregisterFonts() { state_->fonts.clear(); }

// --- Keyboard ----------------------------------------------------------------

bool Pc::keyAvailable() {
    State& s = *state_;
    // The second code of an extended key counts as a key at hand. The backend is asked only when
    // nothing is held, so the headless backend counts just the calls that found the keyboard
    // empty.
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

// Gives an extended key in two calls: F1 returns 0, then 0x3B. The pending code is returned before
// the test for extended keys, which could otherwise take a second code of 0 for the start of
// another one.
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

// Has no overflow test, as the callers pass at most four digits; a sign or blank fails, and empty
// text gives 0.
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
    // Only the separators are compared here; parseDigits checks the places marked d.
    for (std::size_t i = 0; i < shape.size(); ++i)
        if (shape[i] != 'd' && text[i] != shape[i]) return false;
    // Filled aside, so dateTime keeps its value when the text is refused.
    DateTime parsed;
    if (!parseDigits(text.substr(0, 4), parsed.date.year) || !parseDigits(text.substr(5, 2), parsed.date.month) ||
        !parseDigits(text.substr(8, 2), parsed.date.day) || !parseDigits(text.substr(11, 2), parsed.time.hours) ||
        !parseDigits(text.substr(14, 2), parsed.time.minutes) || !parseDigits(text.substr(17, 2), parsed.time.seconds))
        return false;
    const std::chrono::year_month_day day{std::chrono::year(parsed.date.year),
                                          std::chrono::month(static_cast<unsigned>(parsed.date.month)),
                                          std::chrono::day(static_cast<unsigned>(parsed.date.day))};
    // ok() knows the lengths of the months, so 2023-02-29 fails and 2024-02-29 passes.
    if (!day.ok() || parsed.date.year < 1980 || parsed.date.year > 2099 || parsed.time.hours > 23 ||
        parsed.time.minutes > 59 || parsed.time.seconds > 59)
        return false;
    dateTime = parsed;
    return true;
}

DateTime Pc::dateTime() const {
    if (!state_->settings.clockStart) {
        const std::tm now = localNow();
        // tm counts months from 0 and years from 1900. Its seconds may reach 60 in a leap second,
        // which is held at 59, the highest that parseDateTime accepts too.
        return {{now.tm_mday, now.tm_mon + 1, now.tm_year + 1900}, {now.tm_hour, now.tm_min, std::min(now.tm_sec, 59)}};
    }
    using namespace std::chrono;
    const DateTime& start = *state_->settings.clockStart;
    const sys_days startDay{year_month_day{year(start.date.year), month(static_cast<unsigned>(start.date.month)),
                                           day(static_cast<unsigned>(start.date.day))}};
    // Unsigned subtraction stays right when the backend's counter wraps: from 0xFFFFFFF0 to 0x10
    // is 0x20, or 32 ms.
    const std::uint32_t elapsed = backend_->milliseconds() - state_->clockStartMilliseconds;
    // Adding to a count of seconds carries into the date by itself: 23:59:50 plus 15000 ms gives
    // 00:00:05 of the next day. Parts of a second are dropped.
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

// date and time each read the clock anew, so two calls around midnight may not belong together;
// dateTime gives a matching pair.
Date Pc::date() const { return dateTime().date; }

Time Pc::time() const { return dateTime().time; }

// --- Files -------------------------------------------------------------------

std::filesystem::path Pc::hostPath(std::string_view dosPath) const { return state_->drive.hostPath(dosPath); }

const DosDrive& Pc::drive() const { return state_->drive; }

PrinterPorts& Pc::printers() { return state_->printers; }

// --- Inspection --------------------------------------------------------------

Frame Pc::renderScreen(bool blinkVisible, bool cursorVisible) const {
    const State& s = *state_;
    // A graphics screen is returned as a copy of the frame, so the two flags matter in text modes
    // only.
    if (s.graphics()) return {s.frame.width, s.frame.height, s.frame.pixels};
    raster::Surface screen{textScreenWidth, textScreenHeight, {}};
    screen.pixels.assign(static_cast<std::size_t>(screen.width) * screen.height, 0);
    s.text.render(screen, s.geometry->mode == mode::monoText, blinkVisible, cursorVisible);
    return {screen.width, screen.height, std::move(screen.pixels)};
}

std::array<std::uint32_t, 16> Pc::palette() const { return state_->palette; }

std::uint64_t Pc::screenGeneration() const { return state_->generation; }

std::string Pc::textDump() const { return state_->text.dump(); }

bool Pc::savePng(const std::filesystem::path& file) const {
    // Blinking text is drawn shown and the cursor hidden, so a picture does not depend on the
    // moment it is taken.
    const Frame frame = renderScreen(true, false);
    return writeIndexedPng(file, frame.width, frame.height, frame.pixels, state_->palette);
}

}  // namespace lomi::platform
