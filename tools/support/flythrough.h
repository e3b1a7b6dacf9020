// The fly-through screen of the simulator: a camera at a steady speed along one stage of one cup.
#pragma once
#include <memory>
#include "core/game.h"

// Left/right switch the stage, up/down the cup, Escape quits; speed in world units/s.
std::unique_ptr<Screen> flythrough_create(int cup, int stage, double speed);
