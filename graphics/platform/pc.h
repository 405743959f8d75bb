// The emulated PC: video memory and modes, text and graphics output, keyboard,
// printer ports, speaker, clock and DOS paths, behind one face.
//
// Everything the program draws or reads goes through the one `Pc` of the
// process (see `pc()`). Drawing and text output are done here, in common code,
// on an indexed framebuffer and a text grid, so that every pixel is the same
// whichever backend shows it. A backend (window or headless) only presents the
// screen, delivers keys and plays tones; nothing outside this folder knows
// which one runs.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/platform/pc_types.h"

namespace lomi::platform {

// "vga", "ega", "ega64", "egamono", "cga", "hercules", "mcga", "vgamono", "mda".
[[nodiscard]] bool parseDisplayHardware(std::string_view name, DisplayHardware& hardware);

struct VideoConfig {
    int pixelWidth = 0;  // 0 in text modes
    int pixelHeight = 0;
    int textColumns = 80;
    int textRows = 25;
    int colours = 16;  // palette size of the mode (text modes: 16)
    int mode = mode::colourText;
    Adapter adapter = Adapter::Vga;
    Monitor monitor = Monitor::Colour;
};

enum class Fill { Outline, Interior };
enum class Put { Plain, Xor };

struct Date {
    int day = 1, month = 1, year = 1980;
};
struct Time {
    int hours = 0, minutes = 0, seconds = 0;
};

// Printer status bits as the BIOS printer service reports them.
namespace printer {
constexpr int timeOut = 0x01;
constexpr int ioError = 0x08;
constexpr int selected = 0x10;
constexpr int outOfPaper = 0x20;
constexpr int notBusy = 0x80;
}  // namespace printer

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height palette indices, row by row
};

class Backend;
class DosDrive;
class PrinterPorts;

struct DateTime {
    Date date;
    Time time;
};

// "YYYY-MM-DDTHH:MM:SS", a real date of the years 1980 to 2099 (the range of
// the DOS date) and a time of day; false for anything else.
bool parseDateTime(std::string_view text, DateTime& dateTime);

struct PcSettings {
    DisplayHardware hardware = DisplayHardware::Vga;
    std::filesystem::path driveRoot = ".";
    // When set, the date and time start from this instant and advance with
    // the PC's millisecond clock instead of following the host's clock, so
    // that a headless run always sees the same times.
    std::optional<DateTime> clockStart;
};

class Pc {
public:
    explicit Pc(std::unique_ptr<Backend> backend);
    Pc(std::unique_ptr<Backend> backend, const PcSettings& settings);
    ~Pc();
    Pc(const Pc&) = delete;
    Pc& operator=(const Pc&) = delete;

    // --- Video -----------------------------------------------------------
    // The mode's text rows (non-zero) when the emulated adapter grants the
    // mode, 0 when it refuses it (see video_modes.h). Setting a mode clears
    // the screen and resets the text window, position, colours, wrapping
    // (on) and cursor shape.
    [[nodiscard]] int setVideoMode(int mode);
    // Returns to the mode the program started in, which every adapter grants.
    void restoreStartMode();
    VideoConfig videoConfig() const;

    // --- Text output (text and graphics modes) ------------------------------
    void setTextWindow(int top, int left, int bottom, int right);
    void setTextPosition(int row, int column);  // clamped to the window
    TextPosition textPosition() const;          // relative to the window
    int setTextColour(int colour);              // 0-31, 16-31 blink; returns previous
    long setBackgroundColour(long colour);      // returns previous
    void clearScreen(Clear what);
    // Writes at the position and advances it; "\n" starts the next row. With
    // wrapping on, writing the window's last column moves on to the next row
    // at once, and the window scrolls up when that row is below it; with
    // wrapping off, characters beyond the right edge are dropped.
    void outText(std::string_view cp437);
    void outChars(std::string_view cp437, int count);  // every byte a character, "\n" too
    void setWrap(bool on);
    int setCursorShape(int shape);  // 0x2000 hides; returns previous

    // --- Graphics (pixel coordinates, y downward; clipped to the screen) ---
    bool setColour(int colour);  // false outside a graphics mode
    int colour() const;
    void moveTo(int x, int y);
    void lineTo(int x, int y);  // from the current position, which moves
    void setPixel(int x, int y);
    int pixel(int x, int y) const;  // -1 outside the screen
    void rectangle(Fill fill, int x1, int y1, int x2, int y2);
    void ellipse(Fill fill, int x1, int y1, int x2, int y2);  // inscribed in the box
    // Filled wedge of the ellipse inscribed in (x1, y1, x2, y2), from the radial
    // through (x3, y3) counter-clockwise on the screen to the radial through (x4, y4).
    void pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void floodFill(int x, int y, int boundary);
    // An image holds its width and height (16-bit little-endian) and one
    // palette index per pixel; rectangles over 4096 pixels wide or tall give
    // an empty image. Damaged images are not put.
    long imageSize(int x1, int y1, int x2, int y2) const;
    void getImage(int x1, int y1, int x2, int y2, std::vector<std::uint8_t>& image) const;
    void putImage(int x, int y, const std::vector<std::uint8_t>& image, Put how);

