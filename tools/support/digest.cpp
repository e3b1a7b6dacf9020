// State digest: FNV-1a over the fields of each part, written out one by one in a fixed
// byte order, never over struct memory (padding and pointers differ between builds).
#include "support/digest.h"
#include <cstring>
#include <cstdio>
#include <sstream>
#include <type_traits>
#include "core/game.h"
#include "driving/player.h"
#include "race/race.h"
#include "traffic/chase.h"
#include "traffic/traffic.h"

namespace {
struct Hasher {
    uint64_t h = 0xcbf29ce484222325ull;
    void byte(uint8_t b) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    void u64(uint64_t v) {
        for (int i = 0; i < 8; ++i) byte(uint8_t(v >> (8 * i)));
    }
    // A copy of the bits: the browser build's libc++ 14 has no std::bit_cast.
    template <class U, class T>
    static U bits_of(const T& v) {
        static_assert(sizeof(U) == sizeof(T));
        U u;
        std::memcpy(&u, &v, sizeof u);
        return u;
    }
    template <class T>
    void one(const T& v) {
        if constexpr (std::is_same_v<T, bool>) byte(v ? 1 : 0);
        else if constexpr (std::is_same_v<T, double>) u64(bits_of<uint64_t>(v));
        else if constexpr (std::is_same_v<T, float>) u64(bits_of<uint32_t>(v));
        else if constexpr (std::is_enum_v<T>) u64(uint64_t(int64_t(std::underlying_type_t<T>(v))));
        else if constexpr (std::is_integral_v<T>) u64(uint64_t(int64_t(v)));
        else {
            u64(v.size());
            for (char c : v) byte(uint8_t(c));
        }
    }
    template <class... T>
    void put(const T&... v) {
        (one(v), ...);
    }
};

uint64_t player_part() {
    Hasher h;
    h.put(pl.pos, pl.x, pl.speed, pl.gear, pl.steer, pl.spin, pl.spin_len, pl.spin_dir, pl.safe,
          pl.gest, pl.warp, pl.turbo, pl.turbo_chg, pl.bump, pl.offroad, pl.score);
    return h.h;
}

// The screen's texts are left out: they follow the language, the state does not.
uint64_t race_part() {
    Hasher h;
    h.put(race.stage, race.state, race.time_left, race.count_t, race.last_beep, race.cp_next,
          race.reset_cd, race.end_t, race.fork_side, race.next_stage, race.stopped, race.panel_t,
          race.time_bonus, race.stage_avg, race.run_t0, race.msg_col, race.msg_t);
    return h.h;
}

uint64_t traffic_part() {
    Hasher h;
    h.put(car_id, cars.size());
    for (const TrafficCar& c : cars)
        h.put(c.id, c.z, c.seg, c.lane, c.off, c.spr, c.frm, c.spd, c.spd_want, c.timer, c.pending,
              c.pending_lane, c.target_off, c.blink_dir, c.blink_t, c.moving, c.active, c.is_truck,
              c.slow_t, c.fade, c.hit_cd, c.half_w, c.len, c.was_ahead, c.sx, c.sy);
    return h.h;
}

uint64_t run_part() {
    Hasher h;
    h.put(std::string(screen_current_name()), run.mode, run.cup, run.difficulty, run.cur_stage,
          run.path.size());
    for (int st : run.path) h.put(st);
    h.put(run.stage_pick, run.select_row, run.run_score, run.run_time, run.run_time_left,
          run.crashes, run.run_dist, run.ending, run.result_ok, run.new_veh, run.vehicle,
          run.siren_on, run.paused, run.popups.size());
    for (const Popup& p : run.popups) h.put(p.x, p.y, p.t, p.colour);
    h.put(run.music_snd, run.eng, run.bg_far_off, run.bg_near_off, run.blink_on);
    // A chase adds its bot and its counts; every other run digests as it always did.
    if (run.mode == RunMode::chase) {
        const Rival& r = rival;
        h.put(chase_side, chase_stage, chase_rams, chase_cd, chase_over, r.active, r.pos, r.x, r.spd, r.kmh,
              r.frm, r.veh, r.lane, r.lane_t, r.stun, r.hold);
    }
    return h.h;
}
}  // namespace

StateDigest state_digest() { return StateDigest{{player_part(), race_part(), traffic_part(), run_part()}}; }

std::string digest_format(const StateDigest& d) {
    std::string out;
    for (int i = 0; i < StateDigest::part_count; ++i) {
        char hex[40];
        std::snprintf(hex, sizeof hex, "%s%s=%016llx", i ? " " : "", StateDigest::part_names[size_t(i)],
                      static_cast<unsigned long long>(d.part[size_t(i)]));
        out += hex;
    }
    return out;
}

bool digest_parse(const std::string& text, StateDigest& out) {
    std::istringstream in(text);
    std::string tok;
    std::array<bool, StateDigest::part_count> seen{};
    while (in >> tok) {
        const size_t eq = tok.find('=');
        if (eq == std::string::npos || tok.size() - eq - 1 != 16) return false;
        int idx = -1;
        for (int i = 0; i < StateDigest::part_count; ++i)
            if (tok.compare(0, eq, StateDigest::part_names[size_t(i)]) == 0 && std::string(StateDigest::part_names[size_t(i)]).size() == eq) idx = i;
        if (idx < 0 || seen[size_t(idx)]) return false;
        uint64_t v = 0;
        for (size_t k = eq + 1; k < tok.size(); ++k) {
            const char c = tok[k];
            const int n = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (n < 0) return false;
            v = v << 4 | uint64_t(n);
        }
        out.part[size_t(idx)] = v;
        seen[size_t(idx)] = true;
    }
    for (bool s : seen)
        if (!s) return false;
    return true;
}
