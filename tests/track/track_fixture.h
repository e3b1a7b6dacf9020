// The track builder from scratch, with no game started: a fresh run, road and catalogue,
// and no water side left over from the stage before.
#pragma once
#include <gtest/gtest.h>

#include "core/game.h"
#include "road/road.h"
#include "track/build.h"
#include "track/catalogue.h"

class TrackTest : public ::testing::Test {
protected:
    void SetUp() override {
        run = RunState{};
        road_init();
        track_init();
        track_build_reset();
    }
    void TearDown() override { build_water = WaterSide::none; }
};
