// The replay controls around a replay: speed, pause, single steps, seeking; the game-over
// summary with the game's rank among the personal bests; replays started from outside
// (the command line, a replay file dropped on the window).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameMain.h"

// Scan codes of the replay keys (the classic PC set CheckHitKey reads). A replay reads
// only Escape and F1 live, so none of these can change what it plays.
namespace replay_keys {
inline constexpr int kFast = 0x21;        // F, held: 4x
inline constexpr int kFaster = 0x22;      // G, held: 8x
inline constexpr int kPause = 0x39;       // Space: pause / go on
inline constexpr int kStep = 0x31;        // N: one frame on, while paused
inline constexpr int kBack = 0x30;        // B: back 5 s
inline constexpr int kStageStart = 0x13;  // R: back to the start of the stage
}  // namespace replay_keys

// The records' layers for the main loop: the replay controls and the game-over summary.
// Also sets the records' hooks: every finished normal game is kept in the library, and
// the title menu offers the records screen while the library holds an entry.
std::vector<std::shared_ptr<CSceneDriver>> fMakeReplayDrivers();
// Takes both hooks away again (tests that make the drivers once each).
void fRemoveReplayHooks();

// Makes the game open straight into the replay of a library entry (morvane --replay
// ENTRY: its .json file, or its name in dat/replay/library/) or of a replay file instead
// of the title menu. False, with a message on stderr, when it cannot.
bool fRequestStartupReplay(const std::string& entry);
// The same for a replay file opened from the desktop (morvane FILE): one that cannot be
// played gives a notice over the title instead.
void fRequestStartupReplayFile(const std::string& path);

// The replay controls alone, for tests: the frame the replay is at (frames of input since
// its stage was built), and a seek to a frame by re-simulation.
class CReplayControls : public CSceneDriver {
public:
    int fSteps() override;
    void fDrawOver() override;

    int64_t fFrame() const;
    bool fIsPaused() const { return paused; }
    // Replaces the current replay by a fresh one run silently, without drawing, to the
    // frame. False when no replay is current.
    bool fSeek(int64_t frame);

private:
    bool fEdge(int scanCode);
    void fSetSound(bool audible);

    std::shared_ptr<class CReplayRun> run;
    int speed = 1;
    bool paused = false;
    bool silent = false;
    std::shared_ptr<class CSoundManager> audibleSound;
    bool latch[256] = {};
};
