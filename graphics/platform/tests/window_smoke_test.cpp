// The window backend end to end: a virtual X server, the platform demo in
// window mode, a grab of the X screen, and a window close.
#include <gtest/gtest.h>
// Xlib's macros (None, Bool, Status) would clash with GoogleTest's names.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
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
std::vector<std::string> demoEnvironment(int display) {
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
    env.push_back("DISPLAY=:" + std::to_string(display));
    env.push_back("LOMI_VIDEO=window");
    env.push_back(std::string("LOMI_DRIVE=") + LOMI_BINARY_DIR + "/drive");
    env.push_back("SDL_VIDEODRIVER=x11");
    env.push_back("SDL_AUDIODRIVER=dummy");
    return env;
}

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned long> pixels;  // 0xRRGGBB
    long lit() const {
        long count = 0;
        for (unsigned long p : pixels) count += (p & 0xFFFFFF) != 0;
        return count;
    }
};

Shot grabScreen(Display* display) {
    Shot shot;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr) return shot;
    shot.width = attributes.width;
    shot.height = attributes.height;
    shot.pixels.reserve(static_cast<std::size_t>(shot.width) * shot.height);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) shot.pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return shot;
}

void savePpm(const Shot& shot, const std::string& file) {
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << shot.width << ' ' << shot.height << "\n255\n";
    for (unsigned long p : shot.pixels) {
        const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
        out.write(rgb, 3);
    }
}

// The top-level window that takes WM_DELETE_WINDOW (the program's), or 0.
Window programWindow(Display* display) {
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Window root = 0, parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count && found == 0; ++i) {
        Atom* supported = nullptr;
        int supportedCount = 0;
        if (XGetWMProtocols(display, children[i], &supported, &supportedCount) == 0) continue;
        for (int k = 0; k < supportedCount; ++k)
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

TEST(WindowSmoke, DemoWindowShowsItsScreensTakesKeysAndClosesWithStatusZero) {
    const std::string xvfb = findProgram("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    const std::string demo = LOMI_PLATFORM_DEMO;
    if (demo.empty() || access(demo.c_str(), X_OK) != 0) GTEST_SKIP() << "lomi-platform-demo is not built";

    // The server writes its display number to the pipe once it takes clients.
    int ready[2];
    ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
    posix_spawn_file_actions_t serverActions;
    posix_spawn_file_actions_init(&serverActions);
    posix_spawn_file_actions_adddup2(&serverActions, ready[1], 3);
    posix_spawn_file_actions_addopen(&serverActions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&serverActions, 2, "/dev/null", O_WRONLY, 0);
    Child server;
    const bool serverStarted = spawn(
        server, {xvfb, "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-br", "-noreset"},
        demoEnvironment(0), &serverActions);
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
    Display* display = XOpenDisplay((":" + std::to_string(displayNumber)).c_str());
    ASSERT_NE(display, nullptr);

    const std::string errors = testing::TempDir() + "window_smoke_demo_" + std::to_string(getpid()) + ".err";
    posix_spawn_file_actions_t demoActions;
    posix_spawn_file_actions_init(&demoActions);
    posix_spawn_file_actions_addopen(&demoActions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&demoActions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Child program;
    const bool programStarted = spawn(program, {demo}, demoEnvironment(displayNumber), &demoActions);
    posix_spawn_file_actions_destroy(&demoActions);
    ASSERT_TRUE(programStarted);

    // Wait for the demo's first screen (text) to show.
    Shot shot;
    for (auto deadline = Clock::now() + 20s; Clock::now() < deadline;) {
        if (program.exited()) break;
        shot = grabScreen(display);
        if (shot.lit() > 200) break;
        std::this_thread::sleep_for(100ms);
    }
    savePpm(shot, "window_smoke_screen.ppm");
    ASSERT_FALSE(program.exited()) << "the demo ended with status " << program.exitStatus << ": " << slurp(errors);
    ASSERT_GT(shot.lit(), 200) << "the window stayed blank; screen saved as window_smoke_screen.ppm";
    const Window window = programWindow(display);
    ASSERT_NE(window, 0u);

    // A key reaches the program waiting in the window: its graphics screen,
    // filled edge to edge, follows the mostly black text screen.
    const long textLit = shot.lit();
    pressKey(display, window, XK_Return);
    for (auto deadline = Clock::now() + 10s; Clock::now() < deadline && !program.exited();) {
        shot = grabScreen(display);
        if (shot.lit() > 4 * textLit) break;
        std::this_thread::sleep_for(100ms);
    }
    savePpm(shot, "window_smoke_screen.ppm");
    EXPECT_GT(shot.lit(), 4 * textLit) << "the key did not reach the program; screen saved as window_smoke_screen.ppm";

    // Closing the window ends the program at once with status 0.
    ASSERT_FALSE(program.exited()) << "the demo ended with status " << program.exitStatus << ": " << slurp(errors);
    closeWindow(display, window);
    for (auto deadline = Clock::now() + 10s; Clock::now() < deadline && !program.exited();)
        std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(program.exited()) << "the demo did not end when its window was closed";
    EXPECT_EQ(program.exitStatus, 0) << slurp(errors);
    XCloseDisplay(display);
    unlink(errors.c_str());
}

}  // namespace
