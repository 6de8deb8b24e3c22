#include "scenes/CStage.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "integrity/Recording.h"
#include "lang/Text.h"
#include "os/File.h"
#include "os/Process.h"
#include "platform/Platform.h"
#include "scenes/CStartMenu.h"
#include "scenes/CSubSceneStageClear.h"
#include "serialization/serializer.h"
#include "util/CImageManager.h"
#include "util/CKeyManager.h"
#include "util/CSoundManager.h"
#include "util/Define.h"
#include "util/Encoding.h"

namespace fs = std::filesystem;

std::vector<std::pair<int, CStage::SObserver>> CStage::observers;
std::function<const std::string&()> CStage::keyHelpSource;

void CStage::fSetKeyHelpSource(std::function<const std::string&()> source) {
    keyHelpSource = std::move(source);
}

namespace {

// Per speed level: road pixels per frame and the multiplier of a cleared car's points.
constexpr std::array<double, CStage::kStageCount> kScrollSpeeds = {-5.0, -8.0, -10.0, -12.0};
constexpr std::array<int32_t, CStage::kStageCount> kScoreRates = {1, 2, 3, 4};
// No new car comes in the last 5, 4, 3 and 2 seconds of the four stages.
constexpr std::array<int32_t, CStage::kStageCount> kTrafficCutOffs = {300, 240, 180, 120};

constexpr double kTileWidth = 256.0;
constexpr double kScreenWidth = 640.0;
constexpr double kReach = 100.0;  // a car this close to the vehicle, in its lane, is met
constexpr int32_t kCrashPenalty = 1000;

constexpr int32_t kDefeatLife = 100;
constexpr double kDefeatClimb = -10.0;
constexpr double kDefeatAngle = 10.0;
constexpr int32_t kExplosionFrames = 16;
constexpr int32_t kExplosionInterval = 2;
constexpr int32_t kExplosionSize = 128;
constexpr int32_t kExplosionLife = 32;
constexpr int32_t kExplosionFade = -8;

const CImageRef kRoadImage("bg.png");
// "Explosion01.png" to "Explosion16.png", in the order the animation shows them.
const std::array<CImageRef, kExplosionFrames> kExplosionImages = {
    CImageRef("Explosion01.png"), CImageRef("Explosion02.png"), CImageRef("Explosion03.png"),
    CImageRef("Explosion04.png"), CImageRef("Explosion05.png"), CImageRef("Explosion06.png"),
    CImageRef("Explosion07.png"), CImageRef("Explosion08.png"), CImageRef("Explosion09.png"),
    CImageRef("Explosion10.png"), CImageRef("Explosion11.png"), CImageRef("Explosion12.png"),
    CImageRef("Explosion13.png"), CImageRef("Explosion14.png"), CImageRef("Explosion15.png"),
    CImageRef("Explosion16.png")};

// Unique per stage, so that no two games (nor two processes) share a temporary file.
std::string fTempName(const char* file) {
    static std::atomic<int> serial{0};
    return std::string(file) + "." + std::to_string(os::fProcessId()) + "-" +
           std::to_string(serial++) + ".tmp";
}

void fRemoveFile(const std::string& name) {
    const int error = os::fRemoveFile(name);
    if (error != 0 && error != ENOENT)
        throw CError("Cannot delete file '" + name +
                     "': " + std::generic_category().message(error));
}

// rename() replaces the target in one step: readers see the old file or the new one.
void fReplaceFile(const std::string& from, const std::string& to) {
    if (const int error = os::fReplaceFile(from, to); error != 0) {
        throw CError("Cannot replace file '" + to + "' with '" + from +
                     "': " + std::generic_category().message(error));
    }
}

size_t fLevelIndex(int32_t level) {
    MORVANE_ASSERT(level >= 0 && level < CStage::kStageCount);
    return static_cast<size_t>(level);
}

void fDrawText(int x, int y, const std::vector<char>& text, unsigned int color, int font) {
    DrawStringToHandle(x, y, text.data(), color, font, 0, 0);
}

template <class T>
void fRemoveFinished(std::vector<std::shared_ptr<T>>& list) {
    std::erase_if(list, [](const std::shared_ptr<T>& o) { return !o->fIsAlive(); });
}

// The player's moves of a frame, in the order the keys are asked.
template <class Keys>
void fSteer(Keys& keys, CMedrover& player) {
    if (keys.fIsPushed(ENUM_GAME_KEY::DOWN, true)) player.fMoveDown();
    if (keys.fIsPushed(ENUM_GAME_KEY::UP, true)) player.fMoveUp();
    if (keys.fIsPushed(ENUM_GAME_KEY::KEY_Z, true)) player.fToggleSiren();
    if (keys.fIsPushed(ENUM_GAME_KEY::KEY_X, true)) player.fToggleColor();
}

}  // namespace

