// Start-up cost: the game's start-up to its first flip, against a bare program that
// only opens the same window, audio and font and flips once. Both run alternately in
// this process, from a folder holding dat/. Prints medians and the ratio.
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameMain.h"
#include "platform/Platform.h"
#include "util/CImageManager.h"
#include "util/Encoding.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

std::string defaultFontFile() {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<char*>(path);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

// The game's own start-up, the first frame of the title menu and its flip.
double gameStartUp() {
    const auto t0 = Clock::now();
    CImageManager::fPrefetch();
    SetWindowIconID(100);
    SetMainWindowText(fToMultiByteZ("Morvane ver1.1").data());
    SetGraphMode(640, 480, 32, 60);
    ChangeWindowMode(1);
    if (PlatformInit() == -1) return -1;
    SetTransColor(255, 0, 255);
    SetDrawMode(1);
    SetDrawScreen(kScreenBack);
    SetFontSize(10);
    SetWaitVSyncFlag(0);
    fInitGlobals();
    ProcessMessage();
    gCurrentScene->fProcessInput();
    gCurrentScene->fUpdate();
    ClsDrawScreen();
    gCurrentScene->fDraw();
    ScreenFlip();
    const double ms = msSince(t0);
    fResetGlobals();
    PlatformEnd();
    return ms;
}

// software: SDL's software renderer with framebuffer acceleration off (the renderer the
// game takes without a GPU); else SDL's default renderer.
double bareStartUp(const std::string& fontFile, bool software, const char* flipLog = nullptr) {
    const auto t0 = Clock::now();
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Init(SDL_INIT_VIDEO);
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    SDL_Window* window = SDL_CreateWindow("Morvane ver1.1", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 640, 480, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, software ? SDL_RENDERER_SOFTWARE : 0);
    const bool audio = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
    TTF_Init();
    TTF_Font* font = TTF_OpenFont(fontFile.c_str(), 16);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    const double ms = msSince(t0);
    if (flipLog != nullptr) {
        if (std::FILE* f = std::fopen(flipLog, "w")) {
            std::fprintf(
                f, "%lld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                           std::chrono::system_clock::now().time_since_epoch())
                                           .count()));
            std::fclose(f);
        }
    }
    if (font) TTF_CloseFont(font);
    TTF_Quit();
    if (audio) Mix_CloseAudio();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    return ms;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // --bare-once FILE FONT: one bare start-up on the software renderer, as its own
    // process, opening the font file FONT and writing the wall clock at its flip as the
    // game does with MORVANE_FIRST_FLIP_LOG (bench/startup_real.sh times both from exec).
    if (argc > 3 && std::string(argv[1]) == "--bare-once") {
        bareStartUp(argv[3], true, argv[2]);
        return 0;
    }
    const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
    // --with-compose FILE: every start-up in this run reads FILE as X's compose table
    // (the locale's own is /usr/share/X11/locale/en_US.UTF-8/Compose for C.UTF-8), so
    // the game saves nothing by naming an empty one: the other savings alone.
    if (argc > 3 && std::string(argv[2]) == "--with-compose") setenv("XCOMPOSEFILE", argv[3], 1);
    const std::string fontFile = defaultFontFile();
    std::vector<double> game, bare, bareDefault;
    for (int i = 0; i < runs; ++i) {
        bare.push_back(bareStartUp(fontFile, true));
        bareDefault.push_back(bareStartUp(fontFile, false));
        const double g = gameStartUp();
        if (g < 0) {
            std::fprintf(stderr, "startup: no video device\n");
            return 1;
        }
        game.push_back(g);
    }
    const double g = median(game), b = median(bare), d = median(bareDefault);
    std::printf(
        "start-up to first flip: game %.1f ms, bare %.1f ms (software renderer), ratio %.2f; "
        "bare with SDL's default renderer %.1f ms, ratio %.2f (median of %d)\n",
        g, b, g / b, d, g / d, runs);
    return 0;
}
