// Test and benchmark access to the SDL platform's insides. Render tests and benchmarks
// only: the game never calls these. Every switch of the platform is set here (their
// state: SdlSwitches.h); the switches outlive PlatformEnd.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The back buffer as width x height pixels 0x00RRGGBB, row by row. False before PlatformInit.
bool fReadBackBuffer(std::vector<uint32_t>& pixels);

// The window as the next flip presents it (its own size, 0x00RRGGBB), and a change of
// its size as a person dragging its border would make.
bool fReadWindow(std::vector<uint32_t>& pixels, int& width, int& height);
void fResizeWindow(int width, int height);
// Whether the window is full screen (Alt+Enter toggles it).
bool fWindowFullscreen();

// Sends the queued draws to the renderer now (benchmarks of single draws).
void fFlushDrawing();

// Switches that undo one economy each, so a benchmark can show what it saves.
// A flip whose frame repeats the last one drawing and uploading nothing (software
// renderer, on by default); off, every frame is drawn and uploaded. And how many flips
// since start were such repeats.
void fSetFrameReuse(bool on);
int fReusedFrames();
// ProcessMessage's short sleep when a polling wait finds nothing to do (on by default).
void fSetProcessMessageYield(bool on);
// Drawing an image that has no key-coloured pixel as an opaque copy even when the trans
// flag asks for the key (on by default); off, pictures loaded or made afterwards get a
// keyed texture all the same and such draws blend as keyed images do.
void fSetOpaqueFastPath(bool on);
// Loaded pictures keyed and uploaded at their first draw (on by default); off, at load.
void fSetLazyUpload(bool on);
// The software renderer's own one-pass rotation (on by default); off, rotated draws take
// SDL's path.
void fSetOwnRotation(bool on);
// Opaque pictures uploaded without an alpha channel (on by default; affects pictures
// loaded or made afterwards).
void fSetOpaqueFormat(bool on);
// Drawing straight into the window while it shows the frame unscaled (software renderer,
// on by default); off, every frame goes through the back buffer.
void fSetDirectDraw(bool on);
// Rotated and translucent draws blended by the platform itself straight into the window
// while drawing goes there (on by default; only where it matches SDL's blend exactly);
// off, they go through a scratch picture that SDL blends. Unscaled opaque copies are
// fSetOwnCopy's.
void fSetOwnBlend(bool on);
// A smooth rotated draw blended into the window split, row by row, into the runs whose
// samples lie inside the picture, edge or outside, each pixel blended as it is sampled
// (on by default); off, every pixel of the row is tested and goes through a row buffer.
void fSetRotationSpans(bool on);
// How many rotated draws went by runs since start.
int fRotationSpanDraws();
// Unscaled opaque and keyed draws copied by hand straight into the window (software
// renderer, on by default); off, SDL copies and blends them.
void fSetOwnCopy(bool on);
// A scaled window made by hand from the back buffer (software renderer, on by default),
// its bars cleared only when the window's pixels are new; off, SDL clears the window
// and scales the frame into it every flip.
void fSetOwnScale(bool on);
// The cache of rendered strings (on by default); off, every draw rasterises afresh and
// the cache is left as it was.
void fSetTextCache(bool on);
// How many strings were rasterised since start, and how many times a font file was read
// (not its cache of blocks).
int fTextRasterCount();
int fFontFileReadCount();
// The family of the face the game's texts use ("" before PlatformInit), and whether
// every character of a UTF-8 text beyond ASCII is one the face was chosen to have.
std::string fGameTextFont();
bool fGameTextsCover(const char* utf8);
// Whether that face came from the cache of the last look-up rather than from fontconfig.
bool fGameFontFromCache();

// Whether the mouse arrow shows over the window.
bool fCursorShown();

// The renderer in use ("software", "opengl", ...); "" before PlatformInit.
const char* fRendererName();
// Why PlatformInit took the renderer it did ("no GPU device", "software GL: llvmpipe
// ...", "renderer = accelerated", ...).
const char* fRendererChoice();
// Makes "auto" probe GL even where no GPU device node exists (the probe's own tests): a
// switch as well.
void fSetRendererProbeWithoutDevice(bool on);

// Sound: whether an audio device is open, how many plays of a sound are sounding now,
// and its mixer volume (0..128; -1 without a device).
bool fAudioOpen();
// Whether the audio device rests because nothing sounds (it wakes at the next play).
bool fAudioResting();
int fSoundPlayingCount(int sound);
int fSoundMixerVolume(int sound);
// Whether every sounding play of a sound is paused (false when none sounds).
bool fSoundPaused(int sound);
