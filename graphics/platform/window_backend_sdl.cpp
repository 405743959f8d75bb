// The window backend: shows the emulated screen in an SDL2 window, turns
// desktop key presses into BIOS keys and sounds the speaker through SDL audio.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "graphics/platform/pc.h"
#include "graphics/platform/window_backend.h"
#include "graphics/platform/window_module.h"

namespace lomi::platform {

namespace {

// The largest screen of the emulated adapters sets the window's first size.
constexpr int baseWidth = 640;
constexpr int baseHeight = 480;
// Cursor and blinking text alternate as on a VGA: the cursor at about 3.8 Hz,
// blinking characters at half that.
constexpr Uint32 cursorHalfPeriodMs = 133;
constexpr Uint32 blinkHalfPeriodMs = 2 * cursorHalfPeriodMs;
// Longest sleep while waiting for a key, so the window always stays responsive.
constexpr Uint32 longestWaitMs = 100;
constexpr int toneAmplitude = 4000;
constexpr int audioRate = 44100;

class WindowBackend final : public Backend {
public:
    ~WindowBackend() override;
    bool start(int scale, std::string& error);

    void poll(const Pc& pc, KeyboardBuffer& keys, bool blocking) override;
    void tone(int hertz, int milliseconds) override;
    std::uint32_t milliseconds() override { return SDL_GetTicks(); }

private:
    void shutDown();
    [[noreturn]] void endProgram();
    void handle(const SDL_Event& event, KeyboardBuffer* keys);
    bool repaintWanted(Uint32 now) const;
    void repaintIfDue(const Pc& pc);
    void present(const Pc& pc, bool blinkVisible, bool cursorVisible);
    Uint32 waitTimeout(Uint32 now) const;
    bool openAudio();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    std::vector<Uint32> argb_;

    const Pc* pc_ = nullptr;  // the PC last polled, to repaint while a tone plays
    bool damaged_ = true;     // the window needs drawing whatever the screen did
    std::uint64_t shownGeneration_ = 0;
    bool shownBlink_ = true;
    bool shownCursor_ = true;
    Uint32 lastPresentMs_ = 0;
    Uint32 frameMs_ = 16;
    int pendingScan_ = 0;  // scan code of the last press, for its text input

    bool audioTried_ = false;
    SDL_AudioDeviceID audio_ = 0;
    SDL_AudioSpec audioSpec_{};
};

bool blinkPhase(Uint32 now) { return (now / blinkHalfPeriodMs) % 2 == 0; }
bool cursorPhase(Uint32 now) { return (now / cursorHalfPeriodMs) % 2 == 0; }

WindowBackend::~WindowBackend() { shutDown(); }

void WindowBackend::shutDown() {
    if (audio_ != 0) SDL_CloseAudioDevice(audio_);
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    audio_ = 0;
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
}

void WindowBackend::endProgram() {
    // Closing the window ends the program at once; output files are only
    // written between key waits, so none is left half-written. SDL is not
    // torn down on the way: a wake-up message SDL may still have in flight
    // to the closed window would then meet a destroyed window, and the X
    // error it raises ends the process from inside SDL_Quit. The host
    // releases the window, the display connection and the audio device.
    std::fflush(nullptr);
    std::_Exit(0);
}

bool WindowBackend::start(int scale, std::string& error) {
    // Ctrl-C in the terminal should stop the program as usual, not become a
    // window close that only a key wait would notice.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    if (scale <= 0) {
        SDL_Rect desktop{0, 0, baseWidth, baseHeight};
        if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) SDL_GetDisplayBounds(0, &desktop);
        scale = std::max(1, std::min(desktop.w / baseWidth, desktop.h / baseHeight));
    }
    // The window is made for OpenGL from the start where the system has it:
    // SDL's usual renderer needs such a window and would otherwise replace
    // the first one at once, and X errors sent to the replaced window have
    // ended the program under load. Without OpenGL a plain window serves.
    const Uint32 resizable = SDL_WINDOW_RESIZABLE, openGl = SDL_WINDOW_OPENGL;
    for (const Uint32 flags : {resizable | openGl, resizable}) {
        window_ = SDL_CreateWindow("lomi", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, baseWidth * scale,
                                   baseHeight * scale, flags);
        if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_ != nullptr) break;
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (renderer_ == nullptr) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, baseWidth / 2, baseHeight / 2);
    SDL_DisplayMode display;
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) == 0 &&
        display.refresh_rate > 0)
        frameMs_ = std::max(1, 1000 / display.refresh_rate);
    SDL_StartTextInput();
    return true;
}

void WindowBackend::handle(const SDL_Event& event, KeyboardBuffer* keys) {
    switch (event.type) {
        case SDL_QUIT: endProgram();
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) endProgram();
            damaged_ = true;
            break;
        case SDL_RENDER_DEVICE_RESET:
            // A reset device has lost its textures: make the screen's anew.
            if (texture_ != nullptr) SDL_DestroyTexture(texture_);
            texture_ = nullptr;
            damaged_ = true;
            break;
        case SDL_RENDER_TARGETS_RESET: damaged_ = true; break;
        case SDL_KEYDOWN:
            if (keys == nullptr) break;
            pendingScan_ = biosScanCode(event.key.keysym.scancode);
            if (auto key = biosKeyFromPress(event.key.keysym.scancode, event.key.keysym.mod)) keys->push(*key);
            break;
        case SDL_TEXTINPUT:
            if (keys == nullptr) break;
            for (const Key& key : biosKeysFromText(event.text.text, pendingScan_)) keys->push(key);
            pendingScan_ = 0;
            break;
        default: break;
    }
}

