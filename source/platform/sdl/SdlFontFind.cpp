// The game's face through fontconfig: the default family when it has every character of
// the game's texts, else fontconfig's best other font that has; the last answer kept
// (SdlFontCache.h), since reading fontconfig's configuration takes some 8-10 ms.
#include "platform/sdl/SdlFontFind.h"

#include <SDL.h>
#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <string>

#include "os/File.h"
#include "platform/sdl/SdlFontCache.h"
#include "platform/sdl/SdlUtf8.h"

namespace sdlplat {

namespace {

constexpr const char* kFontPackage = "fonts-ipafont-gothic";

FcCharSet* gameCharSet(const char* const* texts, int count) {
    FcCharSet* chars = FcCharSetCreate();
    for (int i = 0; i < count; ++i) {
        const char* t = texts[i];
        forEachCodePoint(t, [&](uint32_t cp) { FcCharSetAddChar(chars, cp); });
    }
    return chars;
}

// A font file that can draw every character of the game's texts.
bool usable(FcPattern* font, const FcCharSet* needed, FontFile& out) {
    FcCharSet* chars = nullptr;
    FcChar8* file = nullptr;
    FcBool scalable = FcFalse;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch ||
        !FcCharSetIsSubset(needed, chars) ||
        FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
        (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) ||
        !os::fCanRead(reinterpret_cast<const char*>(file))) {
        return false;
    }
    out.path = reinterpret_cast<const char*>(file);
    int index = 0;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    out.index = index;
    FcChar8* name = nullptr;
    out.family = FcPatternGetString(font, FC_FAMILY, 0, &name) == FcResultMatch
                     ? reinterpret_cast<const char*>(name)
                     : "";
    out.isDefault = false;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (SDL_strcmp(reinterpret_cast<const char*>(name), kDefaultFamily) == 0) {
            out.isDefault = true;
        }
    }
    return true;
}

FcPattern* familyPattern(const char* family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

// The face for the game's texts: the default family when it is there and complete,
// else fontconfig's best other font that has every character of them.
bool findGameFont(const char* const* texts, int count, FontFile& out) {
    if (!FcInit()) return false;
    FcCharSet* needed = gameCharSet(texts, count);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kDefaultFamily));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddCharSet(pattern, FC_CHARSET, needed);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    bool found = false;
    // The one best match first: sorting every installed font costs more.
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        found = usable(match, needed, out);
        FcPatternDestroy(match);
    }
    if (!found) {
        if (FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result)) {
            for (int i = 0; i < fonts->nfont && !found; ++i) {
                found = usable(fonts->fonts[i], needed, out);
            }
            FcFontSetDestroy(fonts);
        }
    }
    FcPatternDestroy(pattern);
    FcCharSetDestroy(needed);
    return found;
}

}  // namespace

// The file fontconfig picks for a family the game names.
bool fFindFamilyFont(const char* family, FontFile& out) {
    if (!FcInit()) return false;
    FcPattern* pattern = familyPattern(family);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    bool ok = false;
    FcChar8* file = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        out.path = reinterpret_cast<const char*>(file);
        int index = 0;
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        out.index = index;
        ok = true;
    }
    if (match != nullptr) FcPatternDestroy(match);
    return ok;
}

bool fFindGameFont(const char* const* texts, int count, FontFile& out, bool& fromCache) {
    fromCache = false;
    const std::string cacheFile = fFontCacheFile();
    const uint64_t key = fFontCacheKey(kDefaultFamily, texts, count);
    FontChoice cached;
    if (fReadFontCache(cacheFile, key, cached)) {
        out = FontFile{cached.path, cached.index, cached.family, true};
        fromCache = true;
        return true;
    }
    const bool found = findGameFont(texts, count, out);
    // Only the usual face is kept: a stand-in is looked for again next time, in case
    // the usual one has been installed since.
    if (found && out.isDefault)
        fWriteFontCache(cacheFile, key, FontChoice{out.path, out.index, out.family});
    return found;
}

void fEndFontFinding() {
    // Fontconfig keeps its configuration until told otherwise; it starts afresh on next use.
    FcFini();
}

const char* fFontInstallAdvice() {
    return "install the package fonts-ipafont-gothic (apt install fonts-ipafont-gothic)";
}

const char* fFontInstallHelp() {
    return "Its typeface, IPAGothic, is in the package fonts-ipafont-gothic: install it (sudo "
           "apt install fonts-ipafont-gothic)";
}

const char* fUsualFaceSource() { return kFontPackage; }

}  // namespace sdlplat
