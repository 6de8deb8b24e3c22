// A small program on the web build's libraries, which the page runs until the game itself
// does: every frame it clears, draws the title picture (JPG) and a car (PNG) from the
// packaged data and a line in the game's font; a key plays the pick-up chime (WAV), turns
// the background's band to another colour and shows the key's name. Each key is also
// printed ("key Up"), so that the page's tests see it arrive. The line of text goes to
// code page 932 and back through our own table first, as the game's texts will: the
// browser's C library has no converter for it (the program says whether it has one).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <emscripten.h>
#include <iconv.h>

#include <cstdio>
#include <string>

#include "FrameClock.h"
#include "platform/CodePage932.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr const char* kFont = "/fonts/ipag.ttf";
constexpr const char* kTitle = "/dat/image/title_bg.jpg";
constexpr const char* kCar = "/dat/image/taxi.png";
constexpr const char* kChime = "/dat/sound/get_50.wav";

// The band's colours, one further on each key.
constexpr SDL_Color kBands[] = {{40, 40, 120, 255}, {120, 40, 40, 255}, {40, 120, 40, 255}};

struct SProbe {
    SDL_Window* window = nullptr;
    int scale = 1;  // the canvas holds the frame blown up this many times (the page says)
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* frame = nullptr;  // the 640x480 picture, copied to the canvas's size
    SDL_Texture* title = nullptr;
    SDL_Texture* car = nullptr;
    SDL_Texture* line = nullptr;
    SDL_Texture* keyLine = nullptr;
    TTF_Font* font = nullptr;
    Mix_Chunk* chime = nullptr;
    int band = 0;
    int frames = 0;
};

SProbe probe;

[[noreturn]] void fFail(const char* what, const char* detail) {
    std::fprintf(stderr, "probe: %s: %s\n", what, detail);
    emscripten_force_exit(1);
    __builtin_unreachable();
}

SDL_Texture* fLoadImage(const char* path) {
    SDL_Surface* surface = IMG_Load(path);
    if (surface == nullptr) fFail(path, IMG_GetError());
    SDL_SetColorKey(surface, SDL_TRUE, SDL_MapRGB(surface->format, 255, 0, 255));
    SDL_Texture* texture = SDL_CreateTextureFromSurface(probe.renderer, surface);
    SDL_FreeSurface(surface);
    if (texture == nullptr) fFail(path, SDL_GetError());
    return texture;
}

SDL_Texture* fText(const std::string& text, SDL_Color color) {
    SDL_Surface* surface = TTF_RenderUTF8_Blended(probe.font, text.c_str(), color);
    if (surface == nullptr) fFail("text", TTF_GetError());
    SDL_Texture* texture = SDL_CreateTextureFromSurface(probe.renderer, surface);
    SDL_FreeSurface(surface);
    return texture;
}

void fDrawAt(SDL_Texture* texture, int x, int y) {
    SDL_Rect to{x, y, 0, 0};
    SDL_QueryTexture(texture, nullptr, nullptr, &to.w, &to.h);
    SDL_RenderCopy(probe.renderer, texture, nullptr, &to);
}

void fOnKey(SDL_Keycode key) {
    const char* name = SDL_GetKeyName(key);
    std::printf("key %s\n", name);
    probe.band = (probe.band + 1) % static_cast<int>(std::size(kBands));
    if (probe.keyLine != nullptr) SDL_DestroyTexture(probe.keyLine);
    probe.keyLine = fText(std::string("key: ") + name, {255, 255, 255, 255});
    if (probe.chime != nullptr) Mix_PlayChannel(-1, probe.chime, 0);
}

// The page's "sharp" scale wants the frame blown up by a whole multiple on the canvas.
void fFollowPageScale() {
    const int scale = EM_ASM_INT({ return window.MorvanePage ? MorvanePage.frameScale() : 1; });
    if (scale == probe.scale || scale < 1 || scale > 16) return;
    probe.scale = scale;
    SDL_SetWindowSize(probe.window, kWidth * scale, kHeight * scale);
}

void fFrame() {
    fFollowPageScale();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN && event.key.repeat == 0) fOnKey(event.key.keysym.sym);
    }
    SDL_Renderer* r = probe.renderer;
    SDL_SetRenderTarget(r, probe.frame);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderCopy(r, probe.title, nullptr, nullptr);
    const SDL_Color band = kBands[probe.band];
    SDL_SetRenderDrawColor(r, band.r, band.g, band.b, 255);
    const SDL_Rect strip{0, 400, kWidth, 80};
    SDL_RenderFillRect(r, &strip);
    // The car drives across, so that a frame differs from the last.
    fDrawAt(probe.car, (probe.frames * 2) % (kWidth + 128) - 128, 300);
    fDrawAt(probe.line, 16, 408);
    if (probe.keyLine != nullptr) fDrawAt(probe.keyLine, 16, 442);
    // To the whole canvas, hard-edged (the frame is nearest-sampled).
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderCopy(r, probe.frame, nullptr, nullptr);
    SDL_RenderPresent(r);
    ++probe.frames;
    fFramePresented();
}

}  // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) fFail("SDL_Init", SDL_GetError());
    // Without sound the program goes on silently, as the game does.
    const bool sound =
        SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
    probe.window = SDL_CreateWindow("Morvane", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                    kWidth, kHeight, 0);
    if (probe.window == nullptr) fFail("window", SDL_GetError());
    probe.renderer = SDL_CreateRenderer(probe.window, -1, SDL_RENDERER_TARGETTEXTURE);
    if (probe.renderer == nullptr) fFail("renderer", SDL_GetError());
    SDL_RendererInfo info;
    SDL_GetRendererInfo(probe.renderer, &info);
    std::printf("renderer %s, sound %s\n", info.name, sound ? "open" : "off");

    probe.frame = SDL_CreateTexture(probe.renderer, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
    if (probe.frame == nullptr) fFail("frame", SDL_GetError());
    SDL_SetTextureScaleMode(probe.frame, SDL_ScaleModeNearest);
    probe.title = fLoadImage(kTitle);
    probe.car = fLoadImage(kCar);
    if (TTF_Init() != 0) fFail("TTF_Init", TTF_GetError());
    probe.font = TTF_OpenFont(kFont, 24);
    if (probe.font == nullptr) fFail(kFont, TTF_GetError());
    iconv_t cd = iconv_open("CP932", "UTF-8");
    std::printf("C library's CP932 converter: %s\n",
                cd == reinterpret_cast<iconv_t>(-1) ? "none" : "present");
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    const std::string line = "スタート  リプレイ  おわる  0123456789";
    try {
        const std::string bytes = fCp932FromUtf8(line);
        std::printf("code page 932: %zu bytes for %zu of UTF-8\n", bytes.size(), line.size());
        probe.line = fText(fCp932ToUtf8(bytes), {255, 255, 255, 255});
    } catch (const CCodePageError& e) {
        fFail("code page 932", e.what());
    }
    if (sound) {
        probe.chime = Mix_LoadWAV(kChime);
        if (probe.chime == nullptr) fFail(kChime, Mix_GetError());
    }
    emscripten_set_main_loop(fFrame, 0, 1);
}
