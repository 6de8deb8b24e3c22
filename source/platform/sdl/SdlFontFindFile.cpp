// The game's face where there is no fontconfig (Windows): IPAGothic shipped in fonts/
// beside the game, else a Japanese face of the system's own (MS Gothic, whose widths the
// layout's match, then the newer ones) that has every character of the game's texts.
#include <SDL_ttf.h>

#include <cstdint>
#include <string>

#include "os/Environment.h"
#include "os/File.h"
#include "platform/sdl/SdlFontFind.h"

namespace sdlplat {

namespace {

constexpr const char* kShippedFace = "fonts/ipag.ttf";

struct SSystemFace {
    const char* file;  // in the system's font folder
    int index;
    const char* family;
};
constexpr SSystemFace kSystemFaces[] = {
    {"msgothic.ttc", 0, "MS Gothic"},
    {"YuGothR.ttc", 0, "Yu Gothic"},
    {"meiryo.ttc", 0, "Meiryo"},
};

// Whether the face can draw every character of the texts.
bool coversTexts(const std::string& path, int index, const char* const* texts, int count) {
    if (!os::fCanRead(path) || TTF_Init() != 0) return false;
    bool all = false;
    if (TTF_Font* font = TTF_OpenFontIndex(path.c_str(), 16, index)) {
        all = true;
        for (int i = 0; i < count && all; ++i) {
            const std::string text = texts[i];
            for (size_t at = 0; at < text.size() && all;) {
                const auto b = static_cast<unsigned char>(text[at]);
                const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
                uint32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
                for (int k = 1; k < n && at + k < text.size(); ++k)
                    cp = (cp << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
                all = cp == ' ' || TTF_GlyphIsProvided32(font, cp) != 0;
                at += static_cast<size_t>(n);
            }
        }
        TTF_CloseFont(font);
    }
    TTF_Quit();
    return all;
}

std::string shippedFace() { return os::fProgramFolder() + "/" + kShippedFace; }

}  // namespace

bool fFindGameFont(const char* const* texts, int count, FontFile& out, bool& fromCache) {
    fromCache = false;
    const std::string shipped = shippedFace();
    if (coversTexts(shipped, 0, texts, count)) {
        out = FontFile{shipped, 0, kDefaultFamily, true};
        return true;
    }
    const std::string windows = os::fGetEnv("SystemRoot").value_or("C:/Windows");
    for (const SSystemFace& face : kSystemFaces) {
        const std::string path = windows + "/Fonts/" + face.file;
        if (coversTexts(path, face.index, texts, count)) {
            out = FontFile{path, face.index, face.family, false};
            return true;
        }
    }
    return false;
}

bool fFindFamilyFont(const char* family, FontFile& out) {
    if (SDL_strcmp(family, kDefaultFamily) != 0) return false;
    out = FontFile{shippedFace(), 0, kDefaultFamily, true};
    return os::fCanRead(out.path);
}

void fEndFontFinding() {}

const char* fFontInstallAdvice() {
    return "the game's own fonts\\ipag.ttf is missing beside morvane.exe: unpack the whole "
           "archive again";
}

const char* fFontInstallHelp() {
    return "Its typeface, IPAGothic, ships as fonts\\ipag.ttf beside morvane.exe, which is "
           "missing: unpack the whole archive again";
}

const char* fUsualFaceSource() { return "fonts\\ipag.ttf beside morvane.exe"; }

}  // namespace sdlplat
