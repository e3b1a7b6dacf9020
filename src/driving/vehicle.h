// Vehicle catalogue: the six vehicles, their factors, art and unlock rules.
#pragma once
#include <string>
#include <vector>
#include "core/vehicle_def.h"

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
