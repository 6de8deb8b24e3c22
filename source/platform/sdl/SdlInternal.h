// State shared by the files of the SDL platform. Nothing outside platform/sdl/ sees it.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/FrameScale.h"
#include "platform/PlatformShell.h"
#include "platform/WaitHistory.h"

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

struct Mask {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bits;  // 1 where the mask pixel is set (not black)
};

struct State {
    // Settings made before PlatformInit.
    int width = 640;
    int height = 480;
    bool windowed = true;
    std::string title = "Morvane";
    int iconId = -1;
    bool vsync = true;
    // The shell's options (PlatformSetOptions); fullscreen overrides windowed once set.
    SPlatformOptions options;
    bool optionsSet = false;
    int fullscreenToggles = 0;
    int masterVolume = 100;
    bool masterMute = false;

    bool initialised = false;
    bool closed = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* back = nullptr;  // the back buffer every draw goes to
    bool software = false;        // the software renderer is drawing
    // The format of the back buffer and of opaque pictures: the window's own where the
    // software renderer draws, so the copies of a frame convert nothing.
    Uint32 opaqueFormatId = SDL_PIXELFORMAT_RGB888;
    // The software renderer draws straight into the window's top left while the window
    // shows the frame unscaled, or scaled by hand from there (SdlScreen.cpp); the back
    // buffer holds the frame otherwise.
    bool direct = false;
    // A scaled window was made from the frame in its top left, which it covered: the
    // frame goes back there before the next draw or read, unless a clear comes first.
    bool frameToRestore = false;
    bool frameInCorner = false;  // restored there since the last scaled picture
    SDL_Texture* upscaled = nullptr;  // "sharp": the frame at the next whole multiple
    int upscaledW = 0;
    int upscaledH = 0;
    // The software renderer's scaled window, made by hand (SdlScreen.cpp): the frame read
    // back from the back buffer, the scaler, and the window surface whose bars are
    // black already, with the picture they surround.
    std::vector<uint32_t> scaleFrom;
    CFrameScaler scaler;
    struct Bars {
        const SDL_Surface* surface = nullptr;
        const void* pixels = nullptr;
        int w = 0;
        int h = 0;
        SDL_Rect picture{};
    } blackBars;
    bool fitFullscreen = false;  // full screen as last seen by the flip (SdlScreen.cpp)
    int fitCountdown = 0;        // frames until the X window is checked against it
    int windowedW = 0;           // the window's size when last seen out of full screen
    int windowedH = 0;
    SDL_Texture* scratch = nullptr;  // streaming texture for the software rotation
    int scratchW = 0;
    int scratchH = 0;

    // Draw state.
    bool clearPending = false;  // ClsDrawScreen waits for the next draw (SdlScreen.cpp)
    // While it waits: columns that opaque copies already filled top to bottom, which the
    // clear leaves out (SdlCopy.cpp). Emptied by every ClsDrawScreen.
    std::vector<std::pair<int, int>> clearCovered;
    // Opaque copies into the window not made yet: they go out together, row by row across
    // all of them, before anything else touches the window (SdlCopy.cpp, fResolveClear).
    struct PendingCopy {
        std::shared_ptr<const TexturePair> pair;
        int fromX = 0;  // the picture's pixel at the window's (x0, y0)
        int fromY = 0;
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
    };
    std::vector<PendingCopy> pendingCopies;
    SDL_ScaleMode scaleMode = SDL_ScaleModeNearest;
    int blendMode = 0;
    int blendParam = 255;
    uint32_t transColor = 0xFF00FF;

    int nextHandle = 1;
    std::unordered_map<int, Image> images;
    std::unordered_map<int, Mask> masks;
    // Loaded pictures not yet keyed and uploaded, made ready in the frame wait's slack.
    std::vector<std::weak_ptr<TexturePair>> pendingPairs;

