// The shell's own screens over a held scene: the options window and how to play. They
// open from the title (F2 or the pad's Back: options; F1: how to play; a corner hint
// says so) and from the pause window; how to play also opens from the options. While one
// is open the scene under it is held and none of its keys reach the game.
#pragma once

#include <memory>

#include "GameMain.h"

void fOpenOptions();
void fOpenHowToPlay();
// A screen is open (the pause window waits under it); how many are (how to play over
// the options is two).
bool fIsShellScreenOpen();
int fShellScreenCount();
// The options window waits for a key to bind: the shell's other keys keep still.
bool fIsCapturingKey();
// Closes every screen at once (tests; the scene under them changed).
void fCloseShellScreens();

// The layer that runs the screens, reads the title's keys for them and draws the title's
// corner hint; it also watches which device the player used last, for the hints.
std::shared_ptr<CSceneDriver> fMakeShellScreensDriver();
