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
    // Inline: the stage's loop then makes no call for it.
    virtual void fUpdate() {
        drawData->fUpdateAnimation();
        drawData->fSetAlpha(static_cast<double>(drawData->fGetAlpha() + alphaStep));
        // The angle turns even while rotation is off, unseen.
        drawData->fSetAngle(drawData->fGetAngle() + spin);
        const double x = position->fGetX();
        const double y = position->fGetY();
        if (x < kMinX || x > kMaxX || y < kMinY || y > kMaxY) alive = false;
        if (life <= 0) alive = false;
        // A new point object: the car that handed its position over keeps the old one.
        // A point no one else holds is moved where it is, with the same sums.
        if (position.use_count() == 1) {
            position->fSetX(position->fGetX() + velocity->fGetX());
            position->fSetY(position->fGetY() + velocity->fGetY());
        } else {
            position = position->fAdd(*velocity);
        }
        position->fSetX(position->fGetX() + scrollSpeed);
        --life;
    }
    virtual void fDraw() const;
    virtual bool fIsAlive() const { return alive; }

    const PointD& fGetPosition() const { return position; }
    const PointD& fGetVelocity() const { return velocity; }
    const DrawDataPtr& fGetDrawData() const { return drawData; }
    double fGetScrollSpeed() const { return scrollSpeed; }
    int32_t fGetAlphaStep() const { return alphaStep; }
    int32_t fGetLife() const { return life; }
    int32_t fGetSpin() const { return spin; }

    // The area an effect may be in; outside it the effect ends.
    static constexpr double kMinX = -200.0;
    static constexpr double kMaxX = 840.0;
    static constexpr double kMinY = -200.0;
    static constexpr double kMaxY = 680.0;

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
