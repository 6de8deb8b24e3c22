// The image part: loaded, made and derived pictures, their textures and pixels, masks,
// and the pictures decoded ahead of their loads.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace sdlplat {

// The textures behind one loaded or made image, shared by every handle derived from it.
struct TexturePair {
    SDL_Texture* raw = nullptr;
    // The image with key-coloured pixels made transparent; null when it has none, so a
    // draw with the trans flag is a plain opaque copy.
    SDL_Texture* keyed = nullptr;
    bool rawOpaque = true;  // raw has no pixel below full alpha: no blending needed
    int width = 0;
    int height = 0;
    // The pictures as ARGB pixels: the software renderer's own rotation samples them, and
    // a screen copy into a made image is laid over them. keyedPixels is empty without key.
    std::vector<uint32_t> rawPixels;
    std::vector<uint32_t> keyedPixels;
    // The keyed picture's opaque runs [first, second) a row, row y's at
    // keyedRuns[keyedRunRows[y] .. keyedRunRows[y + 1]); made at its first own copy,
    // emptied whenever keyedPixels are made again (SdlCopy.cpp).
    std::vector<std::pair<int, int>> keyedRuns;
    std::vector<uint32_t> keyedRunRows;
    bool made = false;  // from MakeGraph: takes screen copies
    // Keyed and uploaded at the first draw (fReady), with the settings of its load.
    bool pending = false;
    uint32_t keyColor = 0xFF00FF;
    bool keyAlways = false;
    bool opaqueFormat = true;

    TexturePair() = default;
    TexturePair(const TexturePair&) = delete;
    TexturePair& operator=(const TexturePair&) = delete;
    ~TexturePair();
};

struct Image {
    std::shared_ptr<TexturePair> tex;
    SDL_Rect src{};  // the part of tex this handle shows
};

// The image of a handle; null for an unknown one (or a mask's).
const Image* fFindImage(int handle);
// Forgets an image or a mask; false for an unknown handle.
bool fDeleteImage(int handle);
// Makes a picture's textures (and keyed pixels) if they wait for their first draw.
// False when they cannot be made.
bool fReady(TexturePair& t);
// Makes waiting pictures ready for about this long (the frame wait's spare time).
void fReadySomeWaiting(double seconds);
bool fPicturesWaiting();
// Builds both textures of a picture afresh from its pixels (a screen copy went in).
bool fRefill(TexturePair& t);
// Forgets every image and mask (PlatformEnd).
void fEndImages();

// Texture upload of ARGB8888 pixels (pitch = width). Opaque pictures go up without an
// alpha channel, which the software renderer copies and blends much faster.
SDL_Texture* fCreateTexture(const uint32_t* pixels, int width, int height, bool opaque);
// ARGB8888 pixels (pitch = width) into a whole texture of whatever format it has.
void fUploadTexture(SDL_Texture* texture, const uint32_t* pixels, int width, int height);

// A picture file as ARGB8888 pixels (pitch = width), from the prefetch worker when it
// decoded the path (waiting for it first), else decoded now. False, with SDL's reason set,
// when the file cannot be decoded.
bool fReadPicture(const char* path, std::vector<uint32_t>& px, int& w, int& h);
// The window's icon, the picture next to the game's data.
void fLoadIcon(SDL_Window* window);
// Starts the decoding PlatformPrefetchImages asked for. Called once SDL's video is up:
// SDL_Init may fork (a session bus it looks for) and no thread of ours may be running
// then, or the child can hang on a lock that thread held and SDL_Init with it.
void fStartPrefetch();
// Waits for the prefetch worker and drops what it decoded and nobody took.
void fEndPrefetch();

}  // namespace sdlplat
