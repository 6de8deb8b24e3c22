// The end of every game and replay told in words to the platform (PlatformAnnounce): the
// web page announces it, since its canvas says nothing to assistive technology.
#pragma once

#include <string>

// Observes the stage from now on (once; a second call does nothing).
void fInstallAnnouncer();
// What is announced when a game (or, replay true, a replay) ends with this score, in the
// language chosen now.
std::string fGameOverAnnouncement(bool replay, int score);
