// The game's face as found last time, so that start-up need not ask fontconfig: its
// configuration takes some 8-10 ms to read, every start, for the same answer.
#pragma once

#include <cstdint>
#include <string>

namespace sdlplat {

struct FontChoice {
    std::string path;
    int index = 0;
    std::string family;
};

// $XDG_CACHE_HOME/morvane/font (only when absolute), else ~/.cache/morvane/font; "" when
// neither is known.
std::string fFontCacheFile();

// What the answer depends on besides the font file itself: the texts it must cover, the
// family asked for, fontconfig's version, the variables that choose its configuration
// and the configuration files' times. Another key, another answer.
uint64_t fFontCacheKey(const char* family, const char* const* texts, int textCount);

// The cached choice when the file holds this key and the font file still has the size
// and modification time it had when it was chosen and can be read.
bool fReadFontCache(const std::string& file, uint64_t key, FontChoice& out);
// Replaces the cache file whole (written aside, then renamed); quietly nothing when the
// folder cannot be made or written.
void fWriteFontCache(const std::string& file, uint64_t key, const FontChoice& choice);

}  // namespace sdlplat
