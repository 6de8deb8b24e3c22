// A kept game handed to the player to share: a replay file (records/ReplayFile.h) where
// their file manager shows it, named after the game's date and score.
#pragma once

#include <string>

#include "records/Library.h"

// "morvane-YYYYMMDD-HHMMSS-SCORE.morvane" from the entry's date and score ("minus1200"
// for a score below zero).
std::string fExportName(const SLibraryEntry& entry);

// Writes the entry as a replay file into folder (the player's documents folder when
// none is given), beside any file already there: "-2", "-3" ... before the ending. A
// notice names the file written, or tells why none was. Answers the path, "" for none.
std::string fExportForPlayer(const SLibraryEntry& entry, const std::string& folder = "");
