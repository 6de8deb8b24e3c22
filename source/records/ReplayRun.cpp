#include "records/ReplayRun.h"

#include <filesystem>
#include <system_error>

#include "GameMain.h"
#include "objects/CMedrover.h"
#include "scenes/CStage.h"
#include "scenes/CSubSceneStageClear.h"
#include "util/CKeyManager.h"
#include "util/CSoundManager.h"
#include "util/Define.h"
#include "util/ReplayData.h"

namespace {

class CSilentSoundManager : public CSoundManager {
public:
    void fPlay(const std::string& /*name*/, bool /*loop*/) override {}
    void fPlaySe(ESoundEffect /*effect*/, bool /*loop*/) override {}
    void fPlayBgm(EBgm /*bgm*/) override {}
    void fStopAll() override {}
    void fStopAllBgm() override {}
    void fStopAllSe() override {}
};

// FNV-1a over the bytes of each value.
class CHash {
public:
    template <class T>
    void fAdd(const T& value) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (size_t i = 0; i < sizeof(T); ++i) {
            hash ^= bytes[i];
            hash *= 1099511628211ull;
        }
    }
    uint64_t fGet() const { return hash; }

private:
    uint64_t hash = 14695981039346656037ull;
};

}  // namespace

CReplayRun::CReplayRun(const SReplayInput& input) : stage(std::make_shared<CStage>(input)) {
    stage->fUpdate();
}

CReplayRun::CReplayRun(const std::string& keyFile, const std::string& seedFile)
    : CReplayRun(SReplayInput{keyFile, seedFile, nullptr, 0}) {}

CReplayRun::CReplayRun(std::shared_ptr<CStage> s) : stage(std::move(s)) {}

void CReplayRun::fStep() {
    // The run holds the stage, so its input cannot release it. The scene current before
    // is told apart by address, which no successor can take while the old one is held:
    // the stage is, any other scene is held here for the call.
    CStage& s = *stage;
    const int32_t stageBefore = s.fGetStageIndex();
    const CScene* const sceneBefore = gCurrentScene.get();
    std::shared_ptr<CScene> heldBefore;
    if (sceneBefore != stage.get()) heldBefore = gCurrentScene;
    s.fProcessInput();
    ++frame;
    if (gCurrentScene.get() != sceneBefore && gCurrentScene != nullptr) {
        // Left (to the title, at game over): the loop updates the new scene this frame.
        const std::shared_ptr<CScene> next = gCurrentScene;
        next->fUpdate();
        return;
    }
    const bool windowBefore = s.fGetSubScene() != nullptr;
    // The result window takes the numbers as they stand before this update.
    const SStageFigures before{s.fGetKillCount(), s.fGetMissCount(), s.fGetMaxCombo()};
    s.fUpdate();
    if (!windowBefore && s.fGetSubScene() != nullptr) figures.push_back(before);
    if (s.fGetStageIndex() != stageBefore) stageStart = frame;
}

uint64_t fStageHash(const CStage& stage) {
    CHash h;
    h.fAdd(stage.fGetScore());
    h.fAdd(stage.fGetCombo());
    h.fAdd(stage.fGetRemainingTime());
    h.fAdd(stage.fIsGameOver());
    h.fAdd(stage.fGetStageIndex());
    h.fAdd(stage.fGetKillCount());
    h.fAdd(stage.fGetMissCount());
    h.fAdd(stage.fGetMaxCombo());
    h.fAdd(stage.fGetSpeedType());
    h.fAdd(stage.fGetScrollSpeed());
    const CMedrover& player = stage.fGetPlayer();
    h.fAdd(player.lane);
    h.fAdd(player.color);
    h.fAdd(player.fIsSirenOn());
    h.fAdd(player.position->fGetX());
    h.fAdd(player.position->fGetY());
    for (const auto& tile : stage.fGetBackgrounds()) h.fAdd(tile->position->fGetX());
    for (const auto& car : stage.fGetOtherCars()) {
        h.fAdd(car->position->fGetX());
        h.fAdd(car->position->fGetY());
        h.fAdd(car->lane);
        h.fAdd(car->color);
        h.fAdd(car->score);
        h.fAdd(car->alive);
    }
    for (const auto& effect : stage.fGetEffects()) {
        h.fAdd(effect->fIsAlive());
    }
    h.fAdd(stage.fGetEffects().size());
    if (auto window = std::dynamic_pointer_cast<CSubSceneStageClear>(stage.fGetSubScene()))
        h.fAdd(window->fGetShownFrames());
    else
        h.fAdd(-1);
    if (gRandom != nullptr) h.fAdd(gRandom->fGetDrawCount());
    return h.fGet();
}

namespace {
int resimulating = 0;
}  // namespace

bool fIsResimulating() { return resimulating > 0; }

const std::shared_ptr<CSoundManager>& fSilentSound() {
    static std::shared_ptr<CSoundManager> silent;
    if (silent == nullptr) silent = std::make_shared<CSilentSoundManager>();
    return silent;
}

SGameFigures fSimulate(const std::string& keyFile, const std::string& seedFile) {
    return fSimulate(SReplayInput{keyFile, seedFile, nullptr, 0});
}

SGameFigures fSimulate(const SReplayInput& input) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto keyBytes =
        input.keys != nullptr ? input.keys->size() : fs::file_size(input.keyFile, ec);
    if (ec) throw CError("Cannot open or create file '" + input.keyFile + "'");

    // The run borrows the shared services; every one goes back as it was.
    struct SSaved {
        std::shared_ptr<CScene> scene = gCurrentScene;
        std::shared_ptr<CKeyManagerBase> keys = gKeyManager;
        std::shared_ptr<CRandom> random = gRandom;
        std::shared_ptr<CSoundManager> sound = gSoundManager;
        SSaved() { ++resimulating; }
        SSaved(const SSaved&) = delete;
        SSaved& operator=(const SSaved&) = delete;
        ~SSaved() {
            --resimulating;
            gCurrentScene = scene;
            gKeyManager = keys;
            gRandom = random;
            gSoundManager = sound;
        }
    } saved;
    gSoundManager = fSilentSound();

    SGameFigures result;
    result.frames = static_cast<int64_t>(keyBytes / kKeyFrameBytes);
    CReplayRun run(input);
    gCurrentScene = run.fStage();
    result.seed = gRandom->fGetSeed();
    // The key file ends with the confirmation of the last result window; a few more
    // frames than it holds are enough for any recording that reaches game over.
    const int64_t limit = result.frames + 10;
    while (!run.fStage()->fIsGameOver() && run.fFrame() < limit) run.fStep();
    result.gameOver = run.fStage()->fIsGameOver();
    result.score = run.fStage()->fGetScore();
    result.stages = run.fFigures();
    return result;
}
