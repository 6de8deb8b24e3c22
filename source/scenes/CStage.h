// The play scene: four stages of 1500 frames on one road. Owns the player's vehicle,
// the road tiles, the traffic and its generator, the effects and, at the end of each
// stage, the stage-clear window. A normal game is recorded; a replay plays a recording.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GameMain.h"
#include "objects/CEffect.h"
#include "objects/CEnemyGenerator.h"
#include "objects/CMedrover.h"
#include "objects/CObject.h"
#include "objects/COtherCar.h"
#include "util/CKeyManager.h"
#include "util/Encoding.h"
#include "util/ReplayData.h"

// What a replay plays: a key file and a seed file, or (keys set) a key stream and a seed
// held in memory, which reads no file at all.
struct SReplayInput {
    std::string keyFile;
    std::string seedFile;
    KeyStream keys;
    int32_t seed = 0;
};

// What a finished game hands to whoever observes it.
struct SGameOver {
    int32_t seed = 0;  // of the game's generator
    // A normal game recorded to its end: its whole key stream, the bytes of the key file
    // now in place. Null for a replay, and for a game whose recording failed.
    KeyStream keys;
};

class CStage : public CScene {
public:
    // Speed level of the road; stage i runs at level i.
    enum class ESpeedType : int32_t { FIRST = 0, SECOND = 1, THIRD = 2, FOURTH = 3 };

    static constexpr int32_t kStageCount = 4;
    static constexpr int32_t kStageFrames = 1500;

    // Replay files: the key stream of every frame and the seed of the game's generator.
    static constexpr const char* kKeyFile = kReplayKeyFile;
    static constexpr const char* kSeedFile = kReplaySeedFile;

    // Normal mode: a fresh generator, and the live key manager in gKeyManager records
    // into a temporary file that replaces kKeyFile only when the game is finished.
    // Replay mode: gKeyManager becomes a player of kKeyFile and gRandom is re-created
    // from kSeedFile; a missing file throws "Cannot open or create file '<name>'".
    explicit CStage(bool isReplay);
    // Replay mode from the input instead of kKeyFile and kSeedFile.
    explicit CStage(SReplayInput input);
    // A game that did not finish leaves the last finished game's files untouched and
    // removes its own temporary file.
    ~CStage() override;
    CStage(const CStage&) = delete;
    CStage& operator=(const CStage&) = delete;

    void fUpdate() override;
    void fProcessInput() override;
    void fDraw() override;

    // Ends the current stage (called by the stage-clear window on confirmation). After the
    // fourth, the game is over and a normal game replaces both replay files.
    virtual void fNextStage();

    // Told, for normal games and replays alike, when a stage ends (its result window has
    // just opened: the getters give the figures it shows) and when the game is over
    // (after a normal game's replay files are in place). Either may be left empty. The
    // records keep every game through one; nothing a replay does depends on any.
    struct SObserver {
        std::function<void(const CStage&)> stageEnd;
        std::function<void(const CStage&, const SGameOver&)> gameOver;
    };
    // Observers are told in the order added; the id removes one again.
    static int fAddObserver(SObserver observer);
    static void fRemoveObserver(int id);

    // The key help line's text, asked each drawn frame (the shell's names the player's
    // keys); none gives the game's own line. Drawing only: no rule reads it.
    static void fSetKeyHelpSource(std::function<const std::string&()> source);

    // The numbers of the current stage, as the stage-clear window shows them.
    int32_t fGetKillCount() const { return killCount; }
    int32_t fGetMissCount() const { return missCount; }
    int32_t fGetMaxCombo() const { return maxCombo; }

