// The three lanes of the road and the two liveries, shared by the player's vehicle
// and the traffic cars.
#pragma once

#include <cstdint>

// Larger values are higher on the screen.
enum class ELane : int32_t { BOTTOM = 0, MIDDLE = 1, TOP = 2 };

// Police cars wear the vehicle's normal livery, taxis are yellow.
enum class EColor : int32_t { NORMAL = 0, YELLOW = 1 };

inline constexpr bool fIsLaneValid(ELane lane) {
    return static_cast<int32_t>(lane) >= 0 && static_cast<int32_t>(lane) <= 2;
}

inline constexpr bool fIsColorValid(EColor color) {
    return static_cast<int32_t>(color) >= 0 && static_cast<int32_t>(color) <= 1;
}

// Row of a lane: the top edge of a sprite driving in it. Callers check the lane first
// (so that a broken lane names the caller), an invalid lane gives the top row.
inline constexpr double fLaneRowY(ELane lane) {
    switch (lane) {
        case ELane::BOTTOM:
            return 300.0;
        case ELane::MIDDLE:
            return 200.0;
        case ELane::TOP:
            break;
    }
    return 100.0;
}
