/*
 * Checks the arithmetic, rotation, comparison and sharing of the point types, and the edges, size
 * and centre of a rectangle. Integer operations run from a table of lambdas applied to the same
 * two operands, while the floating-point, rotation and rectangle checks compare against worked
 * results. Integer results are expected to truncate toward zero throughout. Arithmetic must return
 * a new point and leave its operands unchanged, whereas setters change the object itself, so every
 * holder of a shared point sees the change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "util/CPoint.h"

namespace {

struct IntCase {
    const char* name;
    // A plain function pointer is enough because the table's lambdas capture nothing; scalars are
    // therefore written inside each lambda. The scalar-first operations take the scalar as left
    // operand: fScalarSub(3) on (7, -7) gives 3 - 7 = -4 and 3 + 7 = 10.
    PointI (*apply)(const CPointT<int32_t>& a, const CPointT<int32_t>& b);
    int32_t x;
    int32_t y;
};

// a = (7, -7), b = (2, -3); scalars as noted.
const IntCase kIntCases[] = {
    {"clone", [](const auto& a, const auto&) { return a.fClone(); }, 7, -7},
    {"add", [](const auto& a, const auto& b) { return a.fAdd(b); }, 9, -10},
    {"addScalar", [](const auto& a, const auto&) { return a.fAddScalar(3); }, 10, -4},
    {"sub", [](const auto& a, const auto& b) { return a.fSub(b); }, 5, -4},
    {"subScalar", [](const auto& a, const auto&) { return a.fSubScalar(3); }, 4, -10},
    {"scalarSub", [](const auto& a, const auto&) { return a.fScalarSub(3); }, -4, 10},
    {"mul", [](const auto& a, const auto& b) { return a.fMul(b); }, 14, 21},
    {"mulScalar", [](const auto& a, const auto&) { return a.fMulScalar(-2); }, -14, 14},
    {"div truncates", [](const auto& a, const auto& b) { return a.fDiv(b); }, 3, 2},
    {"divScalar truncates", [](const auto& a, const auto&) { return a.fDivScalar(2); }, 3, -3},
    {"scalarDiv truncates", [](const auto&, const auto& b) { return b.fScalarDiv(7); }, 3, -2},
    {"negate", [](const auto& a, const auto&) { return a.fNegate(); }, -7, 7},
};

TEST(PointIntTest, EveryOperationGivesNewPointAndLeavesOperandsAlone) {
    for (const IntCase& c : kIntCases) {
        SCOPED_TRACE(c.name);
        auto a = fNewPointI(7, -7);
        auto b = fNewPointI(2, -3);
        const PointI r = c.apply(*a, *b);
        // A fatal check, since the lines below dereference r. Both operands are still alive here,
        // so a different address proves that a separate object was returned.
        ASSERT_NE(r, nullptr);
        EXPECT_NE(r.get(), a.get());
        EXPECT_NE(r.get(), b.get());
        EXPECT_EQ(r->fGetX(), c.x);
        EXPECT_EQ(r->fGetY(), c.y);
        EXPECT_EQ(a->fGetX(), 7);
        EXPECT_EQ(a->fGetY(), -7);
        EXPECT_EQ(b->fGetX(), 2);
        EXPECT_EQ(b->fGetY(), -3);
    }
}

// The operands are chosen so that integer division would show: 7 / 2 must give 3.5, not 3, and -7
// / -4 must give 1.75, not 1. In fScalarDiv the point is the divisor, hence 1 / 2 = 0.5.
TEST(PointDoubleTest, ArithmeticIsFloatingPoint) {
    auto a = fNewPoint(7.0, -7.0);
    auto b = fNewPoint(2.0, -4.0);
    EXPECT_DOUBLE_EQ(a->fDiv(*b)->fGetX(), 3.5);
    EXPECT_DOUBLE_EQ(a->fDiv(*b)->fGetY(), 1.75);
    EXPECT_DOUBLE_EQ(a->fDivScalar(2.0)->fGetY(), -3.5);
    EXPECT_DOUBLE_EQ(b->fScalarDiv(1.0)->fGetX(), 0.5);
    EXPECT_DOUBLE_EQ(a->fMulScalar(0.5)->fGetX(), 3.5);
    EXPECT_DOUBLE_EQ(a->fSubScalar(0.25)->fGetY(), -7.25);
}

TEST(PointTest, RotationUsesShortPiAndIntegerTruncates) {
    struct Case {
        int32_t x, y;
        double degrees;
        int32_t rx, ry;
    };
    // With pi slightly short, a quarter turn of (100, 0) gives y just under 100, which truncates
    // to 99. Rounding to nearest would give 100, and rounding down would turn the half turn's -99
    // into -100. Zero degrees loses nothing.
    const Case cases[] = {
        {100, 0, 90, 0, 99},    // a little below 100, truncated
        {100, 0, 180, -99, 0},  // truncation toward zero, not down
        {10, 10, 45, 0, 14},   {100, 0, 0, 100, 0}, {0, 100, -90, 99, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const PointI r = fNewPointI(c.x, c.y)->fRotate(c.degrees);
        EXPECT_EQ(r->fGetX(), c.rx);
        EXPECT_EQ(r->fGetY(), c.ry);
    }
    const PointD d = fNewPoint(100.0, 0.0)->fRotate(90);
    // Short pi: x = 100 * (pi - 3.141592) / 2, not the 6e-15 of full precision.
    EXPECT_NEAR(d->fGetX(), 3.26795e-5, 1e-10);
    EXPECT_NEAR(d->fGetY(), 99.99999999999466, 1e-11);
    // The tolerance above is wider than the gap to 100, about 5.3e-12, so only this strict
    // comparison rules out an exact 100.
    EXPECT_LT(d->fGetY(), 100.0);
}

TEST(PointTest, EqualsComparesBothComponents) {
    auto p = fNewPoint(1.5, -2.0);
    EXPECT_TRUE(p->fEquals(*fNewPoint(1.5, -2.0)));
    EXPECT_FALSE(p->fEquals(*fNewPoint(1.5, 2.0)));
    EXPECT_FALSE(p->fEquals(*fNewPoint(-1.5, -2.0)));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto n = fNewPoint(nan, 0.0);
    // NaN differs from itself, so a point holding one is unequal even to itself; a shortcut that
    // compared addresses first would fail here.
    EXPECT_FALSE(n->fEquals(*n));
    EXPECT_TRUE(fNewPointI(3, 4)->fEquals(*fNewPointI(3, 4)));
    EXPECT_FALSE(fNewPointI(3, 4)->fEquals(*fNewPointI(4, 3)));
}

TEST(PointTest, SetterChangesThePointForEveryHolder) {
    PointD first = fNewPoint(1.0, 2.0);
    PointD second = first;  // e.g. an effect taking over a car's position
    second->fSetX(40.0);
    second->fSetY(-5.0);
    EXPECT_DOUBLE_EQ(first->fGetX(), 40.0);
    EXPECT_DOUBLE_EQ(first->fGetY(), -5.0);
    // Copying the pointer shares the point, but a clone is independent: changing it must leave the
    // first at 40.
    const PointD copy = first->fClone();
    copy->fSetX(0.0);
    EXPECT_DOUBLE_EQ(first->fGetX(), 40.0);
}

TEST(PlainPointTest, AddAndSetters) {
    const CPoint zero;
    EXPECT_EQ(zero.fGetX(), 0);
    EXPECT_EQ(zero.fGetY(), 0);
    CPoint a(3, -4);
    const CPoint b(10, 20);
    const auto sum = a.fAdd(b);
    EXPECT_EQ(sum->fGetX(), 13);
    EXPECT_EQ(sum->fGetY(), 16);
    EXPECT_EQ(a.fGetX(), 3);
    EXPECT_EQ(a.fGetY(), -4);
    EXPECT_NE(sum.get(), &a);
    a.fSetX(-1);
    a.fSetY(9);
    EXPECT_EQ(a.fGetX(), -1);
    EXPECT_EQ(a.fGetY(), 9);
}

TEST(RectTest, FieldsWidthHeightAndTruncatedCentre) {
    struct Case {
        int32_t left, top, right, bottom;
        int32_t width, height, cx, cy;
    };
    // The centre is the truncated half of the summed edges: (3 + 8) / 2 = 5. Adding half the width
    // to the left edge would differ in the second row, giving -3 + 1 = -2 instead of -1.
    const Case cases[] = {
        {3, -5, 8, 0, 5, 5, 5, -2},      // -5 / 2 truncates to -2
        {-3, 0, 0, 0, 3, 0, -1, 0},      // -3 / 2 is -1, not -2
        {10, 20, 4, 2, -6, -18, 7, 11},  // no order enforced: negative sizes
        {0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        CRect r;
        r.fSetLeft(c.left);
        r.fSetTop(c.top);
        r.fSetRight(c.right);
        r.fSetBottom(c.bottom);
        EXPECT_EQ(r.fGetLeft(), c.left);
        EXPECT_EQ(r.fGetTop(), c.top);
        EXPECT_EQ(r.fGetRight(), c.right);
        EXPECT_EQ(r.fGetBottom(), c.bottom);
        EXPECT_EQ(r.fGetWidth(), c.width);
        EXPECT_EQ(r.fGetHeight(), c.height);
        const PointI centre = r.fGetCenter();
        EXPECT_EQ(centre->fGetX(), c.cx);
        EXPECT_EQ(centre->fGetY(), c.cy);
        // The first centre is still held, so a different address shows that each call makes its
        // own point.
        EXPECT_NE(r.fGetCenter().get(), centre.get());
    }
    const CRect fresh;
    // The bitwise OR is zero only when all four edges are zero.
    EXPECT_EQ(fresh.fGetLeft() | fresh.fGetTop() | fresh.fGetRight() | fresh.fGetBottom(), 0);
}

}  // namespace