CStage::CStage(bool isReplay) : CStage(SReplayInput{kKeyFile, kSeedFile, nullptr, 0}, isReplay) {}

CStage::CStage(SReplayInput input) : CStage(std::move(input), true) {}

CStage::CStage(SReplayInput input, bool isReplay) : isReplay(isReplay) {
    stageIndex = 0;
    if (isReplay) {
        replayInput = std::move(input);
        fStartReplay(replayInput);
    } else {
        gRandom = std::make_shared<CRandom>();
    }
    combo = 0;
    remainingTime = kStageFrames;
    isGameOver = false;
    score = 0;
    speedType = ESpeedType::FIRST;
    player = std::make_unique<CMedrover>();
    for (const double x : {0.0, kTileWidth, 2.0 * kTileWidth}) {
        backgrounds.push_back(fMakePooled<CObject>(kRoadImage, fNewPoint(x, 0.0), scrollSpeed));
    }
    enemyGenerator = std::make_unique<CEnemyGenerator>(stageIndex);
    fApplySpeed();
    killCount = missCount = maxCombo = 0;

    // The Z push that chose the game on the title menu is still held: not a siren push.
    const auto z = static_cast<size_t>(ENUM_GAME_KEY::KEY_Z);
    if (isReplay) {
        keyPlayer->pushLatch[z] = true;
        keyPlayer->fStartPlayback();
    } else {
        recorder = std::dynamic_pointer_cast<CKeyManager>(gKeyManager);
        MORVANE_ASSERT_MSG(recorder != nullptr, "a normal game needs the live key manager");
        recorder->pushLatch[z] = true;
        fStartRecordedGame();
    }
}

void CStage::fStartReplay(const SReplayInput& input) {
    const bool inMemory = input.keys != nullptr;
    keyPlayer = inMemory ? std::make_shared<CKeyPlayer>(input.keys)
                         : std::make_shared<CKeyPlayer>(input.keyFile);
    gKeyManager = keyPlayer;
    // A stream in memory comes with its seed; the seed file's bytes fill a seed of 0.
    int32_t seed = inMemory ? input.seed : 0;
    if (!inMemory) {
        Serializer in(input.seedFile, FileMode::In);
        in.fSerialize(seed);
    }
    gRandom = std::make_shared<CRandom>(seed);
}

void CStage::fStartRecordedGame() {
    // The last finished game's key file stays until this game is finished.
    tempKeyFile = fTempName(kKeyFile);
    tempSeedFile = fTempName(kSeedFile);
    // A recording that cannot start (or fails later) leaves the game unrecorded, with a
    // notice: a fault of the disk never ends a game.
    fStartGameRecording(*recorder, tempKeyFile);
}

CStage::~CStage() {
    fStopOwnRecording();
    // Whatever this game left unfinished goes; the finished game's files stay.
    std::error_code ignored;
    if (!tempKeyFile.empty()) fs::remove(tempKeyFile, ignored);
    if (!tempSeedFile.empty()) fs::remove(tempSeedFile, ignored);
}

bool CStage::fRecordsOwnFile() const {
    // Temporary names are unique: a manager still writing ours is still this game's.
    return recorder != nullptr && !tempKeyFile.empty() &&
           recorder->fGetRecordFileName() == tempKeyFile;
}

void CStage::fStopOwnRecording() noexcept {
    if (recorder == nullptr) return;
    if (fRecordsOwnFile()) {
        try {
            recorder->fEndRecording();
        } catch (...) {
            // Closing a file we opened cannot fail in a way worth stopping for here.
        }
    }
    recorder.reset();
}

KeyStream CStage::fSaveReplay() {
    // A recording that never started or failed has said so: the last finished game's
    // files stay as they are.
    const bool complete = fRecordsOwnFile() && recorder->fFlushRecording();
    KeyStream keys;
    if (complete)
        keys = std::make_shared<const std::vector<unsigned char>>(recorder->fGetRecordedFrames());
    fStopOwnRecording();
    if (!complete) return nullptr;

    // The seed goes to a fresh temporary file first (the serializer does not truncate),
    // so that a failure here still leaves both files of the last finished game.
    fRemoveFile(tempSeedFile);
    const std::string problem = fCannotCreate(tempSeedFile);
    if (!problem.empty()) throw CError("Cannot create file '" + tempSeedFile + "': " + problem);
    errno = 0;
    {
        Serializer out(tempSeedFile, FileMode::Out);
        int32_t seed = gRandom->fGetSeed();
        out.fSerialize(seed);
    }
    const int writeError = errno;
    std::error_code ec;
    if (fs::file_size(tempSeedFile, ec) != 4 || ec) {
        throw CError("Cannot write file '" + tempSeedFile +
                     "': " + (writeError != 0 ? std::strerror(writeError) : "short write"));
    }
    fReplaceFile(tempKeyFile, kKeyFile);
    fReplaceFile(tempSeedFile, kSeedFile);
    return keys;
}

