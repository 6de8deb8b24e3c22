// The window part: the settings made before PlatformInit, the SDL window and what
// happens to it, whether the platform is up, and the handles every part hands out.
#pragma once

#include <SDL.h>

#include "platform/PlatformShell.h"

namespace sdlplat {

// --- Settings (made before PlatformInit, they outlive PlatformEnd) ---
// The frame's size (SetGraphMode): the back buffer's, and every draw's clip.
int fFrameWidth();
int fFrameHeight();
// The shell's options (default ones until it sets some), fullscreen as set.
const SPlatformOptions& fOptions();
// The options in force, fullscreen as the window is now; setting them takes fullscreen
// at once (and the scale at the next flip).
SPlatformOptions fOptionsNow();
void fSetOptions(const SPlatformOptions& options);
int fFullscreenToggles();

// --- The process environment SDL's video start reads ---
// Set before any thread of the platform runs (PlatformInit, PlatformPrefetchImages);
// fRestoreEnvironment undoes it once every such thread has ended.
void fPrepareEnvironment();
void fRestoreEnvironment();

// --- The window ---
// Opens the game's window as the settings say, for the accelerated renderer or the
// software one; false (SDL's reason set) when it cannot.
bool fOpenWindow(bool accelerated);
// Destroys the window; the settings stay, the rest starts afresh.
void fCloseWindow();
SDL_Window* fWindow();  // null while there is none
bool fWindowIsFullscreen();
void fToggleFullscreen();  // Alt+Enter
void fNoteClosed();        // the window was closed (or the process asked to quit)
bool fClosed();
// Whether SetWindowIconID asked for the window's icon.
bool fIconAsked();
// Whether SDL's video driver is Wayland's (after SDL_Init).
bool fOnWayland();
// Whether SDL's event pump may find anything: false only on an X display whose
// connection holds no event (found with one read of it).
bool fDisplayMayHaveEvents();
// Once a flip: keeps the X window the size SDL thinks it is. True while the window's
// size may still settle after a change of full screen.
bool fFitXWindow();

// --- The platform's life ---
bool fInitialised();
void fSetInitialised(bool on);
// A handle no image, mask, font or sound has had (never reused, across PlatformEnd too).
int fNewHandle();

}  // namespace sdlplat
