// Sound effects on the mixer, with the shell's pause and master volume. Without an audio
// device every call quietly does nothing.
#include "platform/sdl/SdlSound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "platform/Platform.h"
#include "platform/PlatformShell.h"
#include "platform/sdl/SdlQuietAlsa.h"
#include "platform/sdl/SdlTestHooks.h"
#include "platform/sdl/SdlWindow.h"

using namespace sdlplat;

// The master volume is the mixer's own from this version on.
#if !SDL_MIXER_VERSION_ATLEAST(2, 6, 0)
#error "SDL_mixer 2.6 or newer is needed (Mix_MasterVolume)"
#endif

namespace {

constexpr int kMaxBuffers = 16;

struct Sound {
    Mix_Chunk* chunk = nullptr;     // null without an audio device
    std::vector<int> channels;      // one mixer channel per play that may sound at once
    std::vector<uint64_t> started;  // when each channel's play began, to reuse the oldest
    int volume = 255;
};

struct SoundState {
    bool subsystem = false;
    bool open = false;
    int channelCount = 0;
    std::vector<int> freeChannels;
    uint64_t playSerial = 0;
    std::unordered_map<int, Sound> sounds;
    bool paused = false;  // PlatformPauseAllSound: plays started meanwhile wait too
};

SoundState& soundState() {
    static SoundState s;
    return s;
}

// The shell's master volume, which may be set before PlatformInit and outlives PlatformEnd.
struct MasterVolume {
    int percent = 100;
    bool mute = false;
};

MasterVolume gMaster;

Sound* findSound(int handle) {
    auto& sounds = soundState().sounds;
    auto it = sounds.find(handle);
    return it == sounds.end() ? nullptr : &it->second;
}

int takeChannel() {
    SoundState& s = soundState();
    if (!s.freeChannels.empty()) {
        const int ch = s.freeChannels.back();
        s.freeChannels.pop_back();
        return ch;
    }
    const int ch = s.channelCount++;
    Mix_AllocateChannels(s.channelCount);
    return ch;
}

bool sounding(const Sound& snd, int channel) {
    return Mix_Playing(channel) != 0 && Mix_GetChunk(channel) == snd.chunk;
}

bool readable(const char* path) {
    if (path == nullptr) return false;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    std::fclose(f);
    return true;
}

}  // namespace

