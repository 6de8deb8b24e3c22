// Sends the traffic of one stage: when the next car comes, which kind and in which lane.
// Every choice is a draw from gRandom, in a fixed order (kind, lane, interval), which the
// replay relies on.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/COtherCar.h"

class CEnemyGenerator {
public:
    // level: the stage index 0..3; any other level never sends a car.
    explicit CEnemyGenerator(int32_t level);
    virtual ~CEnemyGenerator() = default;

    virtual void fSetScrollSpeed(double speed);
    // Once a frame: counts down, or appends one car and draws the next interval.
    // Must follow fSetScrollSpeed, since the interval scales with the speed.
    virtual void fGenerate(std::vector<OtherCarPtr>& cars);

    int32_t fGetLevel() const { return level; }
    int32_t fGetTimer() const { return timer; }
    double fGetScrollSpeed() const { return scrollSpeed; }

private:
    int32_t level;
    int32_t timer = 0;
    double scrollSpeed = 0.0;
    bool speedSet = false;
};
