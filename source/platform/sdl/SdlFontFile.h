// The font files as FreeType reads them: through one cache of the file's 4 KiB blocks
// last read, shared by every font of every file. Opening a face reads its tables; a
// string drawn afresh later loads its glyphs again (SDL_ttf keeps few of them), and
// those reads come from the cache instead of the file.
#pragma once

#include <SDL.h>

#include <string>

namespace sdlplat {

// A stream over the file for TTF_OpenFontIndexRW (which closes it); null when the file
// cannot be opened.
SDL_RWops* fOpenFontFile(const std::string& path);
// How many times the files were read (not the cache) since start.
int fFontFileReads();
// Drops the cache and closes the files; every stream must have been closed first.
void fCloseFontFiles();

}  // namespace sdlplat
