// The player's emergency vehicle: fixed at the left of the road in one of three lanes,
// with a livery that decides which cars it clears and a siren that is sound and light only.
#pragma once

#include "objects/Lane.h"
#include "util/CDrawData.h"
#include "util/CPoint.h"

// Final: updated every frame, without dispatch.
class CMedrover final {
public:
    static constexpr double kX = 40.0;
    static constexpr int32_t kFrameInterval = 32;  // the light bar flashes every 33 frames

    // TOP lane, normal livery, siren off, at (40, 100).
    CMedrover();
    virtual ~CMedrover() = default;

    // Inline: the stage's frame then makes no call for it.
    virtual void fUpdate() { drawData->fUpdateAnimation(); }
    virtual void fDraw() const;
    // A fresh sprite for the livery and siren (so the flashing restarts lit), then placed.
    virtual void fSetupDrawData();
    // A new point object in the lane's row; holders of the old one keep its coordinates.
    virtual void fUpdatePosition();
    virtual void fToggleColor();
    // On: the siren loops. Off: every sound effect stops.
    virtual void fToggleSiren();
    virtual void fMoveUp();    // no-op in the top lane
    virtual void fMoveDown();  // no-op in the bottom lane

    bool fIsSirenOn() const { return sirenOn; }
    const DrawDataPtr& fGetDrawData() const { return drawData; }

    // Read by the stage's hit check; only this class writes them. The x is always 40.
    ELane lane = ELane::TOP;
    EColor color = EColor::NORMAL;
    PointD position;

private:
    bool sirenOn = false;
    DrawDataPtr drawData;
};
