// Controls of the recording platform used by unit and simulation tests: no window,
// a virtual clock, scripted keys and pad, and a log of every call with its arguments.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/PlatformShell.h"

namespace fake {

// Back to a fresh state: no calls, no handles, clock 0, all keys up, window open.
void reset();

// Recording of calls, as "Name(arg,arg,...)" with ints in decimal, doubles with %g,
// strings in double quotes (converted back to UTF-8). On by default.
void setRecording(bool on);
const std::vector<std::string>& calls();
void clearCalls();
// The recorded calls whose name is one of names, in order.
std::vector<std::string> callsNamed(std::initializer_list<const char*> names);

// Clock: each ProcessMessage advances the clock by the step (default 1 ms) before it
// answers; GetNowCount only reads it. Two reads without a message check in between
// see the same millisecond, as on a real clock, and polling waits still terminate.
void setClock(int ms);
int clock();
void advanceClock(int ms);
void setClockStep(int ms);

// ProcessMessage: answers -1 once closeWindow() was called (or a hook says so).
void closeWindow();
// Called on every ProcessMessage before it answers; a non-zero result closes the window.
void setProcessMessageHook(std::function<int()> hook);
int processMessageCount();

// Input.
void setKey(int scanCode, bool down);
void releaseAllKeys();
void setPad(int bits);

// PlatformInit answers -1 when set.
void setInitFails(bool fails);

// Images: size of a handle (LoadGraph reads PNG headers; anything else is 64x64).
void setGraphSize(int handle, int width, int height);
// Number of live image handles (loaded, made or derived, not deleted).
int liveGraphCount();

// The shell's operations (platform/PlatformShell.h): scripted focus and Alt+Enter, and
// what the shell asked of sound. reset() also resets these.
void resetShell();
void setWindowActive(bool active);
void toggleFullscreen();
bool soundPaused();
int masterVolume();
bool masterMute();
// The language and the announcements the shell gave the platform, oldest first.
const std::string& language();
const std::vector<std::string>& announcements();
// The window as the player moved or resized it (what PlatformGetWindowPlacement answers
// from then on; before, the place the shell asked for), and a file dropped on it.
void setWindowPlacement(const SWindowPlacement& placement);
void dropFile(const std::string& path);

}  // namespace fake
