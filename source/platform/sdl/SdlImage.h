// The image part: loaded, made and derived pictures, their textures and pixels, masks,
// and the pictures decoded ahead of their loads.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace sdlplat {

// The pictures behind one loaded or made image, shared by every handle derived from it:
// their pixels, and the textures SDL draws them from. On the software renderer, which
// draws most pictures by hand from the pixels, a texture is made at the first draw SDL
// makes of it (fRawTexture, fKeyedTexture); other renderers have them from the start.
struct TexturePair {
    SDL_Texture* raw = nullptr;
    // The image with key-coloured pixels made transparent; null when it has none, so a
    // draw with the trans flag is a plain opaque copy.
    SDL_Texture* keyed = nullptr;
    bool hasKey = false;    // has key-coloured pixels (or every picture is keyed: a switch)
    bool rawStale = false;  // the pixels changed since the texture was made
    bool keyedStale = false;
    Uint32 rawFormat = SDL_PIXELFORMAT_ARGB8888;  // raw's format, made or to be made
    bool filled = false;    // pixels keyed (and textures made, where made at once)
    bool rawOpaque = true;  // raw has no pixel below full alpha: no blending needed
    int width = 0;
    int height = 0;
    // The pictures as ARGB pixels: the software renderer's own rotation samples them, and
    // a screen copy into a made image is laid over them. keyedPixels are made when first
    // needed (fKeyedPixels): an opaque picture's keyed copies take its raw pixels.
    std::vector<uint32_t> rawPixels;
    std::vector<uint32_t> keyedPixels;
    // The keyed picture's opaque runs [first, second) a row, row y's at
    // keyedRuns[keyedRunRows[y] .. keyedRunRows[y + 1]); made at its first own copy,
    // emptied whenever the picture is made again (SdlCopy.cpp).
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

// The keyed picture's pixels (key-coloured ones clear, in their neighbours' colour),
// made now if need be; empty without a key colour.
const std::vector<uint32_t>& fKeyedPixels(TexturePair& t);
// The picture's textures, made or brought up to date now if need be; null when SDL cannot
// make one (and fKeyedTexture without a key colour in the picture).
SDL_Texture* fRawTexture(TexturePair& t);
SDL_Texture* fKeyedTexture(TexturePair& t);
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
