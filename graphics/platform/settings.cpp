// The PC of the process, made from the platform settings (environment
// variables, read here and nowhere else):
//
//   LOMI_VIDEO    "window" (default) or "headless"
//   LOMI_KEYS     key script of a headless run, a regular file of at most
//                 4 MiB, unused in the window (default:
//                 none, so the first wait for a key ends the run with status 4)
//   LOMI_DRIVE    host directory standing for the drive root (default
//                 $XDG_DATA_HOME/lomi, else ~/.local/share/lomi, made from the
//                 delivered data on the first run); when set, it must be an
//                 existing directory
//   LOMI_ADAPTER  vga (default), ega, ega64, egamono, cga, hercules, mcga,
//                 vgamono, mda
//   LOMI_LPT1..3  "file:PATH" or "|COMMAND"; unset leaves the port unconnected
//   LOMI_SCALE    window scale 1-16, or 0 (default) to fit the desktop
//   LOMI_CLOCK    YYYY-MM-DDTHH:MM:SS: the PC's date and time start from
//                 this instant (default: the host's local time)
//   LOMI_LOCK_WAIT seconds a lock on the drive's files held by another
//                 process is waited for, 0 to 3600 (default 30)
//   LOMI_LANG     "it" or "en": the language of the messages of a drive made
//                 on the first run (default: the locale, LC_ALL, LC_MESSAGES
//                 or LANG, Italian for "it...", English otherwise)
//
// A bad value is reported on standard error and ends the process with status
// 2 before anything is shown.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "graphics/platform/backend.h"
#include "graphics/platform/dos_files.h"
#include "graphics/platform/drive_setup.h"
#include "graphics/platform/headless_backend.h"
#include "graphics/platform/key_script.h"
#include "graphics/platform/pc.h"
#include "graphics/platform/printer.h"

