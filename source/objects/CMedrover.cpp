#include "objects/CMedrover.h"

#include "GameMain.h"
#include "util/CImageManager.h"
#include "util/CSoundManager.h"
#include "util/Define.h"

CMedrover::CMedrover() { CMedrover::fSetupDrawData(); }

void CMedrover::fUpdate() { drawData->fUpdateAnimation(); }

void CMedrover::fDraw() const { drawData->fDraw(*position); }

void CMedrover::fSetupDrawData() {
    MORVANE_ASSERT(fIsColorValid(color));
    drawData = std::make_shared<CDrawData>();
    drawData->fSetFrameInterval(kFrameInterval);
    const bool yellow = color == EColor::YELLOW;
    // With the siren on the lit picture comes first, then the plain one.
    if (sirenOn) {
        drawData->fAddFrame(
            gImageManager->fGetImage(yellow ? "medrover_yellow_on.png" : "medrover_normal_on.png"));
    }
    drawData->fAddFrame(
        gImageManager->fGetImage(yellow ? "medrover_yellow.png" : "medrover_normal.png"));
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
    lane = static_cast<ELane>((static_cast<int32_t>(lane) + 1) % 3);
    fUpdatePosition();
}

void CMedrover::fMoveDown() {
    if (lane == ELane::BOTTOM) return;
    lane = static_cast<ELane>((static_cast<int32_t>(lane) + 2) % 3);
    fUpdatePosition();
}
