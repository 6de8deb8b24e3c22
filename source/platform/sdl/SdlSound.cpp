// Sound effects on the mixer, with the shell's pause and master volume. Without an audio
// device every call quietly does nothing. The sound starts in the first frame's wait:
// sounds loaded before are checked at once and decoded then.
#include "platform/sdl/SdlSound.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "os/File.h"
#include "platform/Platform.h"
#include "platform/PlatformShell.h"
#include "platform/sdl/SdlMixer.h"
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
    Mix_Chunk* chunk = nullptr;     // null without an audio device, or until the sound starts
    std::vector<int> channels;      // one mixer channel per play that may sound at once
    std::vector<uint64_t> started;  // when each channel's play began, to reuse the oldest
    int volume = 255;
    // Where the sound is decoded from when the sound starts: its file, or a copy of the
    // bytes it was loaded from (dropped once decoded). The name says which sound it is.
    std::string name;
    std::string path;
    std::vector<unsigned char> bytes;
    int buffers = 1;
};

struct SoundState {
    bool started = false;  // the device asked for (fStartSound)
    bool subsystem = false;
    bool open = false;
    int channelCount = 0;
    std::vector<int> freeChannels;
    uint64_t playSerial = 0;
    std::unordered_map<int, Sound> sounds;
    std::vector<int> waiting;  // sounds loaded before the start, in their order
    bool paused = false;       // PlatformPauseAllSound: plays started meanwhile wait too
    // The mixer's device (0: not found), and whether it rests because nothing sounds.
    SDL_AudioDeviceID device = 0;
    bool resting = false;
};

SoundState& soundState() {
    static SoundState s;
    return s;
}

// The device the mixer opened, which it does not name: the one audio device of the
// program that plays (0 when none does).
SDL_AudioDeviceID mixerDevice() {
    constexpr SDL_AudioDeviceID kHighestId = 32;
    for (SDL_AudioDeviceID id = 1; id <= kHighestId; ++id) {
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) return id;
    }
    return 0;
}

// The device back at work before a play: it goes on from its next buffer, as it would
// have mixed the play in anyway. Before the device closes too: its thread is let go.
void wake(SoundState& s) {
    if (!s.resting) return;
    s.resting = false;
    SDL_PauseAudioDevice(s.device, 0);
    SDL_UnlockAudioDevice(s.device);
}

// The shell's master volume, which may be set before PlatformInit and outlives PlatformEnd.
struct MasterVolume {
    int percent = 100;
    bool mute = false;
};

MasterVolume gMaster;

// Only while the device is open.
const MixerCalls& mix() { return *fMixer(); }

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
    mix().allocateChannels(s.channelCount);
    return ch;
}

bool sounding(const Sound& snd, int channel) {
    return mix().playing(channel) != 0 && mix().getChunk(channel) == snd.chunk;
}

// A reader of the sound's file or bytes, for one decoder, which frees it.
SDL_RWops* source(const Sound& snd) {
    if (!snd.path.empty()) return SDL_RWFromFile(snd.path.c_str(), "rb");
    return SDL_RWFromConstMem(snd.bytes.data(), static_cast<int>(snd.bytes.size()));
}

// Whether SDL itself reads the sound as a WAV, as a silent session checks a sound.
bool decodesAsWav(const Sound& snd) {
    SDL_AudioSpec format;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(source(snd), 1, &format, &samples, &length) == nullptr) return false;
    SDL_FreeWAV(samples);
    return true;
}

// The sound decoded by the open mixer, with its channels; false when it cannot be.
bool decode(Sound& snd) {
    // Closed here: the mixer leaves open a source it cannot decode, whatever it is told.
    SDL_RWops* from = source(snd);
    snd.chunk = from != nullptr ? mix().loadWav(from, 0) : nullptr;
    if (from != nullptr) SDL_RWclose(from);
    snd.bytes = {};
    if (snd.chunk == nullptr) return false;
    const int n = std::clamp(snd.buffers, 1, kMaxBuffers);
    for (int i = 0; i < n; ++i) snd.channels.push_back(takeChannel());
    snd.started.assign(snd.channels.size(), 0);
    if (snd.volume != 255) mix().volumeChunk(snd.chunk, snd.volume * MIX_MAX_VOLUME / 255);
    return true;
}