void CStage::fUpdate() {
    if (subScene) {
        const std::shared_ptr<CScene> window = subScene;
        window->fUpdate();
        return;
    }
    if (isGameOver) return;

    remainingTime -= 1;
    if (remainingTime <= 0) {
        // The window takes this moment's numbers; the rest of the frame still plays.
        subScene = std::make_shared<CSubSceneStageClear>(*this);
        const auto told = observers;  // an observer may add or remove observers
        for (const auto& [id, o] : told) {
            if (o.stageEnd) o.stageEnd(*this);
        }
    }
    fCheckHits();
    fRemoveFinished(backgrounds);
    // One pass over the cars: each escaped one breaks the combo and counts as missed,
    // and every finished one (escaped or hit) goes.
    std::erase_if(otherCars, [this](const OtherCarPtr& car) {
        if (car->escaped) {
            combo = 0;
            missCount += 1;
        }
        return !car->fIsAlive();
    });
    fRemoveFinished(effects);

    if (remainingTime >= kTrafficCutOffs[fLevelIndex(stageIndex)]) {
        enemyGenerator->fGenerate(otherCars);
    }

    // A new tile at the right end before the rightmost one uncovers the screen's edge.
    const double lastX = backgrounds.back()->position->fGetX();
    if (lastX - scrollSpeed < kScreenWidth) {
        backgrounds.push_back(
            fMakePooled<CObject>(kRoadImage, fNewPoint(lastX + kTileWidth, 0.0), scrollSpeed));
    }

    for (const ObjectPtr& tile : backgrounds) tile->fUpdate();
    for (const OtherCarPtr& car : otherCars) car->fUpdate();
    for (const EffectPtr& effect : effects) effect->fUpdate();
    player->fUpdate();
}

void CStage::fCheckHits() {
    const double playerX = player->position->fGetX();
    // The vehicle does not move or change while the hits are resolved.
    const ELane playerLane = player->lane;
    for (const OtherCarPtr& car : otherCars) {
        const double dx = std::fabs(playerX - car->position->fGetX());
        if (car->lane != playerLane || !(dx < kReach)) continue;

        car->alive = false;
        if (car->color == player->color) {
            // Cleared: the car's own sprite and position fly off spinning.
            score += car->score * fScoreRate();
            const PointD velocity =
                fNewPoint(static_cast<double>(gRandom->fGetRange(15, 30)), kDefeatClimb);
            auto effect = fMakePooled<CEffect>(car->drawData, car->position, velocity, kDefeatLife,
                                               scrollSpeed, 0);
            car->drawData->fSetRotationEnabled(true);
            car->drawData->fSetAngle(kDefeatAngle);
            effects.push_back(std::move(effect));
            combo += 1;
            if (combo > maxCombo) maxCombo = combo;
            killCount += 1;
            gSoundManager->fPlaySe(CSoundManager::ESoundEffect::GET, false);
        } else {
            // Crashed: an explosion on the spot, fading as it drifts with the road.
            score -= kCrashPenalty;
            auto explosion = fMakePooled<CDrawData>();
            for (const CImageRef& frame : kExplosionImages)
                explosion->fAddFrame(frame.fGet(*gImageManager));
            explosion->fSetFrameInterval(kExplosionInterval);
            explosion->fSetSize(kExplosionSize, kExplosionSize);
            effects.push_back(fMakePooled<CEffect>(explosion, car->position, fNewPoint(0.0, 0.0),
                                                   kExplosionLife, scrollSpeed, kExplosionFade));
            combo = 0;
            missCount += 1;
            gSoundManager->fPlaySe(CSoundManager::ESoundEffect::EXPLOSION, false);
        }
    }
}

void CStage::fProcessInput() {
    gKeyManager->fUpdate();
    if (subScene) {
        // The window may end the stage, which drops it: keep it alive for its call.
        const std::shared_ptr<CScene> window = subScene;
        window->fProcessInput();
        return;
    }
    if (isGameOver) {
        // Going back to the title may release this stage: only locals after that.
        if (!isReplay) {
            if (gKeyManager->fIsPushed(ENUM_GAME_KEY::KEY_Z, true)) fBackToTitle();
        } else {
            const std::shared_ptr<CKeyPlayer> replayer = keyPlayer;
            replayer->fEndPlayback();
            // The way back follows the real Z key, held now, not the recording.
            if (replayer->fIsLivePushed(ENUM_GAME_KEY::KEY_Z, true)) fBackToTitle();
        }
        return;
    }
    // A replay's own player answers without dispatch (it is final).
    if (keyPlayer != nullptr && gKeyManager.get() == keyPlayer.get())
        fSteer(*keyPlayer, *player);
    else
        fSteer(*gKeyManager, *player);
}

