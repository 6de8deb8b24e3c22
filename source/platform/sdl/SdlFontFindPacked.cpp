// The game's face in the browser, which has no fonts of its own for it: IPAGothic packed
// with the data (cut down to the characters of the game's texts by the web build).
#include <SDL.h>

#include <string>

#include "os/File.h"
#include "platform/sdl/SdlFontFind.h"

namespace sdlplat {

namespace {

constexpr const char* kPackedFace = "/fonts/ipag.ttf";

}  // namespace

bool fFindGameFont(const char* const* /*texts*/, int /*count*/, FontFile& out, bool& fromCache) {
    fromCache = false;
    if (!os::fCanRead(kPackedFace)) return false;
    out = FontFile{kPackedFace, 0, kDefaultFamily, true};
    return true;
}

bool fFindFamilyFont(const char* family, FontFile& out) {
    bool fromCache = false;
    return SDL_strcmp(family, kDefaultFamily) == 0 && fFindGameFont(nullptr, 0, out, fromCache);
}

void fEndFontFinding() {}

const char* fFontInstallAdvice() { return "the page's packed face /fonts/ipag.ttf is missing"; }

const char* fFontInstallHelp() {
    return "Its typeface, IPAGothic, is packed with the page's data, which did not load: "
           "reload the page";
}

const char* fUsualFaceSource() { return "the page's data"; }

}  // namespace sdlplat