    // Read-only views for tests and the headless replay tool.
    bool fIsReplay() const { return isReplay; }
    // What a replay plays (empty in a normal game): a fresh stage of it replays the same.
    const SReplayInput& fGetReplayInput() const { return replayInput; }
    int32_t fGetCombo() const { return combo; }
    int32_t fGetRemainingTime() const { return remainingTime; }
    bool fIsGameOver() const { return isGameOver; }
    int32_t fGetScore() const { return score; }
    int32_t fGetStageIndex() const { return stageIndex; }
    ESpeedType fGetSpeedType() const { return speedType; }
    double fGetScrollSpeed() const { return scrollSpeed; }
    const CEnemyGenerator& fGetEnemyGenerator() const { return *enemyGenerator; }
    const CMedrover& fGetPlayer() const { return *player; }
    const std::vector<ObjectPtr>& fGetBackgrounds() const { return backgrounds; }
    const std::vector<OtherCarPtr>& fGetOtherCars() const { return otherCars; }
    const std::vector<EffectPtr>& fGetEffects() const { return effects; }
    // The stage-clear window while it is shown, else null.
    const std::shared_ptr<CScene>& fGetSubScene() const { return subScene; }

protected:
    virtual void fSpeedUp();
    virtual void fApplySpeed();
    virtual void fCheckHits();
    virtual int32_t fScoreRate() const;
    virtual void fDrawHud();

    std::shared_ptr<CScene> subScene;
    bool isReplay;
    int32_t combo = 0;
    int32_t remainingTime = kStageFrames;
    bool isGameOver = false;
    int32_t score = 0;
    int32_t stageIndex = 0;
    int32_t killCount = 0;
    int32_t missCount = 0;
    int32_t maxCombo = 0;
    std::unique_ptr<CEnemyGenerator> enemyGenerator;
    ESpeedType speedType = ESpeedType::FIRST;
    double scrollSpeed = 0.0;
    std::unique_ptr<CMedrover> player;
    std::vector<ObjectPtr> backgrounds;
    std::vector<OtherCarPtr> otherCars;
    std::vector<EffectPtr> effects;

private:
    CStage(SReplayInput input, bool isReplay);

    // Normal mode: ends the recording, then puts the complete key file and a new seed
    // file in place of the last finished game's, each by a rename. Answers the key
    // stream when the recording was complete (null when it was not).
    KeyStream fSaveReplay();
    void fStartReplay(const SReplayInput& input);
    void fStartRecordedGame();
    void fTellGameOver(const SGameOver& game);
    // The live manager is still writing this game's own temporary key file.
    bool fRecordsOwnFile() const;
    // Ends the recording this stage started, if it is still on and still its own.
    void fStopOwnRecording() noexcept;

    std::shared_ptr<CKeyManager> recorder;  // the manager recording this game
    std::shared_ptr<CKeyPlayer> keyPlayer;  // the manager replaying, in replay mode
    SReplayInput replayInput;
    std::string tempKeyFile;
    std::string tempSeedFile;

    // The HUD's texts, converted for the platform only when what they show changes: the
    // HUD is drawn every frame, headless runs included.
    struct SHudText {
        std::array<int64_t, 4> key{};  // what the text was built from
        bool built = false;
        std::vector<char> bytes;
        // make() gives the text; it is called only when now differs from the last key.
        template <class Make>
        const std::vector<char>& fFor(const std::array<int64_t, 4>& now, Make make) {
            // Word by word: a call to compare 32 bytes costs more than the words.
            const bool same =
                key[0] == now[0] && key[1] == now[1] && key[2] == now[2] && key[3] == now[3];
            if (!built || !same) {
                bytes = fToMultiByteZ(make());
                key = now;
                built = true;
            }
            return bytes;
        }
    };
    SHudText hudStatus;
    SHudText hudCombo;
    std::string keyHelpShown;  // the text hudKeyHelp was last built from
    SHudText hudKeyHelp;
    SHudText hudGameOver;

    static std::vector<std::pair<int, SObserver>> observers;
    static std::function<const std::string&()> keyHelpSource;
};

// The stage that is the current scene, or null when another scene is.
std::shared_ptr<CStage> fCurrentStage();
