#include "shell/WindowPlace.h"

#include "shell/Session.h"

namespace {

// A drag moves the window every frame: it is saved once it has stayed put this long.
constexpr int kSettleFrames = 30;

}  // namespace

int CWindowPlaceDriver::fSteps() {
    const SWindowPlacement now = PlatformGetWindowPlacement();
    if (now.width <= 0) return 1;
    if (!started) {
        // Where the window opened: the kept place, or the first start's fit.
        started = true;
        settled = now;
        last = now;
        return 1;
    }
    stillFrames = now == last ? stillFrames + 1 : 0;
    last = now;
    if (stillFrames == kSettleFrames) fSaveIfChanged();
    return 1;
}

void CWindowPlaceDriver::fSaveIfChanged() {
    if (!started || last == settled) return;
    settled = last;
    const SWindowPlacement place = last;
    fSession().fChange([place](SSettings& s) { s.window = place; });
}
