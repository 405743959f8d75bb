/*
 * Answers questions about display hardware and video modes from two constant tables: one holds the
 * geometry of each mode, the other ties each hardware setting to its name, adapter, monitor, start
 * mode and granted modes. info() finds the row for a setting, and modePalette combines modeColours
 * with monitorOf to pick colours and turn them grey where needed. Only grantsMode tells whether
 * the hardware has a mode; findMode, modeColours and modePalette answer without checking that.
 * Nothing here changes at run time, so calls may come in any order.
 */
#include "graphics/platform/video_modes.h"

#include <string_view>

namespace lomi::platform {

namespace {

// The Hercules page has the monochrome text mode's 9 x 14 cells, so that 80
// columns and 25 rows cover it (the last row loses its two bottom lines).
constexpr ModeGeometry modes[] = {
    {mode::colourText, false, 0, 0, 25, 16}, {mode::greyText, false, 0, 0, 25, 16},
    {mode::monoText, false, 0, 0, 25, 16},   {mode::vga16, true, 640, 480, 30, 16},
    {mode::vga2, true, 640, 480, 30, 16},    {mode::ega16, true, 640, 350, 25, 14},
    {mode::egaMono, true, 640, 350, 25, 14}, {mode::hercules, true, 720, 348, 25, 14, 9},
    {mode::cga2, true, 640, 200, 25, 8},
};

// One row per setting. startMode must also stand in granted, as it does in each row below.
struct HardwareInfo {
    DisplayHardware hardware;
    std::string_view name;
    Adapter adapter;
    Monitor monitor;
    int startMode;
    // Unused slots are zero-filled. The longest list, vgamono's, takes eight of the nine, so one
    // zero remains.
    std::array<int, 9> granted;  // mode numbers, 0 ends the list
};

constexpr HardwareInfo hardwareTable[] = {
    {DisplayHardware::Vga, "vga", Adapter::Vga, Monitor::Colour, 3, {3, 2, 18, 17, 16, 6}},
    {DisplayHardware::VgaMono, "vgamono", Adapter::Vga, Monitor::Mono, 7, {3, 2, 7, 18, 17, 16, 15, 6}},
    {DisplayHardware::Ega, "ega", Adapter::Ega, Monitor::Colour, 3, {3, 2, 16, 6}},
    {DisplayHardware::Ega64, "ega64", Adapter::Ega, Monitor::Colour, 3, {3, 2, 16, 6}},
    {DisplayHardware::EgaMono, "egamono", Adapter::Ega, Monitor::Mono, 7, {7, 15}},
    {DisplayHardware::Cga, "cga", Adapter::Cga, Monitor::Colour, 3, {3, 2, 6}},
    {DisplayHardware::Mcga, "mcga", Adapter::Mcga, Monitor::Colour, 3, {3, 2, 17, 6}},
    {DisplayHardware::Hercules, "hercules", Adapter::Hercules, Monitor::Mono, 7, {7, 8}},
    {DisplayHardware::Mda, "mda", Adapter::Mda, Monitor::Mono, 7, {7}},
};

const HardwareInfo& info(DisplayHardware hardware) {
    for (const HardwareInfo& entry : hardwareTable)
        if (entry.hardware == hardware) return entry;
    // A value without a row is treated as the first row, vga, so that row must stay first.
    return hardwareTable[0];
}

constexpr std::array<std::uint32_t, 16> vgaColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Black, light cyan, light magenta, white: the familiar four-colour set, in
// which every colour stays readable on every other.
constexpr std::array<std::uint32_t, 16> fourColours = {
    0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF, 0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF,
    0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF, 0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF,
};

// Grey shades as a VGA BIOS sums them for a monochrome monitor
// (30 % red, 59 % green, 11 % blue).
std::array<std::uint32_t, 16> greyShades(const std::array<std::uint32_t, 16>& colours) {
    std::array<std::uint32_t, 16> greys{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const std::uint32_t c = colours[i];
        // The weights add up to 100, so white stays 255 and no channel overflows; the 50 rounds to
        // nearest. Brown 0xAA5500 gives (5100 + 5015 + 0 + 50) / 100 = 101, hence 0x656565.
        const std::uint32_t grey = (30 * (c >> 16 & 0xFF) + 59 * (c >> 8 & 0xFF) + 11 * (c & 0xFF) + 50) / 100;
        greys[i] = grey << 16 | grey << 8 | grey;
    }
    return greys;
}

}  // namespace

// The match is exact and case-sensitive. On failure hardware keeps its old value, so a caller can
// set a default beforehand.
bool parseDisplayHardware(std::string_view name, DisplayHardware& hardware) {
    for (const HardwareInfo& entry : hardwareTable) {
        if (entry.name == name) {
            hardware = entry.hardware;
            return true;
        }
    }
    return false;
}

const ModeGeometry* findMode(int number) {
    for (const ModeGeometry& geometry : modes)
        if (geometry.mode == number) return &geometry;
    return nullptr;
}

bool grantsMode(DisplayHardware hardware, int number) {
    // Without this test, 0 would match the padding of the granted list and count as a mode.
    if (number <= 0) return false;
    for (int granted : info(hardware).granted)
        if (granted == number) return true;
    return false;
}

int startMode(DisplayHardware hardware) { return info(hardware).startMode; }

int modeColours(DisplayHardware hardware, int number) {
    switch (number) {
        case mode::vga16: return 16;
        case mode::ega16: return hardware == DisplayHardware::Ega64 ? 4 : 16;
        case mode::vga2:
        case mode::egaMono:
        case mode::hercules:
        case mode::cga2: return 2;
        // Text modes end here, and so does any unknown number.
        default: return 16;
    }
}

Adapter adapterOf(DisplayHardware hardware) { return info(hardware).adapter; }
Monitor monitorOf(DisplayHardware hardware) { return info(hardware).monitor; }

std::array<std::uint32_t, 16> modePalette(DisplayHardware hardware, int number) {
    std::array<std::uint32_t, 16> colours = vgaColours;
    const int count = modeColours(hardware, number);
    if (count == 4) {
        colours = fourColours;
    } else if (count == 2) {
        // Indices 1 to 15 all become white, so any nonzero pixel value shows as lit.
        colours.fill(0xFFFFFF);
        colours[0] = 0x000000;
    }
    // The two grey text modes are grey on any monitor. A monochrome monitor also greys modes with
    // more than two colours; two-colour modes are already pure black and white.
    const bool greys =
        number == mode::greyText || number == mode::monoText || (monitorOf(hardware) == Monitor::Mono && count > 2);
    return greys ? greyShades(colours) : colours;
}

}  // namespace lomi::platform
