// The web build's font against the full face it was cut from: every text of the game's
// sources, at every size the game opens the font at (and the edge font's outline), must
// come out pixel for pixel the same through SDL_ttf, so the cut lost no glyph, metric or
// hint that the game's text uses.
//
//   web_font_subset FULL_FONT SUBSET_FONT SOURCE_DIR
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/SourceLiterals.h"

namespace {

const char* gFull = nullptr;
const char* gSubset = nullptr;
const char* gSource = nullptr;

// The game's fonts: small, HUD and menu, result, the large one with its 1 px edge.
struct SSize {
    int size;
    int outline;
};
constexpr SSize kSizes[] = {{16, 0}, {24, 0}, {48, 0}, {64, 0}, {64, 1}};

bool fSamePixels(SDL_Surface* a, SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
    for (int y = 0; y < a->h; ++y) {
        const auto* ra = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
        const auto* rb = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
        if (std::memcmp(ra, rb, static_cast<size_t>(a->w) * a->format->BytesPerPixel) != 0)
            return false;
    }
    return true;
}

TEST(WebFontSubset, DrawsEveryGameTextAsTheFullFace) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    const auto texts = test_support::fSourceLiterals(gSource, "CodePage932Table.cpp");
    ASSERT_TRUE(texts.count("【ステージクリア】") && texts.count("[ Stage Clear ]"));
    int compared = 0;
    for (const SSize& s : kSizes) {
        TTF_Font* full = TTF_OpenFont(gFull, s.size);
        TTF_Font* subset = TTF_OpenFont(gSubset, s.size);
        ASSERT_NE(full, nullptr) << TTF_GetError();
        ASSERT_NE(subset, nullptr) << TTF_GetError();
        TTF_SetFontOutline(full, s.outline);
        TTF_SetFontOutline(subset, s.outline);
        EXPECT_EQ(TTF_FontHeight(full), TTF_FontHeight(subset));
        EXPECT_EQ(TTF_FontAscent(full), TTF_FontAscent(subset));
        for (const std::string& text : texts) {
            if (text.empty() || text.find('\n') != std::string::npos) continue;
            SDL_Surface* a = TTF_RenderUTF8_Blended(full, text.c_str(), {255, 255, 255, 255});
            SDL_Surface* b = TTF_RenderUTF8_Blended(subset, text.c_str(), {255, 255, 255, 255});
            ASSERT_TRUE(a != nullptr && b != nullptr) << text << ": " << TTF_GetError();
            EXPECT_TRUE(fSamePixels(a, b))
                << "\"" << text << "\" at " << s.size << " px, outline " << s.outline << ": "
                << a->w << "x" << a->h << " / " << b->w << "x" << b->h;
            SDL_FreeSurface(a);
            SDL_FreeSurface(b);
            ++compared;
        }
        TTF_CloseFont(full);
        TTF_CloseFont(subset);
    }
    EXPECT_GT(compared, 100);
    TTF_Quit();
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: web_font_subset FULL_FONT SUBSET_FONT SOURCE_DIR\n");
        return 2;
    }
    gFull = argv[1];
    gSubset = argv[2];
    gSource = argv[3];
    return RUN_ALL_TESTS();
}
