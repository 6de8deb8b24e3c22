// The reference for the window benchmarks: a bare SDL program that opens the game's
// window with the software renderer (framebuffer acceleration off) and shows one
// 640x480 picture a frame at 60 frames a second, one sleep per frame, stretched to the
// whole window (SDL's own scaling). Runs until closed or killed.
//
//   bench_bare_window [--fullscreen] [--size WxH]
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    bool fullscreen = false;
    int width = 640;
    int height = 480;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fullscreen") == 0) {
            fullscreen = true;
        } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc &&
                   std::sscanf(argv[++i], "%dx%d", &width, &height) == 2) {
        } else {
            std::fprintf(stderr, "usage: bench_bare_window [--fullscreen] [--size WxH]\n");
            return 2;
        }
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    const Uint32 flags = SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_Window* window = SDL_CreateWindow("Morvane bare", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (window == nullptr) return 1;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) return 1;
    SDL_Texture* picture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, 640, 480);
    std::vector<uint32_t> pixels(640 * 480);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) pixels[y * 640 + x] = (x * 255 / 640) << 16 | (y & 0xFF);
    }
    SDL_UpdateTexture(picture, nullptr, pixels.data(), 640 * 4);
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    uint64_t deadline = SDL_GetPerformanceCounter();
    for (uint64_t frame = 0;; ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) {
            if (e.type == SDL_QUIT) return 0;
        }
        SDL_RenderCopy(renderer, picture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        deadline += frequency * (frame % 3 == 0 ? 16 : 17) / 1000;
        const uint64_t now = SDL_GetPerformanceCounter();
        if (deadline > now) SDL_Delay(static_cast<Uint32>((deadline - now) * 1000 / frequency));
    }
}
