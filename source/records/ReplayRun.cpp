#include "records/ReplayRun.h"

#include <filesystem>
#include <system_error>

#include "GameMain.h"
#include "gui/Window.h"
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
uint64_t simulations = 0;
}  // namespace

uint64_t fSimulationCount() { return simulations; }

bool fIsResimulating() { return resimulating > 0; }

const std::shared_ptr<CSoundManager>& fSilentSound() {
    static std::shared_ptr<CSoundManager> silent;
    if (silent == nullptr) silent = std::make_shared<CSilentSoundManager>();
    return silent;
}

SGameFigures fSimulate(const std::string& keyFile, const std::string& seedFile) {
    return fSimulate(SReplayInput{keyFile, seedFile, nullptr, 0});
}

struct CSimulation::SServices {
    std::shared_ptr<CScene> scene;
    std::shared_ptr<CKeyManagerBase> keys;
    std::shared_ptr<CRandom> random;
    std::shared_ptr<CSoundManager> sound;
};

// The simulation's services in place for the borrow's life; then the game's again, and
// the simulation's kept as they have become.
class CSimulation::CBorrow {
public:
    explicit CBorrow(SServices& own)
        : own(own), game{gCurrentScene, gKeyManager, gRandom, gSoundManager} {
        ++resimulating;
        skipped = fSetWindowImagesSkipped(true);
        gCurrentScene = own.scene;
        gKeyManager = own.keys;
        gRandom = own.random;
        gSoundManager = own.sound;
    }
    ~CBorrow() {
        own = SServices{gCurrentScene, gKeyManager, gRandom, gSoundManager};
        gCurrentScene = game.scene;
        gKeyManager = game.keys;
        gRandom = game.random;
        gSoundManager = game.sound;
        fSetWindowImagesSkipped(skipped);
        --resimulating;
    }
    CBorrow(const CBorrow&) = delete;
    CBorrow& operator=(const CBorrow&) = delete;

private:
    SServices& own;
    SServices game;
    bool skipped = false;
};

CSimulation::CSimulation(const SReplayInput& input)
    : own(std::make_unique<SServices>(
          SServices{gCurrentScene, gKeyManager, gRandom, fSilentSound()})) {
    namespace fs = std::filesystem;
    const CBorrow borrow(*own);
    ++simulations;
    run = std::make_unique<CReplayRun>(input);
    std::error_code ec;
    const auto keyBytes =
        input.keys != nullptr ? input.keys->size() : fs::file_size(input.keyFile, ec);
    if (ec) throw CError("Cannot open or create file '" + input.keyFile + "'");
    gCurrentScene = run->fStage();
    result.seed = gRandom->fGetSeed();
    result.frames = static_cast<int64_t>(keyBytes / kKeyFrameBytes);
    // The key file ends with the confirmation of the last result window; a few more
    // frames than it holds are enough for any recording that reaches game over.
    limit = result.frames + 10;
}

CSimulation::~CSimulation() = default;

bool CSimulation::fRun(TDeadline deadline) {
    if (done) return true;
    {
        const CBorrow borrow(*own);
        const CStage& stage = *run->fStage();
        // The clock is read every few frames: a frame is a microsecond or less.
        for (int n = 1; !stage.fIsGameOver() && run->fFrame() < limit; ++n) {
            if (n % 16 == 0 && std::chrono::steady_clock::now() >= deadline) return false;
            run->fStep();
        }
        result.gameOver = stage.fIsGameOver();
        result.score = stage.fGetScore();
        result.stages = run->fFigures();
        done = true;
    }
    // The stage and its key stream are of no more use.
    run.reset();
    own = std::make_unique<SServices>();
    return true;
}

SGameFigures fSimulate(const SReplayInput& input) {
    CSimulation simulation(input);
    simulation.fRun(kNoDeadline);
    return simulation.fResult();
}
