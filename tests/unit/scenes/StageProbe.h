// The stage with its state opened up, so a test can place cars and set the clock
// where a rule is decided.
#pragma once

#include <memory>
#include <string>

#include "objects/COtherCar.h"
#include "scenes/CStage.h"

class CStageProbe : public CStage {
public:
    using CStage::CStage;

    using CStage::combo;
    using CStage::effects;
    using CStage::fApplySpeed;
    using CStage::otherCars;
    using CStage::player;
    using CStage::remainingTime;
    using CStage::score;
    using CStage::speedType;
    using CStage::stageIndex;

    enum class EKind { TAXI, POLICE };

    // A car of the kind at x in the lane, moving with the road as the generator's would.
    OtherCarPtr fAddCar(EKind kind, ELane lane, double x) {
        const bool taxi = kind == EKind::TAXI;
        auto car = std::make_shared<COtherCar>(taxi ? "taxi.png" : "police.png", taxi ? 100 : 300,
                                               taxi ? EColor::YELLOW : EColor::NORMAL, 2.0,
                                               fGetScrollSpeed(), 128, lane);
        car->position->fSetX(x);
        otherCars.push_back(car);
        return car;
    }
};
