// The window backend end to end: a virtual X server, the platform demo in
// window mode, what its window shows compared pixel by pixel with the demo's
// own headless screenshots, resizing, a key, and a window close.
#include <gtest/gtest.h>

#include "tests/support/reference_image.h"
#include "tests/support/temp_dir.h"
// Xlib's macros (None, Bool, Status) would clash with GoogleTest's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifndef LOMI_PLATFORM_DEMO
#define LOMI_PLATFORM_DEMO ""
#endif

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    dirs += ":/usr/bin";
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// A child process, ended by its id when the test is done with it.
struct Child {
    pid_t pid = -1;
    int exitStatus = -1;

    ~Child() { stop(); }
    void stop() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    bool exited() {
        if (pid <= 0) return true;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) != pid) return false;
        exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pid = -1;
        return true;
    }
};

bool spawn(Child& child, const std::vector<std::string>& args, const std::vector<std::string>& env,
           posix_spawn_file_actions_t* actions) {
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    return posix_spawn(&child.pid, args[0].c_str(), actions, nullptr, argv.data(), envp.data()) == 0;
}

// The demo's environment: ours without platform or display settings.
std::vector<std::string> baseEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("LOMI_", 0) == 0 || entry.rfind("SDL_", 0) == 0 || entry.rfind("DISPLAY=", 0) == 0 ||
            entry.rfind("WAYLAND_DISPLAY=", 0) == 0 || entry.rfind("ASAN_OPTIONS=", 0) == 0)
            continue;
        env.push_back(entry);
    }
    // In a sanitizer build the X, D-Bus and OpenGL libraries that SDL loads
    // keep a few allocations to the end of the process; they are not ours.
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : "") +
                  "detect_leaks=0");
    env.push_back(std::string("LOMI_DRIVE=") + LOMI_BINARY_DIR + "/drive");
    return env;
}

std::vector<std::string> windowEnvironment(int display) {
    std::vector<std::string> env = baseEnvironment();
    env.push_back("DISPLAY=:" + std::to_string(display));
    env.push_back("LOMI_VIDEO=window");
    env.push_back("SDL_VIDEODRIVER=x11");
    env.push_back("SDL_AUDIODRIVER=dummy");
    return env;
}

// What the window shows, read back from the X server pixel by pixel, so
// that the server's own pixel layout cannot mislead the comparison.
struct Shot {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Xlib's default handler ends the process on any error, which would leave
// the server and the demo running; a failed request here only means "not
// yet", and the caller tries again.
int noteXError(Display*, XErrorEvent*) { return 0; }

Shot grabWindow(Display* display, Window window) {
    Shot shot;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable) return shot;
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr) return shot;
    shot.width = attributes.width;
    shot.height = attributes.height;
    shot.pixels.reserve(static_cast<std::size_t>(shot.width) * shot.height);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            shot.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return shot;
}

void savePpm(const Shot& shot, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << shot.width << ' ' << shot.height << "\n255\n";
    for (std::uint32_t p : shot.pixels) {
        const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
        out.write(rgb, 3);
    }
}

// The top-level window that takes WM_DELETE_WINDOW (the program's), or 0.
// SDL may replace its first window with a new one when the renderer needs
// other visual settings, so the helpers below look the window up afresh
// each time instead of keeping the one seen first.
Window programWindow(Display* display) {
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Window root = 0, parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count && found == 0; ++i) {
        Atom* supported = nullptr;
        int supportedCount = 0;
        if (XGetWMProtocols(display, children[i], &supported, &supportedCount) == 0) continue;
        XWindowAttributes attributes;
        const bool viewable =
            XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable;
        for (int k = 0; k < supportedCount && viewable; ++k)
            if (supported[k] == deleteWindow) found = children[i];
        XFree(supported);
    }
    if (children != nullptr) XFree(children);
    return found;
}

