// The game's shared services without a window: what the game builds at start-up, less
// the title menu, on the recording platform with its log switched off.
#pragma once

void fInitHeadlessServices();
