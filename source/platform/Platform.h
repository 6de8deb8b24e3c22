// The game's only door to window, screen, images, text, sound, input and clock.
//
// Two implementations exist and one is chosen at link time: platform_sdl (the game,
// render and e2e tests) and platform_fake (unit and simulation tests). Handles are
// int, -1 on failure. Colours are 0x00RRGGBB as made by GetColor. Strings are
// NUL-terminated code page 932 bytes unless a length is passed.
#pragma once

#include <cstddef>

// Play types of PlaySoundMem.
inline constexpr int kPlayTypeBack = 1;  // play once, return at once
inline constexpr int kPlayTypeLoop = 3;  // play looped, return at once

// Screens of SetDrawScreen.
inline constexpr int kScreenBack = -2;

// Font types of CreateFontToHandle.
inline constexpr int kFontTypeAntialiasing = 2;
inline constexpr int kFontTypeAntialiasingEdge = 3;

// --- Window ---------------------------------------------------------------
int SetWindowIconID(int id);
int SetMainWindowText(const char* text);
int SetGraphMode(int width, int height, int colorBits, int refreshRate);
int ChangeWindowMode(int windowed);
// Opens the window, audio (optional) and text. -1 when no video device opens.
int PlatformInit();
// Releases every platform resource and closes the window.
int PlatformEnd();

// --- Loop and clock ------------------------------------------------------------
// Drains window events: 0 while the window lives, -1 once it was closed.
int ProcessMessage();
// Milliseconds on a rising clock.
int GetNowCount(int useHighResolution = 0);
int SetWaitVSyncFlag(int flag);

// --- Screen ------------------------------------------------------------------
int SetDrawScreen(int screen);
int ClsDrawScreen();
int ClearDrawScreen();
int ScreenFlip();
// 0 nearest, 1 bilinear: used when images are scaled or rotated.
int SetDrawMode(int mode);
int SetTransColor(int red, int green, int blue);

// --- Drawing -----------------------------------------------------------------
unsigned int GetColor(int red, int green, int blue);
int DrawBox(int x1, int y1, int x2, int y2, unsigned int color, int fill);
// mode 0: no blending; mode 1: alpha blending at param/255.
int SetDrawBlendMode(int mode, int param);
int DrawGraph(int x, int y, int image, int trans);
int DrawExtendGraph(int x1, int y1, int x2, int y2, int image, int trans);
// Centred on (x, y); angle in radians; turn != 0 would mirror (the game passes 0).
int DrawRotaGraph(int x, int y, double scale, double angle, int image, int trans, int turn);

// --- Images --------------------------------------------------------------------
int LoadGraph(const char* path, int notUse3DFlag = 0);
int LoadMask(const char* path);
// LoadGraph and LoadMask of a file's bytes, which the caller has read (the platform opens
// nothing): path only names the picture, in errors and as PlatformPrefetchImages was
// given it. The answer is the load's.
int LoadGraphFromBytes(const char* path, const unsigned char* bytes, size_t size,
                       int notUse3DFlag = 0);
int LoadMaskFromBytes(const char* path, const unsigned char* bytes, size_t size);
// Writes the pixel size of an image; -1 for an unknown handle (outputs untouched).
int GetGraphSize(int image, int* width, int* height);
int MakeGraph(int width, int height, int notUse3DFlag = 0);
// A new handle that shows the rectangle (x, y, w, h) of the source image.
int DerivationGraph(int x, int y, int width, int height, int source);
// Copies the back-buffer rectangle (x1, y1)-(x2, y2) into the image made by MakeGraph.
int GetDrawScreenGraph(int x1, int y1, int x2, int y2, int image, int useClientFlag = 1);
int DeleteGraph(int image, int logOutFlag = 0);

// --- Text --------------------------------------------------------------------
int SetFontSize(int size);
// name nullptr: the default typeface. Returns a font handle or -1.
int CreateFontToHandle(const char* name, int size, int thickness, int fontType, int charSet = -1,
                       int edgeSize = -1, int italic = 0, int reuseHandle = -1, int reserved = -1);
// Any output pointer may be null; only the pixel size is meaningful.
int GetFontStateToHandle(char* name, int* size, int* thickness, int font);
int GetDrawStringWidthToHandle(const char* text, int byteLength, int font, int vertical = 0);
// Top-left of the text at (x, y). Type-3 fonts draw a 1 px edge in edgeColor.
int DrawStringToHandle(int x, int y, const char* text, unsigned int color, int font,
                       unsigned int edgeColor = 0, int vertical = 0);

// --- Sound ---------------------------------------------------------------------
// buffers: how many plays of the sound may sound at once.
int LoadSoundMem(const char* path, int buffers = 3, int unionHandle = -1);
// LoadSoundMem of a file's bytes, which the caller has read; path only names the sound.
int LoadSoundFromBytes(const char* path, const unsigned char* bytes, size_t size, int buffers = 3,
                       int unionHandle = -1);
int PlaySoundMem(int sound, int playType, int fromTop = 1);
int StopSoundMem(int sound);
int ChangeVolumeSoundMem(int volume, int sound);  // 0..255
int DeleteSoundMem(int sound, int logOutFlag = 0);

// --- Input ---------------------------------------------------------------------
// Non-zero while the key with that scan code (the classic PC set) is held.
int CheckHitKey(int scanCode);
// Every key at once: keys[code] is 1 where CheckHitKey(code) would answer non-zero, else
// 0, for the 256 codes 0..255. Answers 0. One call a frame in place of one a key.
inline constexpr int kKeyCodeCount = 256;
int GetHitKeyStateAll(char* keys);
// Pad state word of pad 1: down 0x1, left 0x2, right 0x4, up 0x8, buttons 0x10 up.
int GetJoypadInputState(int inputType);
