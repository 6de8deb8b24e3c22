// Code points of UTF-8 text: the game's own texts and what the code page converter gives,
// both valid UTF-8 (a cut-short last character ends the walk).
#pragma once

#include <cstdint>
#include <string>

namespace sdlplat {

template <class F>
void forEachCodePoint(const std::string& s, F f) {
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        uint32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        for (int k = 1; k < n && i + k < s.size(); ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        f(cp);
        i += static_cast<size_t>(n);
    }
}

}  // namespace sdlplat
