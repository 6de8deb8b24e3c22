// The sprite: animation frames, a frame timer and how the current frame is drawn
// (colour key, opacity, rotation, scale, stretch, offset). Owners keep the position.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "util/CPoint.h"

class CAnimationInfo {
public:
    CAnimationInfo(int32_t image, PointI offset) : image(image), offset(std::move(offset)) {}
    int32_t image;
    PointI offset;
};

class CDrawData;
using DrawDataPtr = std::shared_ptr<CDrawData>;

// Final: every sprite is drawn every frame, and its own calls then need no dispatch.
class CDrawData final {
public:
    CDrawData() = default;
    virtual ~CDrawData() = default;

    // A still sprite of one image (-1 is a broken rule): the animation never advances.
    static DrawDataPtr fCreateDrawData(int32_t image);

    virtual void fSetRotationEnabled(bool on);
    // The few calls an effect makes every frame are inline.
    virtual void fSetAngle(double degrees) { angle = degrees; }
    virtual bool fIsRotationEnabled() const;
    virtual double fGetAngle() const { return angle; }
    virtual void fSetTransFlag(bool on);
    virtual bool fGetTransFlag() const;
    virtual void fSetAlpha(double value) {  // clamped to 0..255 (NaN kept)
        alpha = value;
        // Comparisons are false for NaN, so a NaN stays as given.
        if (alpha < 0.0) alpha = 0.0;
        if (alpha > 255.0) alpha = 255.0;
    }
    virtual int32_t fGetAlpha() const {  // truncated toward zero
        // Out of int32_t's range: the "indefinite" integer the processor's own truncation
        // produces, instead of undefined behaviour.
        if (!(alpha > -2147483649.0 && alpha < 2147483648.0))
            return std::numeric_limits<int32_t>::min();
        return static_cast<int32_t>(alpha);
    }
    virtual int32_t fGetFrameCount() const;
    virtual void fSetFrameInterval(int32_t interval);
    virtual void fSetIntervalDivisor(int32_t divisor);
    virtual int32_t fGetFrameCounter() const;
    virtual void fSetFrameCounter(int32_t counter);
    virtual PointI fGetOffset() const;
    virtual void fSetStretch(bool on);
    virtual bool fIsStretch() const;
    virtual int32_t fGetWidth() const;
    virtual int32_t fGetHeight() const;
    virtual void fSetOffset(int32_t x, int32_t y);
    virtual void fSetSizeFromImage();
    virtual void fSetSize(int32_t w, int32_t h);  // also turns stretch on
    virtual void fSetStretchSizeFromImage();
    virtual void fSetSizeCentered(int32_t w, int32_t h);
    virtual void fCenterOnImage();
    virtual double fGetScale() const;
    virtual void fSetScale(double scale);
    // Copies every setting into d; d's frames gain this sprite's frame objects (shared).
    virtual void fCopyTo(CDrawData& d) const;
    virtual DrawDataPtr fClone() const;
    virtual void fAddFrame(int32_t image);
    virtual void fAddFrameWithOffset(int32_t image, PointI offset);
    virtual void fClearFrames();
    virtual void fResetAnimation();
    // Inline: every car, effect and the vehicle advance theirs every frame.
    virtual void fUpdateAnimation() {
        if (finished || frameInterval < 0) return;
        // No caller sets a divisor of 0; dividing by it would be undefined.
        if (intervalDivisor == 0) [[unlikely]]
            fZeroDivisor();
        const int32_t threshold = frameInterval / intervalDivisor;
        if (frameCounter < threshold) {
            ++frameCounter;
            return;
        }
        // Unsigned, so an empty list has a huge last index and the index keeps advancing.
        const auto lastIndex = static_cast<uint32_t>(frames.size()) - 1u;
        if (static_cast<uint32_t>(frameIndex) < lastIndex) {
            frameCounter = 0;
            ++frameIndex;
        } else if (loop) {
            frameCounter = 0;
            frameIndex = 0;
        } else {
            finished = true;
        }
    }
    virtual int32_t fGetCurrentImage() const;
    virtual PointI fGetCurrentFrameOffset() const;
    virtual void fSetLoop(bool on);

    // Draws the current frame at the position: plain, translucent or rotated.
    void fDraw(const CPointT<double>& position) const;

    // Read-only views for tests and tools.
    int32_t fGetFrameIndex() const { return frameIndex; }
    bool fIsFinished() const { return finished; }
    const std::vector<std::shared_ptr<CAnimationInfo>>& fGetFrames() const { return frames; }

private:
    [[noreturn]] static void fZeroDivisor();

    bool transFlag = true;
    double alpha = 255.0;
    bool rotationEnabled = false;
    double angle = 0.0;
    std::vector<std::shared_ptr<CAnimationInfo>> frames;
    int32_t width = 0;
    int32_t height = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t frameInterval = 0;
    int32_t intervalDivisor = 1;
    int32_t frameCounter = 0;
    int32_t frameIndex = 0;
    bool loop = true;
    bool finished = false;
    double scale = 1.0;
    bool stretch = false;
};