// A sound loaded: kept to be decoded when the sound starts if SDL reads it as a WAV
// before then; otherwise decoded now by the mixer, or checked as a silent session does.
// Its handle, or -1 when it is no sound.
int addSound(Sound snd) {
    SoundState& s = soundState();
    if (!s.started && decodesAsWav(snd)) {
        const int handle = fNewHandle();
        s.sounds.emplace(handle, std::move(snd));
        s.waiting.push_back(handle);
        return handle;
    }
    // Not a WAV that SDL reads: the mixer decides, as it always did.
    fStartSound();
    if (s.open ? !decode(snd) : !decodesAsWav(snd)) return -1;
    snd.bytes = {};
    const int handle = fNewHandle();
    s.sounds.emplace(handle, std::move(snd));
    return handle;
}

bool readable(const char* path) { return path != nullptr && os::fCanRead(path); }

// Without a mixer or a device the sounds loaded so far are never decoded.
void silentFromNowOn(SoundState& s) {
    for (const int handle : s.waiting) {
        auto it = s.sounds.find(handle);
        if (it != s.sounds.end()) it->second.bytes = {};
    }
    s.waiting.clear();
}

}  // namespace

namespace sdlplat {

void fStartSound() {
    SoundState& s = soundState();
    if (s.started || !fInitialised()) return;
    s.started = true;
    if (fMixer() == nullptr) {
        std::fprintf(stderr, "morvane: no sound mixer (%s), playing silently: %s\n",
                     fMixerLibrary(), SDL_GetError());
        silentFromNowOn(s);
        return;
    }
    // Apart from video: a missing audio device must not cost the window.
    {
        const CQuietAlsa quiet;
        s.subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        s.open =
            s.subsystem && mix().openAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    }
    if (!s.open) {
        silentFromNowOn(s);
        std::fprintf(stderr, "morvane: no audio device, playing silently: %s\n", SDL_GetError());
        return;
    }
    s.device = mixerDevice();
    // A volume set before the device opened applies from the first sound.
    PlatformSetMasterVolume(gMaster.percent, gMaster.mute);
    // SDL read each as a WAV at its load; one the mixer cannot decode stays silent.
    for (const int handle : s.waiting) {
        auto it = s.sounds.find(handle);
        if (it != s.sounds.end() && !decode(it->second)) {
            std::fprintf(stderr, "morvane: sound %s stays silent: %s\n", it->second.name.c_str(),
                         SDL_GetError());
        }
    }
    s.waiting.clear();
}

void fRestSoundWhenQuiet() {
    SoundState& s = soundState();
    if (!s.open || s.resting || s.device == 0 || mix().playing(-1) != 0) return;
    // Nothing sounds, paused plays included: the device stops calling the mixer, which
    // would mix silence a buffer at a time (some 45 times a second) until the next play.
    // A paused device's thread still wakes for every buffer to write silence: holding
    // its lock (ours to take again, for the mixer's own calls) keeps it asleep.
    s.resting = true;
    SDL_PauseAudioDevice(s.device, 1);
    SDL_LockAudioDevice(s.device);
}

void fEndSound() {
    SoundState& s = soundState();
    wake(s);
    if (s.open) {
        mix().haltChannel(-1);
        for (auto& [handle, snd] : s.sounds) {
            if (snd.chunk != nullptr) mix().freeChunk(snd.chunk);
        }
        mix().closeAudio();
    }
    if (s.subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s = SoundState{};
}

}  // namespace sdlplat

// --- Sound ---------------------------------------------------------------------
int LoadSoundMem(const char* path, int buffers, int /*unionHandle*/) {
    if (!fInitialised() || !readable(path)) return -1;
    Sound snd;
    snd.name = path;
    snd.path = path;
    snd.buffers = buffers;
    return addSound(std::move(snd));
}

int LoadSoundFromBytes(const char* path, const unsigned char* bytes, size_t size, int buffers,
                       int /*unionHandle*/) {
    if (!fInitialised() || size > static_cast<size_t>(INT32_MAX)) return -1;
    Sound snd;
    snd.name = path != nullptr ? path : "(bytes)";
    snd.bytes.assign(bytes, bytes + size);
    snd.buffers = buffers;
    return addSound(std::move(snd));
}

int PlaySoundMem(int sound, int playType, int /*fromTop*/) {
    fStartSound();  // a play before the first frame is out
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
    wake(soundState());
    // While paused, a new play starts paused; silent for the instant before the pause.
    mix().volume(channel, paused ? 0 : MIX_MAX_VOLUME);
    if (mix().playChannel(channel, snd->chunk, playType == kPlayTypeLoop ? -1 : 0, -1) < 0) {
        return -1;
    }
    if (paused) {
        mix().pause(channel);
        mix().volume(channel, MIX_MAX_VOLUME);
    }
    snd->started[pick] = ++soundState().playSerial;
    return 0;
}

int StopSoundMem(int sound) {
    Sound* snd = findSound(sound);
    if (snd == nullptr) return -1;
    for (int channel : snd->channels) {
        if (sounding(*snd, channel)) mix().haltChannel(channel);
    }
    return 0;
}

int ChangeVolumeSoundMem(int volume, int sound) {
    Sound* snd = findSound(sound);
    if (snd == nullptr) return -1;
    snd->volume = std::clamp(volume, 0, 255);
    if (snd->chunk != nullptr) mix().volumeChunk(snd->chunk, snd->volume * MIX_MAX_VOLUME / 255);
    return 0;
}

int DeleteSoundMem(int sound, int /*logOutFlag*/) {
    SoundState& s = soundState();
    auto it = s.sounds.find(sound);
    if (it == s.sounds.end()) return -1;
    Sound& snd = it->second;
    if (snd.chunk != nullptr) {
        for (int channel : snd.channels) {
            if (sounding(snd, channel)) mix().haltChannel(channel);
            s.freeChannels.push_back(channel);
        }
        mix().freeChunk(snd.chunk);
    }
    s.sounds.erase(it);
    s.waiting.erase(std::remove(s.waiting.begin(), s.waiting.end(), sound), s.waiting.end());
    return 0;
}

// --- The shell's sound operations --------------------------------------------------
void PlatformPauseAllSound(bool paused) {
    SoundState& s = soundState();
    // Before the device opens, plays started once it is wait all the same.
    if (paused == s.paused || (s.started && !s.open)) return;
    s.paused = paused;
    if (!s.open) return;
    // Each channel keeps its place: the looped siren goes on where it stopped.
    if (paused) {
        mix().pause(-1);
    } else {
        mix().resume(-1);
    }
}

void PlatformSetMasterVolume(int percent, bool mute) {
    percent = std::clamp(percent, 0, 100);
    gMaster.percent = percent;
    gMaster.mute = mute;
    if (!soundState().open) return;
    // Over each sound's own volume (ChangeVolumeSoundMem) and its channel's.
    mix().masterVolume(mute ? 0 : (percent * MIX_MAX_VOLUME + 50) / 100);
}

// --- Test hooks ------------------------------------------------------------------
bool fAudioOpen() { return soundState().open; }

bool fAudioResting() { return soundState().resting; }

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
        all = all && mix().paused(ch) != 0;
    }
    return any && all;
}

int fSoundMixerVolume(int sound) {
    const Sound* snd = findSound(sound);
    if (snd == nullptr || snd->chunk == nullptr) return -1;
    return mix().volumeChunk(snd->chunk, -1);
}
