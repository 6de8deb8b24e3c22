/*
 * Fills a map from sound name to platform handle during construction, then plays and stops sounds
 * either by name or through two small tables indexed by enum. The load callback turns each path
 * into a name and a handle, and fSetupSounds copies the handles it needs from the map into the
 * tables, so it has to run after the collection. A file that fails to load stays in the map as -1,
 * with its reason kept in refusals.
 */
#include "util/CSoundManager.h"

#include <string>

#include "platform/Platform.h"
#include "util/Define.h"

namespace {

const char* const kSoundFolder = "dat/sound/";
constexpr int kBuffers = 3;  // one sound may sound three times at once
constexpr int kNoUnion = -1;
constexpr int kSirenVolume = 100;

int fPlayType(bool loop) { return loop ? kPlayTypeLoop : kPlayTypeBack; }

size_t fSeIndex(CSoundManager::ESoundEffect effect) {
    const auto i = static_cast<int32_t>(effect);
    // The bound must match the size of seHandles: an effect cast from 3 or -1 throws a CError
    // here.
    MORVANE_CHECK_INDEX(i, 3);
    return static_cast<size_t>(i);
}

size_t fBgmIndex(CSoundManager::EBgm bgm) {
    const auto i = static_cast<int32_t>(bgm);
    MORVANE_CHECK_INDEX(i, 1);
    return static_cast<size_t>(i);
}

}  // namespace

CSoundManager::CSoundManager() : sounds(kSoundFolder) {
    // A broken file is refused with its reason: see CheckedLoad.
    sounds.fSetLoader([this](const std::string& path) {
        // "dat/sound/a/b.wav" is kept as "a/b.wav", so a sound in a subfolder is asked for with
        // that subfolder.
        const std::string name = fStripAll(path, kSoundFolder);
        return CPair<std::string, int>(name,
                                       fLoadSoundFile(path, name, kBuffers, kNoUnion, refusals));
    });
    // Compared with a path's last three characters, case included: "x.WAV" is not loaded. Loader
    // and extension must both be set before fCollect, which uses them during the walk.
    sounds.fAddExtension("wav");
    sounds.fCollect();
    fSetupSounds();
}

int CSoundManager::fGetSound(const std::string& name) const { return sounds.fGet(name); }

std::string CSoundManager::fSoundRefusal(const std::string& name) const {
    return fRefusalText(EDataKind::Sound, refusals, name);
}

void CSoundManager::fPlay(const std::string& name, bool loop) {
    const int handle = sounds.fGet(name);
    // Stricter than fPlaySe: a sound whose load failed stops the run here.
    MORVANE_ASSERT(handle != -1);
    PlaySoundMem(handle, fPlayType(loop), 1);
}

void CSoundManager::fStopAll() {
    for (const auto& entry : sounds.fGetMap()) StopSoundMem(entry.second);
}

void CSoundManager::fSetupSounds() {
    const int siren = sounds.fGet("se017-0006.wav");
    seHandles[static_cast<size_t>(ESoundEffect::SIREN)] = siren;
    ChangeVolumeSoundMem(kSirenVolume, siren);
    seHandles[static_cast<size_t>(ESoundEffect::GET)] = sounds.fGet("get_50.wav");
    seHandles[static_cast<size_t>(ESoundEffect::EXPLOSION)] = sounds.fGet("bom10.wav");
    // No music file is named: the music entry holds the siren's sound.
    bgmHandles[static_cast<size_t>(EBgm::MAIN)] = siren;
}

void CSoundManager::fPlaySe(ESoundEffect effect, bool loop) {
    // A handle of -1 plays nothing: the platform rejects it.
    PlaySoundMem(seHandles[fSeIndex(effect)], fPlayType(loop), 1);
}

void CSoundManager::fPlayBgm(EBgm bgm) {
    const size_t i = fBgmIndex(bgm);
    // Both 0, left by fDeleteBgm, and -1 from a failed load count as not loaded, so the next play
    // tries the load again.
    if (bgmHandles[i] <= 0) {
        const std::string path = kSoundFolder + bgmNames[i];
        bgmHandles[i] = LoadSoundMem(path.c_str(), kBuffers, kNoUnion);
    }
    PlaySoundMem(bgmHandles[i], kPlayTypeLoop, 1);
}

void CSoundManager::fDeleteBgm(EBgm bgm) {
    const size_t i = fBgmIndex(bgm);
    StopSoundMem(bgmHandles[i]);
    DeleteSoundMem(bgmHandles[i], 0);
    bgmHandles[i] = 0;
}

void CSoundManager::fStopAllBgm() {
    for (const int handle : bgmHandles) {
        if (handle > 0) StopSoundMem(handle);
    }
}

void CSoundManager::fStopAllSe() {
    for (const int handle : seHandles) {
        if (handle > 0) StopSoundMem(handle);
    }
}
