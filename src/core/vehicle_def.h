// The record of one vehicle of the catalogue. The run state holds the selected one;
// driving/vehicle.h builds the catalogue.
#pragma once
#include <string>

struct VehicleDef {
    std::string name, tag, desc;   // looked-up texts
    std::string img, img_lamp;     // sprite names; 14 frames, see vehicle_frame
    double size = 0.8;             // drawing size factor, also scales collision width
    double accel = 1, steer = 1, top = 1, spin = 1;  // factors on the driving model
    bool siren = false, gesture = false, warp = false;  // what the horn button does
    int lock_cup = -1;             // cup whose first completion unlocks it, -1 always open
    std::string lock_cheat;        // id of the cheat that unlocks it too, "" none
};
