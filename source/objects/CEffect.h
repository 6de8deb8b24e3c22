// A short-lived picture that moves, turns and fades by itself: a cleared car flying off
// spinning, or the explosion of a crash.
#pragma once

#include <cstdint>
#include <memory>

#include "util/CDrawData.h"
#include "util/CPoint.h"

// Final: the stage updates and sweeps every one each frame, without dispatch.
class CEffect final {
public:
    // Keeps the sprite and point objects themselves. Draws the spin from gRandom:
    // 10..20 degrees a frame, then its sign (two draws, in this order).
    CEffect(DrawDataPtr drawData, PointD position, PointD velocity, int32_t life,
            double scrollSpeed, int32_t alphaStep);
    virtual ~CEffect() = default;

    // Animates, fades, turns; ends when out of the area or out of life (judged before
    // this frame's move, so an ending effect still moves and is drawn once more).
    virtual void fUpdate();
    virtual void fDraw() const;
    virtual bool fIsAlive() const { return alive; }

    const PointD& fGetPosition() const { return position; }
    const PointD& fGetVelocity() const { return velocity; }
    const DrawDataPtr& fGetDrawData() const { return drawData; }
    double fGetScrollSpeed() const { return scrollSpeed; }
    int32_t fGetAlphaStep() const { return alphaStep; }
    int32_t fGetLife() const { return life; }
    int32_t fGetSpin() const { return spin; }

private:
    int32_t alphaStep;
    PointD position;  // replaced by a new point every frame
    PointD velocity;
    DrawDataPtr drawData;
    bool alive = true;
    double scrollSpeed;
    int32_t life;
    int32_t spin = 0;
};

using EffectPtr = std::shared_ptr<CEffect>;
