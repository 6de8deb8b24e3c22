// A plain scrolling picture: the stage's road tiles ("bg.png").
#pragma once

#include <memory>
#include <string>

#include "util/CDrawData.h"
#include "util/CImageManager.h"
#include "util/CPoint.h"

// Final: the stage updates and sweeps every one each frame, without dispatch.
class CObject final {
public:
    // Keeps the given position object itself; moves it in place by speed each frame.
    CObject(const std::string& imageName, PointD position, double speed);
    // The same with the picture named by a kept reference (looked up once a manager).
    CObject(const CImageRef& image, PointD position, double speed);
    virtual ~CObject() = default;

    virtual bool fIsAlive() const { return alive; }
    // Far beyond either edge (x < -512 or x > 1152): not alive. Moves in every case.
    // Inline, as the other per-frame steps of the stage's objects: the stage's loops
    // then make no call for them.
    virtual void fUpdate() {
        const double x = position->fGetX();
        if (x < kLeftLimit || x > kRightLimit) alive = false;
        position->fSetX(x + speed);
    }
    virtual void fDraw() const;

    static constexpr double kLeftLimit = -512.0;
    static constexpr double kRightLimit = 1152.0;

    PointD position;
    DrawDataPtr drawData;
    double speed;  // written by the stage when the scroll speed changes
    bool alive = true;
};

using ObjectPtr = std::shared_ptr<CObject>;
