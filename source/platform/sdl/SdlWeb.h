// The browser around the game (the web build only): sleeping that gives the browser its
// turn, the frame log, and the page's own parts: its scale, full screen, language, the
// files it opens, its error display. The page is web/page/page.js; the calls reach it
// through web/js/platform.js.
#pragma once

#include <string>

#include "platform/PlatformShell.h"

namespace sdlplat {

// What SDL is told before its video starts in the browser.
void fWebPrepare();
// Sleeps this long, the browser running meanwhile (its events, timers, drawing). The
// game's loop blocks; the sleep unwinds it and comes back (emscripten's asyncify).
void fWebSleep(double seconds);
// MORVANE_FRAME_LOG: the start of each frame, ms on the page's clock, to the page's
// Module.frameTimes; the first one also prints "first frame at N ms".
void fWebNoteFrame(double startMs);

// The whole multiple the page wants the 640x480 frame drawn at on its canvas ("sharp"
// scaling), 1 otherwise.
int fWebFrameScale();
// The options the game runs with, kept by the page for its next visit.
void fWebTellOptions(const SPlatformOptions& options);
void fWebTellLanguage(const char* language);
void fWebTellAnnouncement(const char* text);
// The game has ended (PlatformEnd): the page says so over its last picture.
void fWebTellEnded();
// The page's full screen (its canvas with the page's own bar and touch buttons).
bool fWebIsFullscreen();
void fWebToggleFullscreen();
// A fatal error shown on the page; false when there is no page to show it.
bool fWebShowError(const char* title, const char* message);

// The path (in the program's files) of a file the player opened on the page since the
// last call; "" when none.
std::string fWebTakeOpenedFile();

}  // namespace sdlplat