    // Loop.
    bool yield = true;
    uint64_t lastMessageEnd = 0;  // performance counter at the end of the last ProcessMessage
    bool flipped = false;         // a flip came since the last ProcessMessage
    uint64_t flipFrameStart = 0;  // lastMessageEnd at that flip: when its frame began
    uint64_t frameStart = 0;      // when the frame being waited out began
    bool nearDeadline = false;    // the frame's sleep after the flip is over
    CWaitHistory waitHistory;     // the frame timer's last waits, on GetNowCount's clock
    // The icon, the controllers and the fonts no text has used yet wait for the first
    // flip: the wait after it takes them (ProcessMessage).
    bool settled = false;
    uint64_t lastPump = 0;  // performance counter when events were last pumped

    // Test and benchmark switches (SdlTestHooks.h).
    bool opaqueFastPath = true;
    bool ownRotation = true;
    bool opaqueFormat = true;
    bool directDraw = true;
    bool ownBlend = true;
    bool rotationSpans = true;
    bool lazyUpload = true;
    bool ownCopy = true;
    bool ownScale = true;
};

State& state();
int newHandle();

// Texture upload of ARGB8888 pixels (pitch = width). Opaque pictures go up without an
// alpha channel, which the software renderer copies and blends much faster.
SDL_Texture* fCreateTexture(const uint32_t* pixels, int width, int height, bool opaque);
// What the process environment must hold before SDL starts, set before any thread of
// the platform does (PlatformInit, PlatformPrefetchImages); PlatformEnd undoes it.
void fPrepareEnvironment();
// The window's icon, next to the game's data.
inline constexpr const char* kIconFile = "dat/icon.png";
// A picture file as ARGB8888 pixels (pitch = width), from the prefetch worker when it
// decoded the path (waiting for it first), else decoded now. False, with SDL's reason set,
// when the file cannot be decoded.
bool fReadPicture(const char* path, std::vector<uint32_t>& px, int& w, int& h);
// Starts the decoding PlatformPrefetchImages asked for. Called once SDL's video is up:
// SDL_Init may fork (a session bus it looks for) and no thread of ours may be running
// then, or the child can hang on a lock that thread held and SDL_Init with it.
void fStartPrefetch();
// Waits for the prefetch worker and drops what it decoded and nobody took.
void fEndPrefetch();
// Makes a picture's textures (and keyed pixels) if they wait for their first draw.
// False when they cannot be made.
bool fReady(TexturePair& t);
// Makes waiting pictures ready for about this long (the frame wait's spare time).
void fReadySomeWaiting(double seconds);
// ARGB8888 pixels (pitch = width) into a whole texture of whatever format it has.
void fUploadTexture(SDL_Texture* texture, const uint32_t* pixels, int width, int height);
// Draws on the software renderer done by hand (SdlRotate.cpp): a rotated draw sampled in
// one pass, and an unscaled translucent draw of a picture with alpha. The latter answers
// false when it cannot help, and the caller draws the usual way.
void fDrawRotatedSoftware(const Image& image, bool keyed, double cx, double cy, double scale,
                          double angle, bool mirror);
