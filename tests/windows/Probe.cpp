// The build's own check of the libraries the game stands on, the same source on Linux
// and on Windows: it loads images, a sound and a font by path and tells what each gave,
// in lines that must read the same on both systems, and with --window shows them in a
// window until OUT/quit appears (or the window is closed).
//
//   morvane_probe [--window] --out DIR --font FILE --sound FILE IMAGE...
//
// Every image's pixels go to DIR/NAME.rgba (RGBA, 8 bits a channel), for the tests to
// compare with what Linux decodes. The exit status is 0 when everything loaded. Paths
// are UTF-8 and go to SDL's own file calls, as the game's do (SDL2main hands main() its
// arguments in UTF-8 on Windows).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <CLI/CLI.hpp>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ProbeLibraries.h"

namespace {

// A short digest that reads the same wherever the bytes are the same (FNV-1a, 32 bits).
std::uint32_t fDigest(const void* data, std::size_t size) {
    std::uint32_t hash = 2166136261u;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

// The surface's pixels as tightly packed RGBA rows.
std::vector<unsigned char> fRgba(SDL_Surface* surface) {
    std::vector<unsigned char> pixels;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba == nullptr) return pixels;
    pixels.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y)
        SDL_memcpy(pixels.data() + static_cast<std::size_t>(y) * rgba->w * 4,
                   static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch,
                   static_cast<std::size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return pixels;
}

// The name after the last folder separator.
std::string fBaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool fExists(const std::string& path) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (file != nullptr) SDL_RWclose(file);
    return file != nullptr;
}

bool fWrite(const std::string& path, const std::vector<unsigned char>& bytes) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = SDL_RWwrite(file, bytes.data(), 1, bytes.size()) == bytes.size();
    return SDL_RWclose(file) == 0 && written;
}

bool fFail(const char* what) {
    std::printf("error %s: %s\n", what, SDL_GetError());
    return false;
}

// Shows the images side by side and the text under the first until DIR/quit appears.
void fShow(SDL_Window* window, const std::vector<SDL_Surface*>& images, SDL_Surface* text,
           const std::string& quitFile) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) {
        fFail("renderer");
        return;
    }
    std::vector<SDL_Texture*> textures;
    for (SDL_Surface* image : images) textures.push_back(SDL_CreateTextureFromSurface(renderer, image));
    SDL_Texture* textTexture = SDL_CreateTextureFromSurface(renderer, text);
    bool told = false, quit = false;
    // A minute at most: the test that started it has gone if nobody asked by then.
    for (int frame = 0; frame < 60 * 60 && !quit; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) quit = true;
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        int x = 0;
        for (std::size_t i = 0; i < images.size(); ++i) {
            SDL_Rect place{x, 0, images[i]->w, images[i]->h};
            SDL_RenderCopy(renderer, textures[i], nullptr, &place);
            x += images[i]->w;
        }
        SDL_Rect textPlace{0, images.empty() ? 0 : images[0]->h, text->w, text->h};
        SDL_RenderCopy(renderer, textTexture, nullptr, &textPlace);
        SDL_RenderPresent(renderer);
        if (!told) {
            std::printf("shown\n");
            std::fflush(stdout);
            told = true;
        }
        if (fExists(quitFile)) break;
        SDL_Delay(16);
    }
    for (SDL_Texture* texture : textures) SDL_DestroyTexture(texture);
    SDL_DestroyTexture(textTexture);
    SDL_DestroyRenderer(renderer);
}

}  // namespace

int main(int argc, char* argv[]) {
    bool window = false;
    std::string out, fontPath, soundPath;
    std::vector<std::string> imagePaths;
    CLI::App app{"Loads images, a sound and a font the way the game does and tells what each gave"};
    app.add_flag("--window", window, "Show them in a window until OUT/quit appears");
    app.add_option("--out", out, "Where the decoded pixels go")->required();
    app.add_option("--font", fontPath, "A TrueType or OpenType font file")->required();
    app.add_option("--sound", soundPath, "A WAV file")->required();
    app.add_option("images", imagePaths, "PNG, JPG, BMP or GIF files")->required();
    CLI11_PARSE(app, argc, argv);

    // Unbuffered: a program on Windows may be stopped before it flushes.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    bool ok = true;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fFail("video");
        return 1;
    }
    std::printf("video %s\n", SDL_GetCurrentVideoDriver());
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);

    std::vector<SDL_Surface*> images;
    for (const std::string& path : imagePaths) {
        SDL_Surface* image = IMG_Load(path.c_str());
        const std::string name = fBaseName(path);
        if (image == nullptr) {
            ok = fFail(("image " + name).c_str());
            continue;
        }
        const std::vector<unsigned char> pixels = fRgba(image);
        if (!fWrite(out + "/" + name + ".rgba", pixels)) ok = fFail(("writing the pixels of " + name).c_str());
        // JPEG decoders round differently: the pixels of a .jpg are compared apart.
        const bool exact = !name.ends_with(".jpg");
        std::printf("image %s %dx%d", name.c_str(), image->w, image->h);
        if (exact) std::printf(" pixels %08x", fDigest(pixels.data(), pixels.size()));
        std::printf("\n");
        images.push_back(image);
    }

    // The sound as the game's mixer holds it: 44.1 kHz, 16 bits, stereo. Without an
    // audio device the game plays on silently, and so does the probe.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 1024) != 0) {
        std::printf("audio none\n");
    } else {
        Mix_Chunk* chunk = Mix_LoadWAV(soundPath.c_str());
        if (chunk == nullptr) {
            ok = fFail("sound");
        } else {
            std::printf("sound %s bytes %u samples %08x\n",
                        fBaseName(soundPath).c_str(), chunk->alen,
                        fDigest(chunk->abuf, chunk->alen));
            Mix_FreeChunk(chunk);
        }
        Mix_CloseAudio();
    }

    // A menu entry at the game's menu size, anti-aliased, as the game draws it.
    SDL_Surface* text = nullptr;
    if (TTF_Init() != 0) {
        ok = fFail("ttf");
    } else if (TTF_Font* font = TTF_OpenFont(fontPath.c_str(), 20); font == nullptr) {
        ok = fFail("font");
    } else {
        text = TTF_RenderUTF8_Blended(font, "\xe3\x82\xb9\xe3\x82\xbf\xe3\x83\xbc\xe3\x83\x88", {255, 255, 255, 255});
        if (text == nullptr) {
            ok = fFail("text");
        } else {
            const std::vector<unsigned char> pixels = fRgba(text);
            std::printf("text %dx%d pixels %08x\n", text->w, text->h, fDigest(pixels.data(), pixels.size()));
        }
        TTF_CloseFont(font);
    }

    for (const std::string& line : fLibraryLines()) std::printf("%s\n", line.c_str());

    if (window && ok) {
        SDL_Window* shown = SDL_CreateWindow("Morvane probe", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                             640, 480, SDL_WINDOW_SHOWN);
        if (shown == nullptr)
            ok = fFail("window");
        else
            fShow(shown, images, text, out + "/quit");
        if (shown != nullptr) SDL_DestroyWindow(shown);
    }
    for (SDL_Surface* image : images) SDL_FreeSurface(image);
    if (text != nullptr) SDL_FreeSurface(text);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return ok ? 0 : 1;
}