namespace sdlplat {

void fInitSound() {
    SoundState& s = soundState();
    // Apart from video: a missing audio device must not cost the window.
    {
        const CQuietAlsa quiet;
        s.subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        s.open =
            s.subsystem && Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    }
    if (!s.open) {
        std::fprintf(stderr, "morvane: no audio device, playing silently: %s\n", SDL_GetError());
        return;
    }
    // A volume set before the device opened applies from the first sound.
    PlatformSetMasterVolume(gMaster.percent, gMaster.mute);
}

void fEndSound() {
    SoundState& s = soundState();
    if (s.open) {
        Mix_HaltChannel(-1);
        for (auto& [handle, snd] : s.sounds) Mix_FreeChunk(snd.chunk);
        Mix_CloseAudio();
    }
    if (s.subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s = SoundState{};
}

}  // namespace sdlplat

// --- Sound ---------------------------------------------------------------------
int LoadSoundMem(const char* path, int buffers, int /*unionHandle*/) {
    SoundState& s = soundState();
    if (!fInitialised() || !readable(path)) return -1;
    Sound snd;
    if (s.open) {
        snd.chunk = Mix_LoadWAV(path);
        if (snd.chunk == nullptr) return -1;
        const int n = std::clamp(buffers, 1, kMaxBuffers);
        for (int i = 0; i < n; ++i) snd.channels.push_back(takeChannel());
        snd.started.assign(snd.channels.size(), 0);
    } else {
        // Silent, but a file that could not be played is still refused, as with a device.
        SDL_AudioSpec format;
        Uint8* samples = nullptr;
        Uint32 length = 0;
        if (SDL_LoadWAV(path, &format, &samples, &length) == nullptr) return -1;
        SDL_FreeWAV(samples);
    }
    const int handle = fNewHandle();
    s.sounds.emplace(handle, std::move(snd));
    return handle;
}

int LoadSoundFromBytes(const char* /*path*/, const unsigned char* bytes, size_t size, int buffers,
                       int /*unionHandle*/) {
    SoundState& s = soundState();
    if (!fInitialised() || size > static_cast<size_t>(INT32_MAX)) return -1;
    // Each decoder reads its own view of the bytes and frees it.
    const auto view = [&] { return SDL_RWFromConstMem(bytes, static_cast<int>(size)); };
    Sound snd;
    if (s.open) {
        snd.chunk = Mix_LoadWAV_RW(view(), 1);
        if (snd.chunk == nullptr) return -1;
        const int n = std::clamp(buffers, 1, kMaxBuffers);
        for (int i = 0; i < n; ++i) snd.channels.push_back(takeChannel());
        snd.started.assign(snd.channels.size(), 0);
    } else {
        // Silent, but bytes that could not be played are still refused, as with a device.
        SDL_AudioSpec format;
        Uint8* samples = nullptr;
        Uint32 length = 0;
        if (SDL_LoadWAV_RW(view(), 1, &format, &samples, &length) == nullptr) return -1;
        SDL_FreeWAV(samples);
    }
    const int handle = fNewHandle();
    s.sounds.emplace(handle, std::move(snd));
    return handle;
}

int PlaySoundMem(int sound, int playType, int /*fromTop*/) {
    Sound* snd = findSound(sound);
    if (snd == nullptr) return -1;
    if (snd->chunk == nullptr) return 0;
    // A free channel of this sound, else the one whose play began first.
    size_t pick = 0;
    bool found = false;
    for (size_t i = 0; i < snd->channels.size() && !found; ++i) {
        if (!sounding(*snd, snd->channels[i])) {
            pick = i;
            found = true;
        }
    }
    if (!found) {
        pick = static_cast<size_t>(std::min_element(snd->started.begin(), snd->started.end()) -
                                   snd->started.begin());
    }
    const int channel = snd->channels[pick];
    const bool paused = soundState().paused;
    // While paused, a new play starts paused; silent for the instant before the pause.
    Mix_Volume(channel, paused ? 0 : MIX_MAX_VOLUME);
    if (Mix_PlayChannel(channel, snd->chunk, playType == kPlayTypeLoop ? -1 : 0) < 0) return -1;
    if (paused) {
        Mix_Pause(channel);
        Mix_Volume(channel, MIX_MAX_VOLUME);
    }
    snd->started[pick] = ++soundState().playSerial;
    return 0;
}

int StopSoundMem(int sound) {
    Sound* snd = findSound(sound);
    if (snd == nullptr) return -1;
    for (int channel : snd->channels) {
        if (sounding(*snd, channel)) Mix_HaltChannel(channel);
    }
    return 0;
}

int ChangeVolumeSoundMem(int volume, int sound) {
    Sound* snd = findSound(sound);
    if (snd == nullptr) return -1;
    snd->volume = std::clamp(volume, 0, 255);
    if (snd->chunk != nullptr) Mix_VolumeChunk(snd->chunk, snd->volume * MIX_MAX_VOLUME / 255);
    return 0;
}

int DeleteSoundMem(int sound, int /*logOutFlag*/) {
    SoundState& s = soundState();
    auto it = s.sounds.find(sound);
    if (it == s.sounds.end()) return -1;
    Sound& snd = it->second;
    if (snd.chunk != nullptr) {
        for (int channel : snd.channels) {
            if (sounding(snd, channel)) Mix_HaltChannel(channel);
            s.freeChannels.push_back(channel);
        }
        Mix_FreeChunk(snd.chunk);
    }
    s.sounds.erase(it);
    return 0;
}

// --- The shell's sound operations --------------------------------------------------
void PlatformPauseAllSound(bool paused) {
    SoundState& s = soundState();
    if (!s.open || paused == s.paused) return;
    s.paused = paused;
    // Each channel keeps its place: the looped siren goes on where it stopped.
    if (paused) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

void PlatformSetMasterVolume(int percent, bool mute) {
    percent = std::clamp(percent, 0, 100);
    gMaster.percent = percent;
    gMaster.mute = mute;
    if (!soundState().open) return;
    // Over each sound's own volume (ChangeVolumeSoundMem) and its channel's.
    Mix_MasterVolume(mute ? 0 : (percent * MIX_MAX_VOLUME + 50) / 100);
}

// --- Test hooks ------------------------------------------------------------------
bool fAudioOpen() { return soundState().open; }

int fSoundPlayingCount(int sound) {
    const Sound* snd = findSound(sound);
    if (snd == nullptr || snd->chunk == nullptr) return 0;
    return static_cast<int>(std::count_if(snd->channels.begin(), snd->channels.end(),
                                          [&](int ch) { return sounding(*snd, ch); }));
}

bool fSoundPaused(int sound) {
    const Sound* snd = findSound(sound);
    if (snd == nullptr || snd->chunk == nullptr) return false;
    bool any = false;
    bool all = true;
    for (int ch : snd->channels) {
        if (!sounding(*snd, ch)) continue;
        any = true;
        all = all && Mix_Paused(ch) != 0;
    }
    return any && all;
}

int fSoundMixerVolume(int sound) {
    const Sound* snd = findSound(sound);
    if (snd == nullptr || snd->chunk == nullptr) return -1;
    return Mix_VolumeChunk(snd->chunk, -1);
}
