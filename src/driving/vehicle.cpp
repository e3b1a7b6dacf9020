// Vehicle catalogue: the six vehicles, rebuilt whenever the language changes.
#include "driving/vehicle.h"
#include <algorithm>
#include "core/game.h"
#include "present/lang.h"
#include "progress/cheats.h"
#include "progress/save.h"

// Empty until the first vehicle_build. Each rebuild clears it, so a reference kept from
// vehicle_get does not survive a language change.
std::vector<VehicleDef> veh_all;

namespace {
// The part of a vehicle that no language changes. Texts stand here as keys, so vehicle_build can
// look them up afresh each time.
struct VehicleRow {
    const char* name_key;  // nullptr: the fixed name below
    const char* fixed_name;
    const char* tag_key;
    const char* desc_key;
    const char* img;
    double size, accel, steer, top, spin;
    bool siren, gesture, warp;
    // Index into cup_done; negative means open from the start.
    int lock_cup;
    // A second way to open a locked vehicle; "" where there is none.
    const char* lock_cheat;
};
// A row's position is the vehicle's index, the number run.vehicle holds, so reordering rows
// changes what an index means.
constexpr VehicleRow rows[] = {
    {"veh_sport", nullptr, "tag_sport", "veh_sport_d", "spr_car", 0.8, 1, 1, 1, 1, false, false, false, -1, ""},
    {"veh_green", nullptr, "tag_green", "veh_green_d", "spr_car2", 0.8, 1, 1, 1, 1, false, false, false, -1, ""},
    {"veh_police", nullptr, "tag_police", "veh_police_d", "spr_car3", 0.8, 0.94, 0.98, 0.95, 0.96, true, false, false, 1, "fendrixamblot"},
    {"veh_bike", nullptr, "tag_bike", "veh_bike_d", "spr_bike", 0.75, 1.12, 1.22, 0.94, 1.5, false, true, false, -1, ""},
    {nullptr, "TIME MACHINE", "tag_dmc", "veh_dmc_d", "spr_dmc", 0.8, 0.92, 0.86, 1.1, 0.96, false, false, true, 0, "pdkqxfped"},
    {"veh_v12", nullptr, "tag_v12", "veh_v12_d", "spr_lambo", 0.8, 1.12, 1.1, 1.09, 1.14, false, false, false, -1, ""},
};
constexpr int count = int(std::size(rows));
}  // namespace

void vehicle_build() {
    veh_all.clear();
    for (const VehicleRow& r : rows) {
        VehicleDef v;
        v.name = r.name_key ? L(r.name_key) : std::string(r.fixed_name);
        v.tag = L(r.tag_key);
        v.desc = L(r.desc_key);
        v.img = r.img;
        v.img_lamp = std::string(r.img) + "_brakelamp";
        v.size = r.size; v.accel = r.accel; v.steer = r.steer; v.top = r.top; v.spin = r.spin;
        v.siren = r.siren; v.gesture = r.gesture; v.warp = r.warp;
        v.lock_cup = r.lock_cup;
        v.lock_cheat = r.lock_cheat;
        veh_all.push_back(std::move(v));
    }
}

// Out-of-range indices are clamped, not refused: -3 gives vehicle 0 and 9 gives vehicle 5.
const VehicleDef& vehicle_get(int i) {
    if (veh_all.size() != size_t(count)) vehicle_build();
    return veh_all[size_t(std::clamp(i, 0, count - 1))];
}

// run.veh is filled from the catalogue here, so this must run again after a rebuild for its texts
// to follow the language.
const VehicleDef& vehicle_set(int i) {
    run.vehicle = std::clamp(i, 0, count - 1);
    run.veh = vehicle_get(run.vehicle);
    return vehicle_get(run.vehicle);
}

std::string vehicle_tag(int i) {
    if (i < 0 || i >= count) return "-";
    return vehicle_get(i).tag;
}

bool vehicle_unlocked(int i) {
    const VehicleDef& v = vehicle_get(i);
    if (v.lock_cup < 0) return true;
    // The size test comes first because cup_done may be shorter than the cup index needs.
    if (v.lock_cup < int(cup_done.size()) && cup_done[size_t(v.lock_cup)]) return true;
    return !v.lock_cheat.empty() && cheat_on(v.lock_cheat);
}

std::vector<int> vehicle_open_list() {
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        if (vehicle_unlocked(i)) out.push_back(i);
    return out;
}

// The first matching row wins: cup 1 gives vehicle 2, cup 0 gives vehicle 4, cup 2 gives -1.
int vehicle_unlocked_by(int cup) {
    if (cup < 0) return -1;  // -1 marks the vehicles no cup locks
    for (int i = 0; i < count; ++i)
        if (rows[i].lock_cup == cup) return i;
    return -1;
}

// Vehicle 0 is a sure fallback because its row has no lock.
void vehicle_guard() {
    if (!vehicle_unlocked(run.vehicle)) vehicle_set(0);
}
