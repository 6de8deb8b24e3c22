// The text part: the game's face through fontconfig, fonts, widths, and drawing strings
// from a cache of rendered ones.
#pragma once

namespace sdlplat {

// Finds the game's face; false (told on stderr) when no installed font can draw the
// game's texts, or text rendering cannot start.
bool fInitText();
void fEndText();
// Opens the fonts made but not opened yet (CreateFontToHandle opens only the first of
// a face at once); the first frame's wait calls it.
void fOpenWaitingFonts();
// A flip: strings not drawn for a while leave the cache of rendered ones.
void fEndTextFrame();
// DrawStringToHandle, made now.
int fDrawStringNow(int x, int y, const char* text, unsigned int color, int font,
                   unsigned int edgeColor, int vertical);

}  // namespace sdlplat