// Types one key into the window, as the X server would send it.
void pressKey(Display* display, Window window, KeySym symbol) {
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XEvent event{};
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.time = CurrentTime;
    event.xkey.same_screen = True;
    event.xkey.keycode = XKeysymToKeycode(display, symbol);
    for (int type : {KeyPress, KeyRelease}) {
        event.xkey.type = type;
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    XFlush(display);
}

// Asks the window to close, as a window manager does when the user clicks
// the close button.
void closeWindow(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

std::string slurp(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool waitForExit(Child& child, std::chrono::seconds patience) {
    for (auto deadline = Clock::now() + patience; Clock::now() < deadline;) {
        if (child.exited()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return child.exited();
}

// The demo's two screens as the Pc itself renders them, from a headless run
// of the same program.
bool headlessScreens(const lomi::test_support::TestDirectory& scratch, lomi::test_support::Picture& text,
                     lomi::test_support::Picture& graphics, std::string& error) {
    const std::filesystem::path script = scratch / "keys.txt";
    std::ofstream(script) << "shot " << (scratch / "text.png").string() << " Enter\n"
                          << "shot " << (scratch / "graphics.png").string() << " Enter\n";
    std::vector<std::string> env = baseEnvironment();
    env.push_back("LOMI_VIDEO=headless");
    env.push_back("LOMI_KEYS=" + script.string());
    const std::string errors = (scratch / "headless.err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Child demo;
    const bool started = spawn(demo, {LOMI_PLATFORM_DEMO}, env, &actions);
    posix_spawn_file_actions_destroy(&actions);
    if (!started || !waitForExit(demo, 60s) || demo.exitStatus != 0) {
        error = "the headless demo failed (status " + std::to_string(demo.exitStatus) + "): " + slurp(errors);
        return false;
    }
    if (!lomi::test_support::readPicture(scratch / "text.png", text) ||
        !lomi::test_support::readPicture(scratch / "graphics.png", graphics)) {
        error = "the headless demo saved no readable screenshots";
        return false;
    }
    return true;
}

// Where a screen should stand in the window: a whole-number scale, centred.
struct Placement {
    int scale = 1;
    int left = 0, top = 0;
};

// Compares the window with the Pc's picture at the centre of every scaled
// source pixel, and checks that everything around the picture is black.
::testing::AssertionResult showsPicture(const Shot& shot, const lomi::test_support::Picture& picture, Placement place) {
    const int width = picture.width * place.scale, height = picture.height * place.scale;
    if (shot.width < place.left + width || shot.height < place.top + height || place.left < 0 || place.top < 0)
        return ::testing::AssertionFailure()
               << "a window of " << shot.width << " x " << shot.height << " cannot hold the picture where expected";
    long wrong = 0;
    std::ostringstream first;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const int wx = place.left + x * place.scale + place.scale / 2;
            const int wy = place.top + y * place.scale + place.scale / 2;
            if (shot.at(wx, wy) == picture.colour(x, y)) continue;
            if (wrong++ == 0)
                first << "; first at source pixel (" << x << ", " << y << "): window " << std::hex << shot.at(wx, wy)
                      << ", Pc " << picture.colour(x, y) << std::dec;
        }
    long border = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const bool inside = x >= place.left && x < place.left + width && y >= place.top && y < place.top + height;
            if (!inside && shot.at(x, y) != 0) ++border;
        }
    if (wrong == 0 && border == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " of " << picture.width * picture.height << " source pixels differ"
                                         << first.str() << "; " << border << " pixels around the picture are not black";
}

// Waits for the window to show the picture: the first paint, a resize and
// the blinking text all take a moment.
::testing::AssertionResult windowShows(Display* display, const lomi::test_support::Picture& picture, Placement place,
                                       const std::filesystem::path& saveAs) {
    ::testing::AssertionResult result = ::testing::AssertionFailure() << "nothing grabbed";
    Shot shot;
    for (auto deadline = Clock::now() + 15s; Clock::now() < deadline;) {
        shot = grabWindow(display, programWindow(display));
        result = showsPicture(shot, picture, place);
        if (result) return result;
        std::this_thread::sleep_for(100ms);
    }
    savePpm(shot, saveAs);
    return result << "; the window is saved as " << saveAs;
}

// Moved to the corner too, so that the whole window stays on the screen,
// where the server can read it back.
bool resizeWindow(Display* display, int width, int height) {
    Window asked = 0;
    for (auto deadline = Clock::now() + 10s; Clock::now() < deadline;) {
        const Window window = programWindow(display);
        if (window != 0 && window != asked) {
            XMoveResizeWindow(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
            XFlush(display);
            asked = window;
        }
        XWindowAttributes attributes;
        if (window != 0 && XGetWindowAttributes(display, window, &attributes) != 0 && attributes.width == width &&
            attributes.height == height)
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

TEST(WindowSmoke, DemoWindowShowsThePcsScreensScaledByWholeNumbersTakesKeysAndClosesWithStatusZero) {
    const std::string xvfb = findProgram("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    const std::string demo = LOMI_PLATFORM_DEMO;
    if (demo.empty() || access(demo.c_str(), X_OK) != 0) GTEST_SKIP() << "lomi-platform-demo is not built";

    const lomi::test_support::TestDirectory scratch;
    lomi::test_support::Picture text, graphics;
    std::string headlessError;
    ASSERT_TRUE(headlessScreens(scratch, text, graphics, headlessError)) << headlessError;
    ASSERT_EQ(text.width, 640);
    ASSERT_EQ(text.height, 400);
    ASSERT_EQ(graphics.width, 640);
    ASSERT_EQ(graphics.height, 480);
    // The header of the text screen stands on palette blue: a large area of
    // one colour, where a wrong pixel layout in the window shows at once.
    EXPECT_EQ(text.colour(12, 20), 0x0000AAu);
    EXPECT_EQ(text.colour(620, 60), 0x0000AAu);

    // The server writes its display number to the pipe once it takes clients.
    int ready[2];
    ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
    posix_spawn_file_actions_t serverActions;
    posix_spawn_file_actions_init(&serverActions);
    posix_spawn_file_actions_adddup2(&serverActions, ready[1], 3);
    posix_spawn_file_actions_addopen(&serverActions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&serverActions, 2, "/dev/null", O_WRONLY, 0);
    Child server;
    const bool serverStarted =
        spawn(server, {xvfb, "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-br", "-noreset"},
              baseEnvironment(), &serverActions);
    posix_spawn_file_actions_destroy(&serverActions);
    close(ready[1]);
    ASSERT_TRUE(serverStarted);
    std::string number;
    for (auto deadline = Clock::now() + 20s; Clock::now() < deadline && number.find('\n') == std::string::npos;) {
        pollfd readable{ready[0], POLLIN, 0};
        if (::poll(&readable, 1, 200) <= 0) continue;
        char buffer[16];
        const ssize_t got = read(ready[0], buffer, sizeof buffer);
        if (got <= 0) break;
        number.append(buffer, static_cast<std::size_t>(got));
    }
    close(ready[0]);
    ASSERT_NE(number.find('\n'), std::string::npos) << "Xvfb did not start";
    const int displayNumber = std::stoi(number);
    const std::unique_ptr<Display, int (*)(Display*)> connection(
        XOpenDisplay((":" + std::to_string(displayNumber)).c_str()), XCloseDisplay);
    Display* display = connection.get();
    ASSERT_NE(display, nullptr);
    XSetErrorHandler(noteXError);

    const std::string errors = (scratch / "demo.err").string();
    posix_spawn_file_actions_t demoActions;
    posix_spawn_file_actions_init(&demoActions);
    posix_spawn_file_actions_addopen(&demoActions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&demoActions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Child program;
    const bool programStarted = spawn(program, {demo}, windowEnvironment(displayNumber), &demoActions);
    posix_spawn_file_actions_destroy(&demoActions);
    ASSERT_TRUE(programStarted);

    Window window = 0;
    for (auto deadline = Clock::now() + 20s; Clock::now() < deadline && window == 0 && !program.exited();) {
        window = programWindow(display);
        if (window == 0) std::this_thread::sleep_for(100ms);
    }
    ASSERT_FALSE(program.exited()) << "the demo ended with status " << program.exitStatus << ": " << slurp(errors);
    ASSERT_NE(window, 0u) << "the demo opened no window";

    // On a 1280 x 1024 desktop the window opens at twice 640 x 480. Each
    // screen then keeps a whole-number scale as the window changes size, and
    // is centred with black bars; the key between the tables reaches the
    // program and brings up its graphics screen.
    struct Step {
        const char* what;
        int windowWidth, windowHeight;
        Placement place;
    };
    const Step textSteps[] = {
        {"text screen, window as opened", 1280, 960, {2, 0, 80}},
        {"text screen, window too small for twice", 1000, 700, {1, 180, 150}},
        {"text screen, window taller than twice", 1280, 1010, {2, 0, 105}},
    };
    const Step graphicsSteps[] = {
        {"graphics screen, window taller than twice", 1280, 1010, {2, 0, 25}},
        {"graphics screen, window too small for twice", 1000, 700, {1, 180, 110}},
        {"graphics screen, window back as opened", 1280, 960, {2, 0, 0}},
    };
    bool opened = true;
    for (const Step& step : textSteps) {
        SCOPED_TRACE(step.what);
        if (!opened) {
            ASSERT_TRUE(resizeWindow(display, step.windowWidth, step.windowHeight));
        }
        opened = false;
        EXPECT_TRUE(windowShows(display, text, step.place, scratch / "text_screen.ppm"));
    }
    pressKey(display, programWindow(display), XK_Return);
    for (const Step& step : graphicsSteps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(resizeWindow(display, step.windowWidth, step.windowHeight));
        EXPECT_TRUE(windowShows(display, graphics, step.place, scratch / "graphics_screen.ppm"));
    }

    // Closing the window ends the program at once with status 0.
    ASSERT_FALSE(program.exited()) << "the demo ended with status " << program.exitStatus << ": " << slurp(errors);
    closeWindow(display, programWindow(display));
    ASSERT_TRUE(waitForExit(program, 10s)) << "the demo did not end when its window was closed";
    EXPECT_EQ(program.exitStatus, 0) << slurp(errors);
}

}  // namespace