bool WindowBackend::repaintWanted(Uint32 now) const {
    return damaged_ || pc_ == nullptr || pc_->screenGeneration() != shownGeneration_ ||
           blinkPhase(now) != shownBlink_ || cursorPhase(now) != shownCursor_;
}

void WindowBackend::repaintIfDue(const Pc& pc) {
    pc_ = &pc;
    const Uint32 now = SDL_GetTicks();
    if (!repaintWanted(now) || now - lastPresentMs_ < frameMs_) return;
    shownGeneration_ = pc.screenGeneration();
    shownBlink_ = blinkPhase(now);
    shownCursor_ = cursorPhase(now);
    damaged_ = false;
    lastPresentMs_ = now;
    present(pc, shownBlink_, shownCursor_);
}

void WindowBackend::present(const Pc& pc, bool blinkVisible, bool cursorVisible) {
    const Frame frame = pc.renderScreen(blinkVisible, cursorVisible);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const std::size_t pixelCount = static_cast<std::size_t>(std::max(frame.width, 0)) * std::max(frame.height, 0);
    if (pixelCount == 0 || frame.pixels.size() < pixelCount) {
        SDL_RenderPresent(renderer_);
        return;
    }
    if (texture_ == nullptr || textureWidth_ != frame.width || textureHeight_ != frame.height) {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frame.width,
                                     frame.height);
        textureWidth_ = frame.width;
        textureHeight_ = frame.height;
    }
    if (texture_ == nullptr) {
        SDL_RenderPresent(renderer_);
        return;
    }
    const auto palette = pc.palette();
    argb_.resize(pixelCount);
    for (std::size_t i = 0; i < pixelCount; ++i) argb_[i] = 0xFF000000u | palette[frame.pixels[i] & 0x0F];
    SDL_UpdateTexture(texture_, nullptr, argb_.data(), frame.width * static_cast<int>(sizeof(Uint32)));

    // Integer scale, letterboxed; the 200-line mode has pixels twice as tall
    // as wide, as on its monitor.
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    const int pixelAspect = frame.height <= 240 ? 2 : 1;
    const double fit = std::min(static_cast<double>(outputWidth) / frame.width,
                                static_cast<double>(outputHeight) / (frame.height * pixelAspect));
    const double scale = fit >= 1.0 ? static_cast<int>(fit) : fit;
    const int width = static_cast<int>(frame.width * scale);
    const int height = static_cast<int>(frame.height * pixelAspect * scale);
    const SDL_Rect target{(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
}

Uint32 WindowBackend::waitTimeout(Uint32 now) const {
    Uint32 timeout = std::min(longestWaitMs, cursorHalfPeriodMs - now % cursorHalfPeriodMs);
    if (repaintWanted(now)) {
        const Uint32 sincePresent = now - lastPresentMs_;
        timeout = std::min(timeout, sincePresent >= frameMs_ ? 0 : frameMs_ - sincePresent);
    }
    return std::max<Uint32>(timeout, 1);
}

void WindowBackend::poll(const Pc& pc, KeyboardBuffer& keys, bool blocking) {
    pc_ = &pc;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event, &keys);
    repaintIfDue(pc);
    while (blocking && keys.empty()) {
        if (SDL_WaitEventTimeout(&event, static_cast<int>(waitTimeout(SDL_GetTicks())))) {
            handle(event, &keys);
            while (SDL_PollEvent(&event)) handle(event, &keys);
        }
        repaintIfDue(pc);
    }
}

bool WindowBackend::openAudio() {
    if (audioTried_) return audio_ != 0;
    audioTried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = audioRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &audioSpec_, 0);
    if (audio_ == 0) return false;
    SDL_PauseAudioDevice(audio_, 0);
    return true;
}

void WindowBackend::tone(int hertz, int milliseconds) {
    if (milliseconds <= 0) return;
    if (hertz > 0 && hertz < audioRate / 2 && openAudio()) {
        // A square wave like the speaker's, from a running phase so that
        // every half period has the right length on average.
        const std::size_t sampleCount = static_cast<std::size_t>(audioRate) * milliseconds / 1000;
        std::vector<Sint16> samples(sampleCount);
        for (std::size_t i = 0; i < sampleCount; ++i) {
            const bool high = (static_cast<std::uint64_t>(i) * 2 * hertz / audioRate) % 2 == 0;
            samples[i] = static_cast<Sint16>(high ? toneAmplitude : -toneAmplitude);
        }
        SDL_ClearQueuedAudio(audio_);
        SDL_QueueAudio(audio_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(Sint16)));
    }
    // Wait as the speaker would, keeping the window drawn; keys typed now
    // stay queued for the next look at the keyboard.
    const Uint32 end = SDL_GetTicks() + static_cast<Uint32>(milliseconds);
    for (Uint32 now = SDL_GetTicks(); static_cast<Sint32>(end - now) > 0; now = SDL_GetTicks()) {
        SDL_PumpEvents();
        SDL_Event event;
        if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT) > 0) endProgram();
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) > 0) handle(event, nullptr);
        if (pc_ != nullptr) repaintIfDue(*pc_);
        SDL_Delay(std::min<Uint32>(end - now, 10));
    }
}

}  // namespace

std::unique_ptr<Backend> makeWindowBackend(int scale, std::string& error) {
    auto backend = std::make_unique<WindowBackend>();
    if (!backend->start(scale, error)) return nullptr;
    return backend;
}

}  // namespace lomi::platform

// What the program looks up when it opens this module.
extern "C" {
const lomi::platform::WindowModule lomi_window_module = {lomi::platform::windowModuleInterface,
                                                         &lomi::platform::makeWindowBackend};
}
