/*
 * Holds the one set of switches, handed out read-only or changeable.
 */
#include "platform/sdl/SdlSwitches.h"

namespace sdlplat {

namespace {

Switches gSwitches;

}  // namespace

const Switches& fSwitches() { return gSwitches; }
Switches& fSwitchesToChange() { return gSwitches; }

}  // namespace sdlplat
