#include "objects/CEnemyGenerator.h"

#include <cmath>
#include <memory>

#include "GameMain.h"
#include "util/Define.h"

namespace {

// The two kinds of traffic: picture, points before the stage's rate, livery.
struct SCarKind {
    const CImageRef& image;
    int32_t score;
    EColor color;
};
const CImageRef kTaxiImage("taxi.png");
const CImageRef kPoliceImage("police.png");
const SCarKind kTaxi{kTaxiImage, 100, EColor::YELLOW};
const SCarKind kPolice{kPoliceImage, 300, EColor::NORMAL};
constexpr double kOwnSpeed = 2.0;
constexpr int32_t kCarSize = 128;

}  // namespace

CEnemyGenerator::CEnemyGenerator(int32_t level) : level(level) {}

void CEnemyGenerator::fSetScrollSpeed(double speed) {
    scrollSpeed = speed;
    speedSet = true;
}

void CEnemyGenerator::fGenerate(std::vector<OtherCarPtr>& cars) {
    MORVANE_ASSERT(speedSet);
    if (level < 0 || level > 3) return;  // no traffic, and no count-down either
    if (timer != 0) {
        --timer;
        return;
    }
    // Interval bounds in road pixels; later stages send cars more often. Worked out only
    // for a car that comes: the counting-down frames need none of it.
    int32_t a = static_cast<int32_t>(scrollSpeed * -30.0);
    int32_t b = static_cast<int32_t>(scrollSpeed * -50.0);
    switch (level) {
        case 1:
            a = (4 * a) / 5;
            b = (4 * b) / 5;
            break;
        case 2:
            a = (3 * a) / 5;
            b = (3 * b) / 5;
            break;
        case 3:
            a = a / 2;
            b = b / 2;
            break;
        default:
            break;
    }

    // The kind first: 1 taxi in 5 at level 0, 4 in 5 at level 1, even later on.
    const SCarKind* kind = nullptr;
    if (level == 0) {
        kind = gRandom->fGetRange(0, 4) == 0 ? &kTaxi : &kPolice;
    } else if (level == 1) {
        kind = gRandom->fGetRange(0, 4) == 0 ? &kPolice : &kTaxi;
    } else {
        kind = gRandom->fGetRange(0, 1) == 0 ? &kPolice : &kTaxi;
    }
    const auto lane = static_cast<ELane>(gRandom->fGetRange(0, 2));
    cars.push_back(fMakePooled<COtherCar>(kind->image, kind->score, kind->color, kOwnSpeed,
                                          scrollSpeed, kCarSize, lane));

    // The next car comes after the drawn number of calls, this one included.
    const double speed = std::fabs(scrollSpeed);
    const auto lo = static_cast<int32_t>(static_cast<double>(a) / speed);
    const auto hi = static_cast<int32_t>(static_cast<double>(b) / speed);
    timer = gRandom->fGetRange(lo, hi);
    --timer;
}
