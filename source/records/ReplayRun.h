// A replay driven frame by frame exactly as the main loop drives it, collecting what
// the verifier prints: each stage's figures as its result window shows them, the score.
// It runs on whatever shared services are in place (the game's, or the headless ones).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scenes/CStage.h"

class CSoundManager;

// When a piece of work that runs between frames must give the frame back.
using TDeadline = std::chrono::steady_clock::time_point;
inline constexpr TDeadline kNoDeadline = TDeadline::max();
// The time past which work between frames does not start another part (the rest of the
// frame draws, and the game does nothing else): it keeps a frame well within its 16 ms.
inline constexpr std::chrono::milliseconds kWorkPerFrame{4};
inline TDeadline fDeadlineIn(std::chrono::milliseconds ms) {
    return std::chrono::steady_clock::now() + ms;
}

struct SStageFigures {
    int32_t cleared = 0;
    int32_t missed = 0;
    int32_t longestCombo = 0;
    bool operator==(const SStageFigures&) const = default;
};

// What a whole game did: the figures a library entry claims and re-simulation proves.
struct SGameFigures {
    int32_t seed = 0;
    int64_t frames = 0;  // frames in the key stream (112 bytes each)
    int32_t score = 0;
    std::vector<SStageFigures> stages;
    bool gameOver = false;
};

class CReplayRun {
public:
    // Builds a replay stage of the input and runs its first update, as the title menu
    // does in the frame that chooses the replay. The stage sets gKeyManager and gRandom;
    // it is not made the current scene. Throws CError for unreadable files.
    explicit CReplayRun(const SReplayInput& input);
    CReplayRun(const std::string& keyFile, const std::string& seedFile);
    // Follows a replay stage that has just been built and updated once.
    explicit CReplayRun(std::shared_ptr<CStage> stage);

    // One frame: the stage's input, then the update of the current scene (which is the
    // stage unless its input left it, when the run stops following it).
    void fStep();

    const std::shared_ptr<CStage>& fStage() const { return stage; }
    int64_t fFrame() const { return frame; }
    // The frame in which the current stage began (0 for the first).
    int64_t fStageStartFrame() const { return stageStart; }
    const std::vector<SStageFigures>& fFigures() const { return figures; }

private:
    std::shared_ptr<CStage> stage;
    int64_t frame = 0;
    int64_t stageStart = 0;
    std::vector<SStageFigures> figures;
};

// The stage's state that play can reach, folded into one number: equal after a seek and
// after straight play to the same frame, different when anything drifted.
uint64_t fStageHash(const CStage& stage);

// A sound manager that plays nothing: re-simulation and fast playback are silent. Made
// once, on first use, after gSoundManager (it loads the same sounds).
const std::shared_ptr<CSoundManager>& fSilentSound();

// Re-simulates a whole recording to game over (or the end of its keys and 10 frames
// more), a part at a time: on shared services of its own (its stage, key player,
// generator, the silent sound), put in place only while a part runs, so that between
// parts gCurrentScene, gKeyManager, gRandom and gSoundManager are the game's as they
// were. Windows built meanwhile are not composed (none is drawn).
class CSimulation {
public:
    // Builds the replay stage (CReplayRun). Throws CError for unreadable files.
    explicit CSimulation(const SReplayInput& input);
    ~CSimulation();
    CSimulation(const CSimulation&) = delete;
    CSimulation& operator=(const CSimulation&) = delete;

    // Runs frames until the game is over (or the keys are used up) or the deadline has
    // passed; true once it is done. The result is the same however it is divided.
    bool fRun(TDeadline deadline);
    bool fDone() const { return done; }
    // The figures, once done.
    const SGameFigures& fResult() const { return result; }

private:
    struct SServices;
    class CBorrow;
    std::unique_ptr<SServices> own;
    std::unique_ptr<CReplayRun> run;
    SGameFigures result;
    int64_t limit = 0;
    bool done = false;
};

// A CSimulation run to its end at once.
SGameFigures fSimulate(const SReplayInput& input);
// How many re-simulations this process has begun (tests: what was proven again).
uint64_t fSimulationCount();
SGameFigures fSimulate(const std::string& keyFile, const std::string& seedFile);
// True while fSimulate runs: the games it plays are no one's to keep or show.
bool fIsResimulating();
