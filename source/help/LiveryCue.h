// The colour aid's cue: the taxis' roof sign on the player's vehicle while it wears the
// yellow livery (the livery that clears taxis), so that the livery reads by shape too.
// Drawing only: nothing that a game or a replay computes reads it.
#pragma once

#include "objects/CMedrover.h"

// The cue over a vehicle picture whose top-left corner is at (x, y), drawn at the
// picture's scale. Nothing when the cue's picture is missing.
void fDrawLiveryCue(double x, double y, double scale = 1.0);
// Over the player's vehicle as it stands, when it wears the yellow livery.
void fDrawLiveryCueOn(const CMedrover& vehicle);
