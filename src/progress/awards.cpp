// Awards: definitions in the current language.
#include "progress/awards.h"
#include <algorithm>

#include "core/game.h"
#include "present/lang.h"
#include "progress/save.h"

std::vector<AwardDef> aw_defs;
AwardToast aw_toast;
bool stage_clean = true;

void award_init() {
    aw_toast = AwardToast{0, 0};
    stage_clean = true;
}

std::vector<AwardDef> award_defs_build() {
    static constexpr const char* keys[8][2] = {
        {"aw_crash", "aw_crash_d"}, {"aw_roam", "aw_roam_d"},   {"aw_lead", "aw_lead_d"},
        {"aw_world", "aw_world_d"}, {"aw_safe", "aw_safe_d"},   {"aw_staff", "aw_staff_d"},
        {"aw_nordic", "aw_nordic_d"}, {"aw_grand", "aw_grand_d"},
    };
    std::vector<AwardDef> out;
    for (const auto& k : keys) out.push_back({L(k[0]), L(k[1])});
    return out;
}

const std::vector<AwardDef>& award_defs() { return aw_defs; }

int award_stages_driven(int c) {
    if (c < 0 || size_t(c) >= stages_driven.size()) return 0;
    const auto& d = stages_driven[size_t(c)];
    return int(std::count(d.begin(), d.end(), true));
}

void award_note_stage(int stage) {
    stage_clean = true;
    if (stage < 0 || stage > 14) return;
    const size_t c = size_t(run.cup);
    if (c >= stages_driven.size() || stages_driven[c][size_t(stage)]) return;
    stages_driven[c][size_t(stage)] = true;
    save_store();
}
