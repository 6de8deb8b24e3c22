/*
 * Turns three key edges into changes of the master volume and mute. Each frame reads the edges,
 * works out both values from the session's settings, hands them to the platform, stores them
 * through the session and restarts a countdown. While the countdown runs, drawing shows the
 * session's values of that moment, not a copy.
 */
#include "shell/VolumeKeys.h"

#include <algorithm>
#include <string>

#include "gui/Overlay.h"
#include "lang/Text.h"
#include "platform/Platform.h"
#include "platform/PlatformShell.h"
#include "shell/Session.h"
#include "shell/options/ShellScreens.h"

namespace {

constexpr int kMinus = 0x0C;
constexpr int kEquals = 0x0D;
constexpr int kM = 0x32;

}  // namespace

CVolumeDriver::CVolumeDriver()
    : lower(SShellKey{{kMinus}, 0}), raise(SShellKey{{kEquals}, 0}), mute(SShellKey{{kM}, 0}) {}

int CVolumeDriver::fSteps() {
    if (noteFrames > 0) --noteFrames;
    // All three edges are read before any return, so that each follows its key even while a key is
    // being bound.
    const bool lowerPushed = lower.fUpdate();
    const bool raisePushed = raise.fUpdate();
    const bool mutePushed = mute.fUpdate();
    if (!lowerPushed && !raisePushed && !mutePushed) return 1;
    if (fIsCapturingKey()) return 1;  // the key is being bound, not pressed for the sound

    const SSettings& now = fSession().settings;
    int volume = now.volume;
    bool muted = now.mute;
    if (lowerPushed) volume -= kStep;
    if (raisePushed) volume += kStep;
    // Clamped after both steps: 95 raised gives 105, kept as 100.
    volume = std::clamp(volume, 0, 100);
    if (mutePushed) muted = !muted;
    PlatformSetMasterVolume(volume, muted);
    fSession().fChange([volume, muted](SSettings& s) {
        s.volume = volume;
        s.mute = muted;
    });
    noteFrames = kNoteFrames;
    return 1;
}

void CVolumeDriver::fDrawOver() {
    if (noteFrames <= 0) return;
    const SSettings& now = fSession().settings;
    std::string note = fTr("音量") + " " + std::to_string(now.volume);
    if (now.mute) note += " " + fTr("（消音）");
    const COverlayText text(note, gFontMenu);
    // Top right, under the replay controls' line.
    text.fDrawOnPanel(kScreenWidth - text.fWidth() - 12, 34, GetColor(255, 255, 255), {8, 4, 8, 22},
                      fShade(160));
}
