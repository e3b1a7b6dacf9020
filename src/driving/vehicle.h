// Vehicle catalogue: the six vehicles, their factors, art and unlock rules.
#pragma once
#include <string>
#include <vector>

struct VehicleDef {
    std::string name, tag, desc;   // looked-up texts
    std::string img, img_lamp;     // sprite names; 14 frames, see vehicle_frame
    double size = 0.8;             // drawing size factor, also scales collision width
    double accel = 1, steer = 1, top = 1, spin = 1;  // factors on the driving model
    bool siren = false, gesture = false, warp = false;  // what the horn button does
    int lock_cup = -1;             // cup whose first completion unlocks it, -1 always open
    std::string lock_cheat;        // id of the cheat that unlocks it too, "" none
};

extern std::vector<VehicleDef> veh_all;

void vehicle_build();
const VehicleDef& vehicle_get(int i);
const VehicleDef& vehicle_set(int i);
std::string vehicle_tag(int i);
bool vehicle_unlocked(int i);
std::vector<int> vehicle_open_list();
int vehicle_unlocked_by(int cup);
void vehicle_guard();
constexpr int vehicle_frame(int pose, int phase) { return pose * 2 + phase; }
