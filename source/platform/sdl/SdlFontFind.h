// Where the game's face comes from: fontconfig on systems that have it (SdlFontFind.cpp,
// its last answer kept by SdlFontCache.h), else font files by path: the face shipped
// beside the game, then the system's own Japanese face (SdlFontFindFile.cpp).
#pragma once

#include <string>

namespace sdlplat {

// The layout's widths assume this face: full-width glyphs N px and half-width N/2 at N px.
inline constexpr const char* kDefaultFamily = "IPAGothic";

struct FontFile {
    std::string path;
    int index = 0;
    std::string family;
    bool isDefault = false;  // one of its family names is the default family
};

// The face for the game's texts (texts: every one the game draws, each character of which
// it must have): the default family when it is there and complete, else the best other
// one that is. fromCache tells that the last answer was taken without asking again.
bool fFindGameFont(const char* const* texts, int count, FontFile& out, bool& fromCache);
// The file for a family the game names.
bool fFindFamilyFont(const char* family, FontFile& out);
// Frees what the search keeps; the next search starts afresh.
void fEndFontFinding();

// What the player is told: how to get a face at all (a line for standard error, and the
// error box's sentence, which "and start the game again." ends), and where the usual one
// comes from.
const char* fFontInstallAdvice();
const char* fFontInstallHelp();
const char* fUsualFaceSource();

}  // namespace sdlplat