void CStage::fNextStage() {
    stageIndex += 1;
    if (stageIndex < kStageCount) {
        subScene.reset();
        remainingTime = kStageFrames;
        killCount = missCount = maxCombo = combo = 0;
        otherCars.clear();
        effects.clear();
        enemyGenerator = std::make_unique<CEnemyGenerator>(stageIndex);
        fSpeedUp();
        // The finished stage's frames go to the file now, not at a later buffer's end.
        if (fRecordsOwnFile()) recorder->fFlushRecording();
        // The road, the vehicle and the score carry over.
        return;
    }
    subScene.reset();
    isGameOver = true;
    SGameOver game;
    game.seed = gRandom->fGetSeed();
    // A failure to save gives a notice; the game is over and Z leads back to the title.
    if (!isReplay) fSaveOrNotice([this, &game] { game.keys = fSaveReplay(); });
    fTellGameOver(game);
}

void CStage::fTellGameOver(const SGameOver& game) {
    const auto told = observers;  // an observer may add or remove observers
    for (const auto& [id, o] : told) {
        if (o.gameOver) o.gameOver(*this, game);
    }
}

int CStage::fAddObserver(SObserver observer) {
    static int lastId = 0;
    observers.emplace_back(++lastId, std::move(observer));
    return lastId;
}

void CStage::fRemoveObserver(int id) {
    std::erase_if(observers, [id](const auto& entry) { return entry.first == id; });
}

std::shared_ptr<CStage> fCurrentStage() { return std::dynamic_pointer_cast<CStage>(gCurrentScene); }

void CStage::fSpeedUp() {
    if (speedType == ESpeedType::FOURTH) return;
    speedType = static_cast<ESpeedType>(static_cast<int32_t>(speedType) + 1);
    fApplySpeed();
}

void CStage::fApplySpeed() {
    scrollSpeed = kScrollSpeeds[fLevelIndex(static_cast<int32_t>(speedType))];
    for (const ObjectPtr& tile : backgrounds) tile->speed = scrollSpeed;
    for (const OtherCarPtr& car : otherCars) car->fSetScrollSpeed(scrollSpeed);
    enemyGenerator->fSetScrollSpeed(scrollSpeed);
}

int32_t CStage::fScoreRate() const {
    return kScoreRates[fLevelIndex(static_cast<int32_t>(speedType))];
}

void CStage::fDraw() {
    for (const ObjectPtr& tile : backgrounds) tile->fDraw();
    for (const OtherCarPtr& car : otherCars) car->fDraw();
    for (const EffectPtr& effect : effects) effect->fDraw();
    player->fDraw();
    fDrawHud();
    if (subScene) {
        const std::shared_ptr<CScene> window = subScene;
        window->fDraw();
    }
}

void CStage::fDrawHud() {
    const auto language = static_cast<int64_t>(fGetLanguage());
    const unsigned int black = GetColor(0, 0, 0);
    const auto& status =
        hudStatus.fFor({score, remainingTime / 60, static_cast<int64_t>(speedType), language}, [&] {
            return fTr("スコア:") + std::to_string(score) + " " + fTr("残り時間:") +
                   std::to_string(remainingTime / 60) + " " +
                   fTr(std::to_string(static_cast<int32_t>(speedType) + 1) + "速");
        });
    fDrawText(0, 0, status, black, gFontHud);
    if (combo >= 10) {
        const auto& text = hudCombo.fFor({combo, language, 0, 0},
                                         [&] { return fTr("Combo:") + std::to_string(combo); });
        fDrawText(400, 0, text, black, gFontHud);
    }
    static const std::string kOwnKeyHelp = "Z:サイレン X:黄色くなる 上下:車線変更";
    const std::string& help = keyHelpSource ? keyHelpSource() : fTr(kOwnKeyHelp);
    if (help != keyHelpShown) {
        keyHelpShown = help;
        hudKeyHelp.built = false;
    }
    const auto& keyHelp = hudKeyHelp.fFor({0, 0, 0, 0}, [this] { return keyHelpShown; });
    fDrawText(0, 455, keyHelp, black, gFontHud);
    if (isGameOver) {
        const auto& gameOver =
            hudGameOver.fFor({language, 0, 0, 0}, [] { return fTr("げーむおーばー"); });
        fDrawText(100, 200, gameOver, GetColor(200, 200, 200), gFontLarge);
    }
}
