/*
 * Holds a sprite's frames and drawing settings, and turns them into platform draw calls. Frames
 * are added first, since the size helpers measure frame 0 and drawing needs a valid current frame.
 * The header's fUpdateAnimation moves the frame index, and fDraw then uses that frame with the
 * sprite's offset, opacity, angle and size. Positions stay in double until the last step, where
 * fTruncate makes them pixels.
 */
#include "util/CDrawData.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/Platform.h"
#include "util/Define.h"

namespace {

// Double to int toward zero. A value with no int (NaN, out of range) gives INT32_MIN,
// the "indefinite" integer the processor's own truncation produces, instead of undefined
// behaviour.
int32_t fTruncate(double v) {
    // The bounds lie one outside the int range and are exclusive because truncation drops the
    // fraction: 2147483647.9 still gives 2147483647. The test is negated so that NaN, which fails
    // each comparison, also lands here.
    if (!(v > -2147483649.0 && v < 2147483648.0)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace

DrawDataPtr CDrawData::fCreateDrawData(int32_t image) {
    MORVANE_ASSERT(image != -1);
    auto d = fMakePooled<CDrawData>();
    d->fAddFrame(image);
    // fUpdateAnimation returns at once on a negative interval, before it looks at the counter or
    // the frames.
    d->fSetFrameInterval(-1);
    return d;
}

void CDrawData::fSetRotationEnabled(bool on) { rotationEnabled = on; }
bool CDrawData::fIsRotationEnabled() const { return rotationEnabled; }
void CDrawData::fSetTransFlag(bool on) { transFlag = on; }
bool CDrawData::fGetTransFlag() const { return transFlag; }

int32_t CDrawData::fGetFrameCount() const { return static_cast<int32_t>(frames.size()); }
void CDrawData::fSetFrameInterval(int32_t interval) { frameInterval = interval; }
// The interval is divided by this in integers. Interval 8 with divisor 2 gives a threshold of 4:
// four updates raise the counter from 0 to 4 and the fifth changes the frame, so a frame lasts
// five updates.
void CDrawData::fSetIntervalDivisor(int32_t divisor) { intervalDivisor = divisor; }
int32_t CDrawData::fGetFrameCounter() const { return frameCounter; }
void CDrawData::fSetFrameCounter(int32_t counter) { frameCounter = counter; }
PointI CDrawData::fGetOffset() const { return fNewPointI(offsetX, offsetY); }
void CDrawData::fSetStretch(bool on) { stretch = on; }
bool CDrawData::fIsStretch() const { return stretch; }
int32_t CDrawData::fGetWidth() const { return width; }
int32_t CDrawData::fGetHeight() const { return height; }

void CDrawData::fSetOffset(int32_t x, int32_t y) {
    offsetX = x;
    offsetY = y;
}

// Measures frame 0, whichever frame is current, so at least one frame must be there. The stretch
// flag is left alone, unlike in fSetStretchSizeFromImage.
void CDrawData::fSetSizeFromImage() {
    MORVANE_CHECK_INDEX(0, frames.size());
    int w = 0;
    int h = 0;
    GetGraphSize(frames[0]->image, &w, &h);
    width = w;
    height = h;
}

void CDrawData::fSetSize(int32_t w, int32_t h) {
    width = w;
    height = h;
    stretch = true;
}

void CDrawData::fSetStretchSizeFromImage() {
    fSetSizeFromImage();
    stretch = true;
}

// Sets the offset so that the position becomes the middle of the box. Halves are whole numbers: a
// width of 33 gives an offset of -16. Stretch is not turned on, so an unrotated image still draws
// at its own size unless stretch was set before.
void CDrawData::fSetSizeCentered(int32_t w, int32_t h) {
    width = w;
    height = h;
    offsetX = -(w / 2);
    offsetY = -(h / 2);
}

void CDrawData::fCenterOnImage() {
    MORVANE_CHECK_INDEX(0, frames.size());
    int w = 0;
    int h = 0;
    GetGraphSize(frames[0]->image, &w, &h);
    fSetSizeCentered(w, h);
}

double CDrawData::fGetScale() const { return scale; }
void CDrawData::fSetScale(double value) { scale = value; }

void CDrawData::fCopyTo(CDrawData& d) const {
    d.transFlag = transFlag;
    d.alpha = alpha;
    d.rotationEnabled = rotationEnabled;
    d.angle = angle;
    // A copy of the list first, so that copying a sprite into itself doubles it cleanly.
    const std::vector<std::shared_ptr<CAnimationInfo>> mine = frames;
    // Frames are appended while the other settings are overwritten: copying 3 frames into a sprite
    // with 2 leaves 5, and the copied frameIndex counts from the target's own first frame. fClone
    // starts from an empty sprite, so there the index keeps its meaning.
    d.frames.insert(d.frames.end(), mine.begin(), mine.end());
    d.width = width;
    d.height = height;
    d.offsetX = offsetX;
    d.offsetY = offsetY;
    d.frameInterval = frameInterval;
    d.intervalDivisor = intervalDivisor;
    d.frameCounter = frameCounter;
    d.frameIndex = frameIndex;
    d.loop = loop;
    d.finished = finished;
    d.scale = scale;
    d.stretch = stretch;
}

DrawDataPtr CDrawData::fClone() const {
    auto d = fMakePooled<CDrawData>();
    fCopyTo(*d);
    return d;
}

void CDrawData::fAddFrame(int32_t image) {
    frames.push_back(fMakePooled<CAnimationInfo>(image, fNewPointI(0, 0)));
}

void CDrawData::fAddFrameWithOffset(int32_t image, PointI offset) {
    frames.push_back(fMakePooled<CAnimationInfo>(image, std::move(offset)));
}

void CDrawData::fClearFrames() { frames.clear(); }

void CDrawData::fResetAnimation() {
    frameCounter = 0;
    frameIndex = 0;
    // Opacity is reset along with the timer, so a faded sprite starts again opaque.
    alpha = 255.0;
}

void CDrawData::fZeroDivisor() {
    fAssertFail(__FILE__, __LINE__, "assertion failed: intervalDivisor != 0");
}

int32_t CDrawData::fGetCurrentImage() const {
    MORVANE_CHECK_INDEX(frameIndex, frames.size());
    return frames[static_cast<size_t>(frameIndex)]->image;
}

PointI CDrawData::fGetCurrentFrameOffset() const {
    MORVANE_CHECK_INDEX(frameIndex, frames.size());
    return frames[static_cast<size_t>(frameIndex)]->offset;
}

void CDrawData::fSetLoop(bool on) { loop = on; }

void CDrawData::fDraw(const CPointT<double>& position) const {
    const int32_t a = fGetAlpha();
    const bool rotated = fIsRotationEnabled();
    const int32_t image = fGetCurrentImage();
    const int trans = transFlag ? 1 : 0;
    const double drawScale = scale;

    MORVANE_CHECK_INDEX(frameIndex, frames.size());
    const PointI& frameOffset = frames[static_cast<size_t>(frameIndex)]->offset;
    // The offsets are summed as integers (without wrapping), then added in double.
    const auto dx = static_cast<int64_t>(offsetX) + frameOffset->fGetX();
    // Widening to 64 bits before the sum keeps two large offsets from overflowing.
    const auto dy = static_cast<int64_t>(offsetY) + frameOffset->fGetY();
    const double qx = position.fGetX() + static_cast<double>(dx);
    const double qy = position.fGetY() + static_cast<double>(dy);

    // q is the top-left corner here; the far edges are summed before truncation.
    auto drawUnrotated = [&] {
        if (stretch) {
            // With qx at -0.5 and a width of 20 the edges become 0 and 19; truncating the corner
            // first would put the right edge at 20.
            DrawExtendGraph(fTruncate(qx), fTruncate(qy), fTruncate(qx + width),
                            fTruncate(qy + height), image, trans);
        } else {
            DrawGraph(fTruncate(qx), fTruncate(qy), image, trans);
        }
    };

    // The plain path needs a scale of exactly 1.0. It honours stretch, with width and height each
    // applied.
    if (!rotated && drawScale == 1.0) {
        if (a >= 255) {
            // Opaque drawing relies on blend mode 0 being in force.
            drawUnrotated();
        } else {
            SetDrawBlendMode(1, a);
            drawUnrotated();
            // Blending goes back to mode 0 because the opaque path draws without setting a mode.
            SetDrawBlendMode(0, 0);
        }
        return;
    }

    // Rotated or scaled (a NaN scale too): q is the centre, and blending is always set.
    const double radians = angle * 3.141592 / 180.0;
    SetDrawBlendMode(1, a);
    if (stretch) {
        MORVANE_CHECK_INDEX(0, frames.size());
        int gw = 0;
        int gh = 0;
        GetGraphSize(frames[0]->image, &gw, &gh);
        // Uniform scale by the width ratio; the height plays no part.
        const double widthScale = static_cast<double>(width) / static_cast<double>(gw);
        // A width of 64 over a 32-pixel image gives a scale of 2.0. The sprite's own scale is not
        // applied when stretch is on, and the ratio comes from frame 0 even when another frame is
        // drawn.
        DrawRotaGraph(fTruncate(qx), fTruncate(qy), widthScale, radians, image, trans, 0);
    } else {
        DrawRotaGraph(fTruncate(qx), fTruncate(qy), drawScale, radians, image, trans, 0);
    }
    SetDrawBlendMode(0, 0);
}
