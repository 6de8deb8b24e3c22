// Operations beyond the game's own set, for the shell around it: window options, focus,
// sound pause and volume, key names, error boxes. The rules never call them, and a
// replay never depends on them. Both platform implementations provide them.
#pragma once

#include <string>
#include <vector>

enum class EScaleMode { Integer, Sharp, Smooth };
enum class ERendererChoice { Auto, Software, Accelerated };

struct SPlatformOptions {
    bool fullscreen = false;
    // integer: largest whole multiple, black bars; sharp: nearest to the next whole
    // multiple, then smoothly down; smooth: bilinear fill with the aspect kept.
    EScaleMode scale = EScaleMode::Integer;
    ERendererChoice renderer = ERendererChoice::Auto;
    bool vsync = false;
};

// Taken by PlatformInit (set before it); after it, fullscreen and scale apply at once.
// fullscreen here wins over ChangeWindowMode made before PlatformInit.
void PlatformSetOptions(const SPlatformOptions& options);
// The options in force, with fullscreen as the window is now (Alt+Enter changes it).
SPlatformOptions PlatformGetOptions();

// The window's place out of full screen: its client area's size and top left corner on
// the desktop (placed: x and y hold a place; width 0: no size).
struct SWindowPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool placed = false;
    bool operator==(const SWindowPlacement&) const = default;
};
// Taken by PlatformInit: where the window opens. Without a size, or with one that does
// not fit the desktop's usable area, it opens at the largest whole multiple of the frame
// whose window, frame included, fits there; without a place, or with one on no display
// now, centred in that area.
void PlatformSetWindowPlacement(const SWindowPlacement& placement);
// The window's place as last seen out of full screen and not maximised; kept after
// PlatformEnd. Empty (width 0) before a window opened.
SWindowPlacement PlatformGetWindowPlacement();
// The path (UTF-8) of a file dropped on the window since the last call; "" when none.
std::string PlatformTakeDroppedFile();

// Counts Alt+Enter toggles since start: the shell saves the setting when it changes.
int PlatformFullscreenToggleCount();
// True while the window has the keyboard focus and is neither minimised nor hidden.
bool PlatformIsWindowActive();

// Pauses every playing sound where it is, or resumes them all from there. A sound
// played while paused waits too. Nothing without an audio device.
void PlatformPauseAllSound(bool paused);
// Master volume 0..100 over every sound's own volume; mute silences without losing it.
// May be set before PlatformInit: it holds from the first sound.
void PlatformSetMasterVolume(int percent, bool mute);

// The game's scan code (the classic PC set of CheckHitKey) of a key named as SDL names
// keys ("Z", "Up", "Escape", "Left Shift"); -1 for a name it does not know.
int PlatformScanCodeFromKeyName(const char* name);
// The name of a scan code as PlatformScanCodeFromKeyName reads it; "" when unknown.
const char* PlatformKeyNameFromScanCode(int scanCode);

// What the platform shows around the game, where it shows anything of its own (the web
// page's buttons and texts; nothing on the desktop): the player's language ("ja" or
// "en"), and a line that tells in words what the picture has just shown (the page
// announces it to assistive technology). UTF-8.
void PlatformSetLanguage(const char* language);
void PlatformAnnounce(const char* text);

// A blocking message box (UTF-8 texts) where a display is there to show it, also when
// PlatformInit failed or was never called; it leaves full screen first. Answers 0 when
// shown, -1 at once where there is no display (or only an invisible one). The box never
// outlives the game, and a termination request (SIGTERM, SIGINT, SIGHUP) ends it and then
// the game as it would have without the box.
int PlatformShowErrorBox(const char* title, const char* message);

// The library's reason for the last failure (a load that answered -1), and forgets it,
// so the next answer is never an older one. "" when no reason was given.
const char* PlatformLastError();

// How the platform reads the picture files it is handed by name: the whole file into
// bytes, false (bytes untouched) for a file not to be loaded. Safe to call on any thread.
using TPlatformFileReader = bool (*)(const std::string& path, std::string& bytes);

// Starts decoding these picture files on worker threads, so that their loads take the
// pixels ready instead of decoding them then: called before PlatformInit, the decoding
// overlaps the window's opening. The first load (or the icon) waits for the workers,
// which then end; a path not given here, or loaded a second time, is decoded at its
// load as always. A file that fails to decode answers -1 at its load. read, when given,
// reads each of these files and the window's icon (on a worker, or when the icon is
// shown without it): one it refuses is not decoded, nor opened by the platform at all.
void PlatformPrefetchImages(const std::vector<std::string>& paths,
                            TPlatformFileReader read = nullptr);
