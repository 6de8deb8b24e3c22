// An entry's metadata (the text of NAME.json, also inside a replay file): what the game
// claims, read exactly.
#pragma once

#include <string_view>

#include "records/Library.h"

// Fills entry's date, version and claimed figures (gameOver set: only finished games are
// kept) from the metadata's text. Throws (CError, or the JSON reader's error) naming
// what is missing or wrong; entry is then partly filled.
void fReadEntryMeta(std::string_view text, SLibraryEntry& entry);
