// The first screen after start-up, until the title screen exists.
#pragma once
#include <memory>
#include "core/game.h"

std::unique_ptr<Screen> start_screen_create();
