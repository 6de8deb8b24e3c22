// A replay driven frame by frame exactly as the main loop drives it, collecting what
// the verifier prints: each stage's figures as its result window shows them, the score.
// It runs on whatever shared services are in place (the game's, or the headless ones).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scenes/CStage.h"

class CSoundManager;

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
// more) on the services in place, leaving gCurrentScene, gKeyManager, gRandom and
// gSoundManager as they were. Throws CError for unreadable files.
SGameFigures fSimulate(const SReplayInput& input);
SGameFigures fSimulate(const std::string& keyFile, const std::string& seedFile);
// True while fSimulate runs: the games it plays are no one's to keep or show.
bool fIsResimulating();
