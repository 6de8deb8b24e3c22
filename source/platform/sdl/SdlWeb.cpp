/*
 * Carries the game's requests to the page's JavaScript and turns its answers into C++ values. Enum
 * choices travel as words, seconds as milliseconds, and integer answers come back as bools, a
 * bounded scale or a string. Nothing is remembered here, so each question asks the page afresh.
 */
#include "platform/sdl/SdlWeb.h"

#include <SDL.h>

#include <string>

// web/js/platform.js.
extern "C" {
void morvane_web_sleep(double ms);
void morvane_web_frame(double startMs);
int morvane_web_frame_scale();
void morvane_web_tell(const char* what, const char* value);
int morvane_web_fullscreen(int toggle);
int morvane_web_show_error(const char* title, const char* message);
int morvane_web_take_file(char* path, int size);
}

namespace sdlplat {

namespace {

// Integer leaves the switch for the last return, so a value outside the enum still yields a word
// and not null.
const char* scaleName(EScaleMode mode) {
    switch (mode) {
        case EScaleMode::Sharp:
            return "sharp";
        case EScaleMode::Smooth:
            return "smooth";
        case EScaleMode::Integer:
            break;
    }
    return "integer";
}

const char* rendererName(ERendererChoice choice) {
    switch (choice) {
        case ERendererChoice::Software:
            return "software";
        case ERendererChoice::Accelerated:
            return "accelerated";
        case ERendererChoice::Auto:
            break;
    }
    return "auto";
}

}  // namespace

void fWebPrepare() {
    // The frame wait's sleep is the browser's turn to draw: SDL's own sleep after each
    // present of the software renderer would be a second one a frame.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
}

void fWebSleep(double seconds) {
    // Zero or a negative time returns at once, without giving the browser a turn; 0.016 s is
    // passed on as 16 ms.
    if (seconds > 0) morvane_web_sleep(seconds * 1000.0);
}

void fWebNoteFrame(double startMs) { morvane_web_frame(startMs); }

int fWebFrameScale() {
    const int scale = morvane_web_frame_scale();
    // Callers multiply the canvas size by this, so 0 must not get through: an answer of 0 or 17
    // becomes 1, while 2 makes 640 wide 1280.
    return scale >= 1 && scale <= 16 ? scale : 1;
}

void fWebTellOptions(const SPlatformOptions& options) {
    morvane_web_tell("scale", scaleName(options.scale));
    morvane_web_tell("renderer", rendererName(options.renderer));
}

void fWebTellLanguage(const char* language) { morvane_web_tell("language", language); }

void fWebTellAnnouncement(const char* text) { morvane_web_tell("announce", text); }

void fWebTellEnded() { morvane_web_tell("ended", ""); }

// Argument 0 only asks for the state; 1 switches it.
bool fWebIsFullscreen() { return morvane_web_fullscreen(0) != 0; }

void fWebToggleFullscreen() { morvane_web_fullscreen(1); }

bool fWebShowError(const char* title, const char* message) {
    return morvane_web_show_error(title, message) != 0;
}

std::string fWebTakeOpenedFile() {
    char path[1024];
    const int length = morvane_web_take_file(path, static_cast<int>(sizeof path));
    // The path is built from the length, not from a terminator; 1023 is the longest taken, and 0,
    // a negative or 1024 and up gives "".
    return length > 0 && length < static_cast<int>(sizeof path)
               ? std::string(path, static_cast<size_t>(length))
               : std::string();
}

}  // namespace sdlplat
