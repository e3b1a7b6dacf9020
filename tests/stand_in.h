// A screen that only has a name: stands in for a screen a test expects to be opened.
#pragma once
#include <memory>

#include "core/game.h"

struct StandIn : Screen {
    const char* id;
    explicit StandIn(const char* i) : id(i) {}
    const char* name() const override { return id; }
};

inline std::unique_ptr<Screen> stand_in(const char* id) { return std::make_unique<StandIn>(id); }
