#include "shell/WindowPlace.h"

#include "shell/Session.h"

namespace {

// The window manager places and frames a new window in its first moments: what it does
// then is the window opening, not the player.
constexpr int kOpeningFrames = 60;
// A drag moves the window every frame: it is saved once it has stayed put this long.
constexpr int kSettleFrames = 30;

}  // namespace

int CWindowPlaceDriver::fSteps() {
    const SWindowPlacement now = PlatformGetWindowPlacement();
    ++frame;
    if (now.width <= 0) return 1;
    if (frame <= kOpeningFrames) {
        const SWindowPlacement& kept = fSession().settings.window;
        settled = kept.width > 0 ? kept : now;
        last = now;
        return 1;
    }
    stillFrames = now == last ? stillFrames + 1 : 0;
    last = now;
    if (stillFrames == kSettleFrames) fSaveIfChanged();
    return 1;
}

void CWindowPlaceDriver::fSaveIfChanged() {
    if (frame <= kOpeningFrames || last.width <= 0 || last == settled) return;
    settled = last;
    const SWindowPlacement place = last;
    fSession().fChange([place](SSettings& s) { s.window = place; });
}
