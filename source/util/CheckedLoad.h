// Loading one data file from one read of it: a missing, unreadable or empty file, one that
// is not a regular file (a FIFO, a device, a link to one: never waited on) or larger than
// its kind may be, or a picture over 4096 pixels a side, is refused without decoding; the
// platform decodes the bytes read and opens nothing itself. Each
// manager keeps why its loads were refused; a refusal of a file the game does not name
// is warned about at once, one the game names is kept for the start-up check to report.
#pragma once

#include <map>
#include <string>

inline constexpr long long kMaxImageSide = 4096;

enum class EDataKind { Image, Mask, Sound };

// Why the last load of a name failed: the file's path and the reason.
struct SLoadRefusal {
    std::string path;
    std::string reason;
};
// One manager's refusals by name (its map is keyed by name too, so a later file of the
// same name replaces an earlier one in both).
using TLoadRefusals = std::map<std::string, SLoadRefusal>;

// Loads as LoadGraph, LoadMask and LoadSoundMem do, from the bytes read; answers the
// handle or -1, with the reason in refusals.
int fLoadImageFile(const std::string& path, const std::string& name, TLoadRefusals& refusals);
int fLoadMaskFile(const std::string& path, const std::string& name, TLoadRefusals& refusals);
int fLoadSoundFile(const std::string& path, const std::string& name, int buffers, int unionHandle,
                   TLoadRefusals& refusals);

// The start-up error for a name that did not load: "cannot load image '<path>': <reason>".
std::string fRefusalText(EDataKind kind, const TLoadRefusals& refusals, const std::string& name);

// Hands the named images under folder to the platform to decode ahead
// (PlatformPrefetchImages), each read on the worker as a load reads it; one refused
// there is left to its load, which refuses it as always.
void fPrefetchNamedImages(const std::string& folder);
