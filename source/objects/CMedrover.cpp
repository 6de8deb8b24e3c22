/*
 * Keeps the player's vehicle as a lane, a livery and a siren flag, and derives its sprite and
 * position from them. Livery and siren changes rebuild the sprite, which also places it again; a
 * lane change only replaces the position.
 */
#include "objects/CMedrover.h"

#include "GameMain.h"
#include "util/CImageManager.h"
#include "util/CSoundManager.h"
#include "util/Define.h"

namespace {

const CImageRef kNormal("medrover_normal.png");
const CImageRef kNormalOn("medrover_normal_on.png");
const CImageRef kYellow("medrover_yellow.png");
const CImageRef kYellowOn("medrover_yellow_on.png");

}  // namespace

// Needs gImageManager in place, since the sprite is built here.
CMedrover::CMedrover() { CMedrover::fSetupDrawData(); }

void CMedrover::fDraw() const { drawData->fDraw(*position); }

void CMedrover::fSetupDrawData() {
    MORVANE_ASSERT(fIsColorValid(color));
    drawData = fMakePooled<CDrawData>();
    drawData->fSetFrameInterval(kFrameInterval);
    const bool yellow = color == EColor::YELLOW;
    // With the siren on the lit picture comes first, then the plain one.
    if (sirenOn) {
        drawData->fAddFrame((yellow ? kYellowOn : kNormalOn).fGet(*gImageManager));
    }
    // The only frame while the siren is off, so nothing flashes then.
    drawData->fAddFrame((yellow ? kYellow : kNormal).fGet(*gImageManager));
    fUpdatePosition();
}

void CMedrover::fUpdatePosition() {
    MORVANE_ASSERT(fIsLaneValid(lane));
    position = fNewPoint(kX, fLaneRowY(lane));
}

void CMedrover::fToggleColor() {
    color = color == EColor::NORMAL ? EColor::YELLOW : EColor::NORMAL;
    fSetupDrawData();
}

void CMedrover::fToggleSiren() {
    if (!sirenOn) {
        gSoundManager->fPlaySe(CSoundManager::ESoundEffect::SIREN, true);
        sirenOn = true;
    } else {
        gSoundManager->fStopAllSe();
        sirenOn = false;
    }
    fSetupDrawData();
}

void CMedrover::fMoveUp() {
    if (lane == ELane::TOP) return;
    // The early return keeps the sum within 0..2: BOTTOM 0 becomes 1, MIDDLE 1 becomes 2.
    lane = static_cast<ELane>((static_cast<int32_t>(lane) + 1) % 3);
    fUpdatePosition();
}

void CMedrover::fMoveDown() {
    if (lane == ELane::BOTTOM) return;
    // Adding 2 modulo 3 steps down by one without going negative: TOP gives 4 % 3 = 1.
    lane = static_cast<ELane>((static_cast<int32_t>(lane) + 2) % 3);
    fUpdatePosition();
}
