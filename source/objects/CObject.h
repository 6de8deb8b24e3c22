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
    virtual void fUpdate();
    virtual void fDraw() const;

    PointD position;
    DrawDataPtr drawData;
    double speed;  // written by the stage when the scroll speed changes
    bool alive = true;
};

using ObjectPtr = std::shared_ptr<CObject>;
