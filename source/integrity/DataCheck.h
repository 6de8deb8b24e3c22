// Start-up checks of the game's data: every image and sound the game names must have
// loaded, or start-up stops naming the file and the reason; a broken file the game
// does not name is skipped with a warning; no image over 4096 pixels a side is decoded.
#pragma once

#include <string>
#include <vector>

#include "integrity/NamedFiles.h"

class CImageManager;
class CSoundManager;

inline constexpr long long kMaxImageSide = 4096;

// Loads one file as the managers' loaders do (LoadGraph, LoadMask, LoadSoundMem), after
// looking at the file itself: missing, unreadable, empty or (images) over-size files are
// refused without decoding. A refusal of a file the game does not name is warned about
// at once; one the game names is kept for fCheckNamedData. Answers the handle or -1.
int fLoadImageFile(const std::string& path, const std::string& name);
int fLoadMaskFile(const std::string& path, const std::string& name);
int fLoadSoundFile(const std::string& path, const std::string& name, int buffers, int unionHandle);

// Hands the named images under folder to the platform to decode ahead
// (PlatformPrefetchImages); one that fails fLoadImageFile's look at the file (asked on
// the worker, before decoding) is left to its load, which refuses it as always.
void fPrefetchNamedImages(const std::string& folder);

// Throws CError for the first named file that did not load:
// "cannot load image 'dat/image/police.png': <reason>" (or "sound"), or the managers'
// "file not exist:<name>" for one that is not there at all.
void fCheckNamedData(const CImageManager& images, const CSoundManager& sounds);
