// Vehicle catalogue: clamping, unlock rules by cup and cheat, the guard, tags and frames.
#include <gtest/gtest.h>
#include "core/game.h"
#include "driving/vehicle.h"
#include "present/lang.h"
#include "progress/cheats.h"
#include "progress/save.h"
#include "track/catalogue.h"

namespace {
// Checks the vehicle table through its lookups, the current choice in run and the unlock rules.
// The tests change shared globals directly (lang, cheat flags, cup_done), so SetUp prepares that
// state again before each one and selects vehicle 0.
class Vehicles : public ::testing::Test {
protected:
    // The language is cached before vehicle_build because the names are taken from it during the
    // build.
    void SetUp() override {
        lang_init();
        lang = 1;
        lang_cache();
        track_init();
        save_defaults();
        cheat_init();
        cheat_all = cheat_defs_build();
        vehicle_build();
        vehicle_set(0);
    }
    // The flag arrays run parallel to cheat_all, so the index of the matching id selects both
    // flags; an unknown id changes nothing.
    static void set_cheat(const char* id, bool found, bool on) {
        for (size_t i = 0; i < cheat_all.size(); ++i)
            if (cheat_all[i].id == id) { cheat_found[i] = found; cheat_on_flags[i] = on; }
    }
};
}  // namespace

TEST_F(Vehicles, LookupClampsAndTagsMarkMissingVehicles) {
    EXPECT_EQ(vehicle_get(9).img, "spr_lambo");
    EXPECT_EQ(vehicle_get(-2).img, "spr_car");
    EXPECT_EQ(vehicle_set(7).img, "spr_lambo");
    EXPECT_EQ(run.vehicle, 5);
    // Unlike the lookup, the tag does not clamp: an index outside 0 to 5 gives a dash.
    EXPECT_EQ(vehicle_tag(-1), "-");
    EXPECT_EQ(vehicle_tag(6), "-");
    EXPECT_EQ(vehicle_tag(4), "TM-88");
    EXPECT_EQ(vehicle_get(4).name, "TIME MACHINE");
    EXPECT_EQ(vehicle_get(2).img_lamp, "spr_car3_brakelamp");
    EXPECT_EQ(vehicle_frame(3, 0), 6);  // the garage's straight preview
    // Both frames fit index * 2 + second argument: 6 * 2 + 1 = 13, where a clamped index would
    // give 11.
    EXPECT_EQ(vehicle_frame(6, 1), 13);
}

TEST_F(Vehicles, OnlyTheHornActionOfEachVehicle) {
    struct Case { int i; bool siren, gesture, warp; };
    const Case cases[] = {{0, false, false, false}, {2, true, false, false}, {3, false, true, false}, {4, false, false, true}};
    for (const Case& c : cases) {
        const VehicleDef& v = vehicle_get(c.i);
        EXPECT_EQ(v.siren, c.siren) << c.i;
        EXPECT_EQ(v.gesture, c.gesture) << c.i;
        EXPECT_EQ(v.warp, c.warp) << c.i;
    }
}

TEST_F(Vehicles, UnlockByCupOrCheatAndTheGuard) {
    EXPECT_EQ(vehicle_open_list(), (std::vector<int>{0, 1, 3, 5}));
    // The argument is a cup and the result the vehicle it opens, or -1 for none.
    EXPECT_EQ(vehicle_unlocked_by(0), 4);
    EXPECT_EQ(vehicle_unlocked_by(1), 2);
    EXPECT_EQ(vehicle_unlocked_by(2), -1);
    EXPECT_EQ(vehicle_unlocked_by(3), -1);
    EXPECT_EQ(vehicle_unlocked_by(-1), -1) << "the always-open vehicles are unlocked by no cup";

    // The badge cheat opens the patrol car while it is found and on.
    set_cheat("fendrixamblot", true, true);
    EXPECT_TRUE(vehicle_unlocked(2));
    vehicle_set(2);
    vehicle_guard();
    EXPECT_EQ(run.vehicle, 2);
    set_cheat("fendrixamblot", true, false);
    EXPECT_FALSE(vehicle_unlocked(2));
    // The guard kept vehicle 2 while it was unlocked; now it falls back to 0.
    vehicle_guard();
    EXPECT_EQ(run.vehicle, 0);

    // Finishing cup 0 opens the time machine for good.
    cup_done[0] = true;
    // Vehicle 2 stays out: its cheat is off and cup 1 is unfinished.
    EXPECT_EQ(vehicle_open_list(), (std::vector<int>{0, 1, 3, 4, 5}));
}

TEST_F(Vehicles, NamesFollowTheLanguage) {
    const std::string english = vehicle_get(0).name;
    lang = 0;
    lang_cache();
    vehicle_build();
    // Selecting the same index again brings the rebuilt entry into run.veh.
    vehicle_set(run.vehicle);
    EXPECT_EQ(run.veh.name, L("veh_sport"));
    EXPECT_NE(run.veh.name, english);
    EXPECT_EQ(vehicle_get(4).name, "TIME MACHINE");  // the same in every language
    EXPECT_DOUBLE_EQ(vehicle_get(3).steer, 1.22);     // figures never change
}