    // --- Raster fonts (".FON" files) ----------------------------------------
    // Registers every readable font of the "*.FON" files (names compared
    // without case) of the current directory and of the delivered font
    // folder "\varno\fonts"; a damaged file is skipped. Registering again
    // starts afresh. Returns the number of fonts registered, negative when none.
    [[nodiscard]] int registerFonts();
    // Selects a registered font by an option text such as "t'helv'h30w24b":
    // t'name' typeface, hH height and wW width in pixels, b best fit (the
    // font of that typeface nearest in height, scaled to the height and
    // width asked; the width is that of the font's em, see raster_fonts.h).
    // Returns 0, or a negative value when no font fits (the selection stays).
    [[nodiscard]] int selectFont(std::string_view options);
    // Width in pixels of the text in the selected font (0 when none is selected).
    int fontTextWidth(std::string_view cp437) const;
    // Draws the text in the selected font with its top left corner at the
    // current graphics position, in the drawing colour; the position moves
    // to the end of the text.
    void outFontText(std::string_view cp437);
    void unregisterFonts();

    // --- Keyboard ----------------------------------------------------------
    bool keyAvailable();
    Key readKey();  // waits for a key
    // Waits; the character code only. An extended key gives 0 or 0xE0 and
    // leaves its scan code waiting: the next read returns it (readKey as
    // character, with scan code 0) and keyAvailable reports it.
    int readCharNoEcho();

    // --- Devices -----------------------------------------------------------
    int printerStatus(int port);                // port 0-2 = LPT1-LPT3
    int printerWrite(int port, int character);  // returns the status after printing
    // Ends the print job of every port: a command port's input is closed, so
    // that the command (a spooler such as lp) sends what it received.
    void finishPrintJobs();
    void tone(int hertz, int milliseconds);
    std::uint32_t clockMilliseconds();
    Date date() const;
    Time time() const;
    DateTime dateTime() const;

    // --- Files ---------------------------------------------------------------
    // Host path of a DOS path: "\x\y" and "C:\x" lie under the drive root,
    // other names are relative to the current directory.
    std::filesystem::path hostPath(std::string_view dosPath) const;
    const DosDrive& drive() const;

    // The printer ports, for connecting them (LOMI_LPTn) when the PC is made.
    PrinterPorts& printers();

    // --- Inspection (backends, tests, screenshots) ----------------------------
    // The screen as palette indices; in text modes the text grid drawn with the
    // cell font. Blinking cells show when blinkVisible; the text cursor is drawn
    // when cursorVisible and its shape is not hidden.
    Frame renderScreen(bool blinkVisible = true, bool cursorVisible = false) const;
    std::array<std::uint32_t, 16> palette() const;  // 0xRRGGBB per index of the mode
    std::uint64_t screenGeneration() const;         // changes whenever the screen does
    std::string textDump() const;                   // UTF-8, one line per text row, trailing blanks left out
    [[nodiscard]] bool savePng(const std::filesystem::path& file) const;  // false when it cannot be written

private:
    struct State;
    std::unique_ptr<State> state_;
    std::unique_ptr<Backend> backend_;
};

// The PC of this process, made at first use from the platform settings
// (LOMI_VIDEO, LOMI_KEYS, LOMI_DRIVE, LOMI_ADAPTER, LOMI_LPTn, LOMI_SCALE,
// LOMI_CLOCK, LOMI_LOCK_WAIT).
// A bad setting is reported on standard error and ends the process with status 2.
Pc& pc();

// The window backend lives in a library of its own (it needs SDL); a program
// that shows a window names it here before the first `pc()`. Without it,
// LOMI_VIDEO=window is refused as a bad setting.
using WindowBackendMaker = std::unique_ptr<Backend> (*)(int scale, std::string& error);
void setWindowBackendMaker(WindowBackendMaker maker);

// The PC of this process for a program without a window (the calculator):
// made from the platform settings as if LOMI_VIDEO were "headless".
Pc& headlessPc();

// The drive root from the platform settings: LOMI_DRIVE, which must be a
// directory, else $XDG_DATA_HOME/lomi or ~/.local/share/lomi. False with the
// reason in `error` when LOMI_DRIVE names no directory.
bool driveRootFromSettings(std::filesystem::path& root, std::string& error);

// How long a lock on the drive's files that another process holds is waited
// for: LOMI_LOCK_WAIT seconds (0 to 3600, a fraction allowed), 30 when unset.
// False with the reason in `error` for any other value.
bool lockWaitFromSettings(std::chrono::milliseconds& limit, std::string& error);

// Replace the PC of this process (tests). Returns the previous one.
std::unique_ptr<Pc> installPc(std::unique_ptr<Pc> replacement);

// A headless PC for tests: keys from the script text (key-script syntax),
// the given adapter name ("vga", "ega", ..., "mda") and drive root.
struct HeadlessOptions {
    std::string keyScript;
    std::string adapter = "vga";
    std::filesystem::path driveRoot = ".";
};
std::unique_ptr<Pc> makeHeadlessPc(const HeadlessOptions& options);

}  // namespace lomi::platform
