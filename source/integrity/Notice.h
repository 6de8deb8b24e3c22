// Faults the game plays on through: each said once on standard error and, for a few
// seconds, over the picture. Nothing here changes what a game or a replay does.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GameMain.h"

// One line "morvane: <text>" on standard error, nothing on screen: files skipped at
// start-up, which the player has not seen yet.
void fWarn(const std::string& text);

// A fault the player should know of. headline is the player's text in Japanese (shown
// through the language table); detail names the file and the system's reason. Standard
// error gets "morvane: <English headline>: <detail>".
void fNotice(const std::string& headline, const std::string& detail);

struct SNotice {
    std::string headline;
    std::string detail;
    int shownFrames = 0;  // frames the driver has drawn it
};
// The notices posted so far (tests, the driver).
const std::vector<SNotice>& fNotices();
void fClearNotices();

// Draws the notices of the last few seconds along the bottom of the screen; never holds
// or speeds up the scene.
std::shared_ptr<CSceneDriver> fMakeNoticeDriver();
