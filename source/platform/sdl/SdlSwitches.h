// The economies of the SDL platform that render tests and benchmarks switch off one by
// one, to compare with them or to show what each saves. All on in the game; their
// setters are in SdlTestHooks.h. They outlive PlatformEnd.
#pragma once

namespace sdlplat {

struct Switches {
    bool frameReuse = true;           // a repeated frame draws and uploads nothing
    bool yield = true;                // an empty polling ProcessMessage sleeps briefly
    bool opaqueFastPath = true;       // a picture without key colour gets no keyed texture
    bool lazyUpload = true;           // loaded pictures keyed and uploaded at their first draw
    bool ownRotation = true;          // rotated and translucent draws sampled by hand
    bool opaqueFormat = true;         // opaque pictures uploaded without alpha
    bool directDraw = true;           // the software renderer draws straight into the window
    bool ownBlend = true;             // blends by hand straight into the window
    bool rotationSpans = true;        // a smooth rotation blended run by run
    bool ownCopy = true;              // unscaled opaque and keyed copies by hand
    bool ownScale = true;             // the scaled window made by hand
    bool textCache = true;            // rendered strings kept
    bool probeWithoutDevice = false;  // "auto" probes GL even with no GPU device node
};

const Switches& fSwitches();
// For the setters of SdlTestHooks.h alone.
Switches& fSwitchesToChange();

}  // namespace sdlplat
