// Screen coordinates: CPoint, CRect and the point template CPointT<int>/<double>.
// Points are shared objects: arithmetic returns new points, only setters change one.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>

#include "util/Pool.h"

// Holds integer or floating-point coordinate pairs and the four edges of a rectangle. CPointT
// points come from fMakePooled, through fNewPoint, fNewPointI or their own arithmetic, while
// CPoint sums use make_shared. Either way a shared_ptr is handed out, so a setter called through
// one holder is seen by all the others. CRect stores only its edges and works out width, height
// and center on request.
class CPoint {
public:
    CPoint() = default;
    CPoint(int32_t x, int32_t y) : x(x), y(y) {}
    virtual ~CPoint() = default;

    // Reads p through its virtual getters but its own x and y directly; the result is a plain
    // CPoint even when called on a derived object.
    virtual std::shared_ptr<CPoint> fAdd(const CPoint& p) const {
        return std::make_shared<CPoint>(x + p.fGetX(), y + p.fGetY());
    }
    virtual int32_t fGetX() const { return x; }
    virtual int32_t fGetY() const { return y; }
    virtual void fSetX(int32_t v) { x = v; }
    virtual void fSetY(int32_t v) { y = v; }

private:
    int32_t x = 0;
    int32_t y = 0;
};

// Final: positions are read several times a frame for every object, without dispatch.
template <class T>
class CPointT final {
public:
    using Ptr = std::shared_ptr<CPointT<T>>;

    CPointT(T x, T y) : x(x), y(y) {}
    virtual ~CPointT() = default;

    // Gives a separate point with the same values; take one before calling a setter on a point
    // that others may hold.
    virtual Ptr fClone() const { return make(x, y); }
    virtual Ptr fAdd(const CPointT& p) const { return make(x + p.fGetX(), y + p.fGetY()); }
    virtual Ptr fAddScalar(T n) const { return make(x + n, y + n); }
    virtual Ptr fSub(const CPointT& p) const { return make(x - p.fGetX(), y - p.fGetY()); }
    virtual Ptr fSubScalar(T n) const { return make(x - n, y - n); }
    // The scalar is the left operand: n = 10 on (3, 4) gives (7, 6), where fSubScalar gives (-7,
    // -6).
    virtual Ptr fScalarSub(T n) const { return make(n - x, n - y); }
    // Multiplies component by component, not as a dot product: (2, 3) and (4, 5) give (8, 15).
    virtual Ptr fMul(const CPointT& p) const { return make(x * p.fGetX(), y * p.fGetY()); }
    virtual Ptr fMulScalar(T n) const { return make(x * n, y * n); }
    // For the int instance both components of p must be nonzero, and quotients truncate toward
    // zero.
    virtual Ptr fDiv(const CPointT& p) const { return make(x / p.fGetX(), y / p.fGetY()); }
    virtual Ptr fDivScalar(T n) const { return make(x / n, y / n); }
    virtual Ptr fScalarDiv(T n) const { return make(n / x, n / y); }
    virtual Ptr fNegate() const { return make(-x, -y); }
    // Exact comparison with no tolerance, so double points reached by different arithmetic can
    // differ in the last bits.
    virtual bool fEquals(const CPointT& p) const { return x == p.fGetX() && y == p.fGetY(); }
    virtual T fGetX() const { return x; }
    virtual T fGetY() const { return y; }
    virtual void fSetX(T v) { x = v; }
    virtual void fSetY(T v) { y = v; }
    // Rotation about the origin; pi is taken as 3.141592. The int instance truncates.
    virtual Ptr fRotate(double degrees) const {
        // With this pi, 90 degrees falls just short of a quarter turn: (10, 0) becomes about
        // (0.000003, 9.9999999999995), which the int instance returns as (0, 9).
        const double r = degrees * (3.141592 / 180.0);
        const double c = std::cos(r);
        const double s = std::sin(r);
        const double nx = static_cast<double>(x) * c - static_cast<double>(y) * s;
        const double ny = static_cast<double>(x) * s + static_cast<double>(y) * c;
        return make(static_cast<T>(nx), static_cast<T>(ny));
    }

private:
    static Ptr make(T a, T b) { return fMakePooled<CPointT<T>>(a, b); }
    T x;
    T y;
};

using PointD = std::shared_ptr<CPointT<double>>;
using PointI = std::shared_ptr<CPointT<int32_t>>;

inline PointD fNewPoint(double x, double y) { return fMakePooled<CPointT<double>>(x, y); }
inline PointI fNewPointI(int32_t x, int32_t y) { return fMakePooled<CPointT<int32_t>>(x, y); }

class CRect {
public:
    CRect() = default;
    virtual ~CRect() = default;

    virtual int32_t fGetLeft() const { return left; }
    virtual int32_t fGetRight() const { return right; }
    virtual int32_t fGetTop() const { return top; }
    virtual int32_t fGetBottom() const { return bottom; }
    virtual void fSetLeft(int32_t v) { left = v; }
    virtual void fSetRight(int32_t v) { right = v; }
    virtual void fSetTop(int32_t v) { top = v; }
    virtual void fSetBottom(int32_t v) { bottom = v; }
    // The right edge is not counted: left 10 and right 30 give 20. Setters don't order the edges,
    // so right below left gives a negative width.
    virtual int32_t fGetWidth() const { return right - left; }
    virtual int32_t fGetHeight() const { return bottom - top; }
    // Integer division truncates toward zero, as C++ does.
    virtual PointI fGetCenter() const { return fNewPointI((left + right) / 2, (top + bottom) / 2); }

private:
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};
