// The audio device's probe without ALSA's own lines: without a sound card, SDL trying ALSA
// makes the ALSA library print eight lines of its own to standard error, before the one
// line the game says about playing silently.
#pragma once

namespace sdlplat {

// While it lives, the ALSA library's error messages are dropped (its error handler is a
// silent one); afterwards ALSA prints as it always does. Nothing where the library is not
// installed, or where the player chose the audio driver (SDL_AUDIODRIVER): they see all.
class CQuietAlsa {
public:
    CQuietAlsa();
    ~CQuietAlsa();
    CQuietAlsa(const CQuietAlsa&) = delete;
    CQuietAlsa& operator=(const CQuietAlsa&) = delete;

private:
    void* library = nullptr;
};

#if defined(_WIN32)
// No ALSA on Windows: nothing to quieten.
inline CQuietAlsa::CQuietAlsa() = default;
inline CQuietAlsa::~CQuietAlsa() = default;
#endif

}  // namespace sdlplat
