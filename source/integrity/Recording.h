// A normal game's recording degrades instead of ending the game: a missing replay
// folder is made; a folder or file that cannot be written, or a write that fails later,
// leaves the game to play on unrecorded with a notice; the last finished game's files
// are never touched by a game that was not recorded to its end.
#pragma once

#include <functional>
#include <string>

class CKeyManager;

// The notice headlines (Japanese; shown through the language table).
inline constexpr const char* kNotRecorded = "このゲームは記録されません";
inline constexpr const char* kReplayNotSaved = "リプレイを保存できませんでした";

// Starts recording into fileName (a new file). False, with the notice, when its folder
// or the file cannot be made; the game then plays on unrecorded. A later write failure
// gives the same notice, ends the recording and removes the partial file.
bool fStartGameRecording(CKeyManager& recorder, const std::string& fileName);

// Why fileName cannot be created for writing (the system's reason), "" when it can; it is
// left empty when made.
std::string fCannotCreate(const std::string& fileName);

// Runs the game-over save (seed file, renames); a CError from it gives the notice
// instead of ending the program.
void fSaveOrNotice(const std::function<void()>& save);
