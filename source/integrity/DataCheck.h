// The start-up check of the game's data: every image and sound the game names must have
// loaded, or start-up stops naming the file and the reason. The managers' own loads
// refuse broken files (util/CheckedLoad.h); this decides which refusals stop the game.
#pragma once

class CImageManager;
class CSoundManager;

// Throws CError for the first named file that did not load:
// "cannot load image 'dat/image/police.png': <reason>" (or "sound"), or the managers'
// "file not exist:<name>" for one that is not there at all.
void fCheckNamedData(const CImageManager& images, const CSoundManager& sounds);