namespace lomi::platform {

namespace {

constexpr int badSettingStatus = 2;
constexpr int largestScale = 16;

WindowBackendMaker windowBackendMaker = nullptr;

std::unique_ptr<Pc>& currentPc() {
    static std::unique_ptr<Pc> current;
    return current;
}

std::string setting(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

[[noreturn]] void refuse(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", programName().c_str(), message.c_str());
    std::fflush(nullptr);
    std::_Exit(badSettingStatus);
}

// A key script is a small text: anything but a regular file (a device, a
// FIFO, a directory) would block, read for ever or read as nothing.
constexpr std::uintmax_t largestKeyScript = 4u << 20;

// Empty when the key script was read into `text`, else what is wrong with it.
std::string readKeyScriptFile(const std::string& path, std::string& text) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return "cannot read key script \"" + path + "\"";
    if (!std::filesystem::is_regular_file(path, error)) return "key script \"" + path + "\" is not a regular file";
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > largestKeyScript)
        return "key script \"" + path + "\" is larger than " + std::to_string(largestKeyScript >> 20) + " MiB";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot read key script \"" + path + "\"";
    text.assign(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return "cannot read key script \"" + path + "\"";
    return {};
}

std::unique_ptr<Pc> pcFromSettings(bool forceHeadless) {
    const std::string video = setting("LOMI_VIDEO");
    if (!video.empty() && video != "window" && video != "headless")
        refuse("LOMI_VIDEO must be \"window\" or \"headless\", not \"" + video + "\"");
    const bool headless = forceHeadless || video == "headless";

    PcSettings settings;
    const std::string adapter = setting("LOMI_ADAPTER");
    if (!adapter.empty() && !parseDisplayHardware(adapter, settings.hardware))
        refuse("LOMI_ADAPTER \"" + adapter +
               "\" is none of vga, ega, ega64, egamono, cga, hercules, mcga, vgamono, mda");

    int scale = 0;
    const std::string scaleText = setting("LOMI_SCALE");
    if (!scaleText.empty()) {
        char* end = nullptr;
        const long value = std::strtol(scaleText.c_str(), &end, 10);
        if (*end != '\0' || value < 0 || value > largestScale)
            refuse("LOMI_SCALE \"" + scaleText + "\" is not a whole number from 0 to " + std::to_string(largestScale));
        scale = static_cast<int>(value);
    }

    const std::string clock = setting("LOMI_CLOCK");
    if (!clock.empty()) {
        DateTime start;
        if (!parseDateTime(clock, start))
            refuse("LOMI_CLOCK \"" + clock + "\" is not a date and time YYYY-MM-DDTHH:MM:SS of the years 1980-2099");
        settings.clockStart = start;
    }

    {
        std::string error;
        if (!driveRootFromSettings(settings.driveRoot, error)) refuse(error);
        std::chrono::milliseconds lockWait;
        if (!lockWaitFromSettings(lockWait, error)) refuse(error);
    }

    const std::array<std::string, 3> printerSettings = {setting("LOMI_LPT1"), setting("LOMI_LPT2"),
                                                        setting("LOMI_LPT3")};
    std::string error;
    {
        // Checked before a window opens; connecting has no side effects.
        PrinterPorts check;
        if (!check.configure(printerSettings, error)) refuse(error);
    }

    std::unique_ptr<Backend> backend;
    if (headless) {
        std::vector<ScriptStep> script;
        const std::string keys = setting("LOMI_KEYS");
        if (!keys.empty()) {
            std::string text;
            if (const std::string problem = readKeyScriptFile(keys, text); !problem.empty())
                refuse("LOMI_KEYS: " + problem);
            if (!parseKeyScript(text, script, error)) refuse("key script \"" + keys + "\", " + error);
        }
        backend = makeHeadlessBackend(std::move(script));
    } else {
        if (!windowBackendMaker) refuse("this program has no window; LOMI_VIDEO=headless runs without one");
        backend = windowBackendMaker(scale, error);
        if (!backend) refuse("cannot open the window (" + error + "); LOMI_VIDEO=headless runs without one");
    }
    auto made = std::make_unique<Pc>(std::move(backend), settings);
    if (!made->printers().configure(printerSettings, error)) refuse(error);
    return made;
}

}  // namespace

bool driveRootFromSettings(std::filesystem::path& root, std::string& error) {
    // Read on every run, so that a wrong value is told before a first run needs it.
    const std::optional<DriveLanguage> language = driveLanguage(setting, error);
    if (!language) return false;
    const std::string drive = setting("LOMI_DRIVE");
    if (!drive.empty()) {
        std::error_code failure;
        if (!std::filesystem::is_directory(drive, failure)) {
            error = "LOMI_DRIVE \"" + drive + "\" is not a directory";
            return false;
        }
        root = drive;
        return true;
    }
    const std::string data = setting("XDG_DATA_HOME");
    const std::string home = setting("HOME");
    if (!data.empty() && data.front() == '/')
        root = std::filesystem::path(data) / "lomi";
    else if (!home.empty())
        root = std::filesystem::path(home) / ".local" / "share" / "lomi";
    else {
        root = ".";
        return true;
    }
    // The first run of an installation makes its default drive; later runs
    // find it there and look for nothing else.
    removeAbandonedSetUps(root);
    std::error_code failure;
    if (std::filesystem::exists(std::filesystem::symlink_status(root, failure))) return true;
    if (const auto delivered = deliveredDataFolder(programFolder())) {
        bool made = false;
        if (!setUpDrive(root, *delivered, language->code, made, error)) return false;
        if (made)
            std::fprintf(stderr,
                         "%s: made the data drive %s from %s, with the %s messages (%s; LOMI_LANG=it or en "
                         "chooses on a first run)\n",
                         programName().c_str(), root.c_str(), delivered->c_str(),
                         language->code == "it" ? "Italian" : "English", language->reason.c_str());
    }
    return true;
}

bool lockWaitFromSettings(std::chrono::milliseconds& limit, std::string& error) {
    constexpr double defaultSeconds = 30, longestSeconds = 3600;
    const std::string text = setting("LOMI_LOCK_WAIT");
    double seconds = defaultSeconds;
    if (!text.empty()) {
        char* end = nullptr;
        seconds = std::strtod(text.c_str(), &end);
        if (*end != '\0' || !(seconds >= 0 && seconds <= longestSeconds)) {
            error = "LOMI_LOCK_WAIT \"" + text + "\" is not a number of seconds from 0 to 3600";
            return false;
        }
    }
    limit = std::chrono::milliseconds(static_cast<long long>(seconds * 1000 + 0.5));
    return true;
}

DriveFacts driveFacts(const std::filesystem::path& root) {
    const std::filesystem::path program = programFolder();
    std::error_code failure;
    return {
        .root = root,
        .chosenByLomiDrive = !setting("LOMI_DRIVE").empty(),
        .delivered = deliveredDataFolder(program),
        .buildTree = !program.empty() && std::filesystem::exists(program.parent_path() / "CMakeCache.txt", failure)};
}

void setWindowBackendMaker(WindowBackendMaker maker) { windowBackendMaker = maker; }

Pc& pc() {
    std::unique_ptr<Pc>& current = currentPc();
    if (!current) current = pcFromSettings(false);
    return *current;
}

Pc& headlessPc() {
    std::unique_ptr<Pc>& current = currentPc();
    if (!current) current = pcFromSettings(true);
    return *current;
}

std::unique_ptr<Pc> installPc(std::unique_ptr<Pc> replacement) {
    std::unique_ptr<Pc> previous = std::move(currentPc());
    currentPc() = std::move(replacement);
    return previous;
}

const DosDrive& drive() { return pc().drive(); }

std::unique_ptr<Pc> makeHeadlessPc(const HeadlessOptions& options) {
    PcSettings settings;
    if (!parseDisplayHardware(options.adapter, settings.hardware)) {
        std::fprintf(stderr, "makeHeadlessPc: unknown adapter \"%s\"\n", options.adapter.c_str());
        return nullptr;
    }
    settings.driveRoot = options.driveRoot;
    std::vector<ScriptStep> script;
    std::string error;
    if (!parseKeyScript(options.keyScript, script, error)) {
        std::fprintf(stderr, "makeHeadlessPc: key script %s\n", error.c_str());
        return nullptr;
    }
    return std::make_unique<Pc>(makeHeadlessBackend(std::move(script)), settings);
}

}  // namespace lomi::platform