bool fDrawFadedSoftware(const Image& image, bool keyed, int x, int y);
// An unscaled draw at full opacity of a picture with its own alpha blended straight into
// the window; false when drawing does not go there, and the caller draws the usual way.
bool fDrawBlendedSoftware(const Image& image, bool keyed, int x, int y);
// The same for any ARGB pixels (w x h, stride pixels a row) at (x, y): a string's, say.
bool fBlendPixelsSoftware(const uint32_t* pixels, int stride, int w, int h, int x, int y);
// And for an opaque picture under the draw's opacity, at the opacities where that
// matches SDL's blend to the bit.
bool fDrawFadedOpaqueSoftware(const Image& image, int x, int y);
// An unscaled, fully opaque draw of an opaque or keyed picture done by hand straight into
// the window (SdlCopy.cpp); false when it cannot be, and the caller draws the usual way.
bool fDrawCopySoftware(const Image& image, bool keyed, int x, int y);
// The pending clear, less the columns fDrawCopySoftware covered (fResolveClear calls it).
void fClearUncovered();
// Makes the opaque copies fDrawCopySoftware held back (fResolveClear calls it).
void fFlushPendingCopies();
// Blend, alpha and (for a scaled or rotated draw) filter of a texture for the next draw
// under the current draw state. False when the draw would be invisible (alpha 0).
bool fPrepareTexture(SDL_Texture* texture, bool hasAlpha, bool scaled);
// Carries out a clear that waits for the next draw; every draw and read calls it first.
void fResolveClear();
// Scale mode change that keeps earlier queued draws of the texture as they were.
void fSetScaleMode(SDL_Texture* texture, SDL_ScaleMode mode);
// Where draws go now: the back buffer, or the window itself (null), whose top left holds
// the frame.
SDL_Texture* fDrawTarget();
// Makes fDrawTarget the renderer's target; in a window larger than the frame, SDL's
// draws are kept inside the frame.
void fUseDrawTarget();
// The alpha (0..255) the current blend mode draws with.
int fDrawAlpha();

// The draws themselves (SdlScreen.cpp, SdlText.cpp), behind the public calls of
// SdlFrameRecord.cpp, which hold back draws that repeat the previous frame's.
int fClsNow();
int fDrawBoxNow(int x1, int y1, int x2, int y2, unsigned int color, int fill);
int fDrawGraphNow(int x, int y, int image, int trans);
int fDrawExtendGraphNow(int x1, int y1, int x2, int y2, int image, int trans);
int fDrawRotaGraphNow(int x, int y, double scale, double angle, int image, int trans, int turn);
int fDrawStringNow(int x, int y, const char* text, unsigned int color, int font,
                   unsigned int edgeColor, int vertical);
// Draws what is held back of this frame: before anything reads the frame or changes
// what the draws would show.
void fDrawHeldBack();
// The same, where a picture is about to change or go: no later frame is taken as a
// repeat of this one.
void fDrawContentChanged();
// At the flip: true when the frame repeats the last presented one and the window still
// shows that (no upload needed); else the held-back draws are drawn and the caller
// presents. settling: the window's size may still change, always present.
bool fEndFrame(bool settling);
void fInitFrameRecord();
void fEndFrameRecord();

// Lifetime of each group, called by PlatformInit / PlatformEnd. fInitScreen comes
// before the renderer is made. fInitText finds the game's face and answers false (told
// on stderr) when no installed font can draw the game's texts.
void fInitScreen();
void fEndScreen();
bool fInitText();
void fEndText();
// The display (SdlShell.cpp): fChooseVideoDriver limits SDL to the drivers of a display
// that is there (false, told on stderr, when there is none); fReportVideoFailure tells
// why SDL_Init failed, naming the display.
bool fChooseVideoDriver();
void fReportVideoFailure();
// The mouse arrow: movement events from ProcessMessage, and its showing once a frame.
void fInitShell();
void fEndShell();
void fHandleShellEvent(const SDL_Event& event);
void fUpdateShellFrame();
void fInitSound();
void fEndSound();
void fInitInput();
// Starts the controllers' subsystem and opens the first pad; the frame wait after the
// first flip calls it, later calls do nothing.
void fStartControllers();
// Opens the fonts made but not opened yet (CreateFontToHandle opens only the first of
// a face at once).
void fOpenWaitingFonts();
void fEndInput();
void fEndImages();
// Input events drained by ProcessMessage (controllers coming and going).
void fHandleInputEvent(const SDL_Event& event);
// The frame start times asked for by MORVANE_FRAME_LOG, written out (PlatformEnd).
void fWriteFrameLog();
// Keyboard snapshot taken at the end of ProcessMessage.
void fSnapshotKeyboard();

}  // namespace sdlplat
