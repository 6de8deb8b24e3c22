// Every sound under "dat/sound/", loaded at start-up, and the game's three effects.
#pragma once

#include <array>
#include <string>

#include "util/CResourceCollector.h"
#include "util/CheckedLoad.h"

class CSoundManager {
public:
    enum class ESoundEffect : int32_t { SIREN = 0, GET = 1, EXPLOSION = 2 };
    enum class EBgm : int32_t { MAIN = 0 };

    CSoundManager();  // loads all sounds, then fSetupSounds (missing effect: "file not exist:")
    virtual ~CSoundManager() = default;

    // The handle loaded for a name, -1 if its load failed; "file not exist:<name>" if none.
    virtual int fGetSound(const std::string& name) const;
    // Why the named sound did not load: "cannot load sound '<path>': <reason>".
    std::string fSoundRefusal(const std::string& name) const;
    virtual void fPlay(const std::string& name, bool loop);
    virtual void fStopAll();
    virtual void fSetupSounds();
    virtual void fPlaySe(ESoundEffect effect, bool loop);
    virtual void fPlayBgm(EBgm bgm);
    virtual void fDeleteBgm(EBgm bgm);
    virtual void fStopAllBgm();
    virtual void fStopAllSe();

private:
    CResourceCollector<int> sounds;
    TLoadRefusals refusals;
    std::array<int, 3> seHandles{};
    std::array<std::string, 1> bgmNames{};
    std::array<int, 1> bgmHandles{};
};
