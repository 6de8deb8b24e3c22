// A traffic car: enters just beyond the right edge in its lane and drifts left with the
// road until the stage resolves a hit on it or it leaves the play area.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "objects/Lane.h"
#include "util/CDrawData.h"
#include "util/CImageManager.h"
#include "util/CPoint.h"

// Final: the stage updates and sweeps every one each frame, without dispatch.
class COtherCar final {
public:
    static constexpr double kStartX = 640.0;
    static constexpr double kScreenWidth = 640.0;

    // Starts at (640, row of the lane); a lane outside the three is a broken rule.
    COtherCar(const std::string& imageName, int32_t score, EColor color, double ownSpeed,
              double scrollSpeed, int32_t size, ELane lane);
    // The same with the picture named by a kept reference (looked up once a manager).
    COtherCar(const CImageRef& image, int32_t score, EColor color, double ownSpeed,
              double scrollSpeed, int32_t size, ELane lane);
    virtual ~COtherCar() = default;

    virtual bool fIsAlive() const { return alive; }
    // Beyond two sizes off either edge: not alive and escaped. Moves in every case.
    virtual void fUpdate() {
        drawData->fUpdateAnimation();
        const double x = position->fGetX();
        const double margin = 2.0 * size;
        if (x < -margin || x > kScreenWidth + margin) {
            alive = false;
            escaped = true;
        }
        position->fSetX((x + ownSpeed) + scrollSpeed);
    }
    virtual void fDraw() const;
    virtual void fSetScrollSpeed(double speed);

    double fGetOwnSpeed() const { return ownSpeed; }
    double fGetScrollSpeed() const { return scrollSpeed; }
    int32_t fGetSize() const { return size; }

    // The stage reads these and writes alive := false when it resolves a hit.
    int32_t score;
    PointD position;
    DrawDataPtr drawData;
    bool alive = true;
    bool escaped = false;
    EColor color;
    ELane lane;

private:
    double ownSpeed;
    double scrollSpeed;
    int32_t size;
};

using OtherCarPtr = std::shared_ptr<COtherCar>;
