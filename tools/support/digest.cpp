// State digest: FNV-1a over the fields of each part, written out one by one in a fixed
// byte order, never over struct memory (padding and pointers differ between builds).
#include "support/digest.h"
#include <cstring>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <tuple>
#include <type_traits>
#include <utility>
#include "core/game.h"
#include "driving/player.h"
#include "net/net.h"
#include "progress/awards.h"
#include "progress/cheats.h"
#include "progress/save.h"
#include "race/ghost.h"
#include "race/race.h"
#include "traffic/chase.h"
#include "traffic/traffic.h"

namespace {
// Every field of a digested record is either hashed or named as left out, below. The
// count of a record's fields comes from aggregate initialisation: the most initialisers
// `T{...}` takes. A field added to a record without being named breaks the build here.
struct AnyField {
    template <class T>
    operator T() const;  // unevaluated only
};
template <class T, class... A>
concept takes = requires { T{std::declval<A>()...}; };
template <class T, class... A>
consteval size_t field_count() {
    if constexpr (takes<T, A..., AnyField>) return field_count<T, A..., AnyField>();
    else return sizeof...(A);
}
// Whether hashed and skipped, each giving a tie of some fields of a T, name as many
// fields as T has.
template <class T, auto hashed, auto skipped>
consteval bool names_all() {
    static_assert(std::is_aggregate_v<T>, "a digested record is no longer an aggregate: count its fields another way");
    return std::tuple_size_v<std::invoke_result_t<decltype(hashed), const T&>> +
               std::tuple_size_v<std::invoke_result_t<decltype(skipped), const T&>> ==
           field_count<T>();
}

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
        else if constexpr (std::is_same_v<T, std::string>) {
            u64(v.size());
            for (char c : v) byte(uint8_t(c));
        } else if constexpr (requires { v.first; v.second; }) {
            one(v.first);  // an entry of a map
            one(v.second);
        } else {
            // A container: its length, then each element.
            u64(uint64_t(std::size(v)));
            // A vector<bool>'s elements are proxies; libc++ keeps them so under auto.
            using E = typename T::value_type;
            for (const auto& e : v) {
                if constexpr (std::is_same_v<E, bool>) one(bool(e));
                else one(e);
            }
        }
    }
    template <class... T>
    void put(const T&... v) {
        (one(v), ...);
    }
    template <class... T>
    void put(const std::tuple<T...>& t) {
        std::apply([&](const auto&... v) { put(v...); }, t);
    }
};

auto player_hashed(const PlayerState& p) {
    return std::tie(p.pos, p.x, p.speed, p.gear, p.steer, p.spin, p.spin_len, p.spin_dir, p.safe, p.gest, p.warp,
                    p.turbo, p.turbo_chg, p.flash, p.bump, p.offroad, p.score);
}
auto player_skipped(const PlayerState&) { return std::tie(); }
static_assert(names_all<PlayerState, player_hashed, player_skipped>(),
              "PlayerState has a field the digest does not name: hash it in player_hashed (or, if it cannot "
              "change a run, name it in player_skipped) and record the replays again");

auto race_hashed(const RaceScreen& r) {
    return std::tie(r.stage, r.state, r.time_left, r.count_t, r.last_beep, r.cp_next, r.reset_cd, r.end_t,
                    r.fork_side, r.next_stage, r.stopped, r.panel_t, r.time_bonus, r.stage_avg, r.run_t0, r.msg_col,
                    r.msg_t);
}
// The catalogue record and the palette follow from the stage; the texts follow the
// language, the state does not.
auto race_skipped(const RaceScreen& r) { return std::tie(r.st, r.th, r.msg, r.msg_sub); }
static_assert(names_all<RaceScreen, race_hashed, race_skipped>(),
              "RaceScreen has a field the digest does not name: hash it in race_hashed (or, if it cannot "
              "change a run, name it in race_skipped) and record the replays again");

auto car_hashed(const TrafficCar& c) {
    return std::tie(c.id, c.z, c.seg, c.lane, c.off, c.spr, c.frm, c.spd, c.spd_want, c.timer, c.pending,
                    c.pending_lane, c.target_off, c.blink_dir, c.blink_t, c.moving, c.active, c.is_truck, c.slow_t,
                    c.fade, c.hit_cd, c.half_w, c.len, c.was_ahead, c.sx, c.sy);
}
auto car_skipped(const TrafficCar&) { return std::tie(); }
static_assert(names_all<TrafficCar, car_hashed, car_skipped>(),
              "TrafficCar has a field the digest does not name: hash it in car_hashed (or, if it cannot "
              "change a run, name it in car_skipped) and record the replays again");

auto popup_hashed(const Popup& p) { return std::tie(p.x, p.y, p.t, p.colour); }
auto popup_skipped(const Popup& p) { return std::tie(p.text); }  // follows the language
static_assert(names_all<Popup, popup_hashed, popup_skipped>(),
              "Popup has a field the digest does not name: hash it in popup_hashed (or, if it cannot "
              "change a run, name it in popup_skipped) and record the replays again");

// The popups are hashed one by one after the rest (popup_hashed).
auto run_hashed(const RunState& r) {
    return std::tie(r.mode, r.cup, r.difficulty, r.cur_stage, r.path, r.stage_pick, r.select_row, r.menu_rows,
                    r.run_score, r.run_time, r.run_time_left, r.crashes, r.run_dist, r.ending, r.result_ok, r.new_veh,
                    r.vehicle, r.siren_on, r.paused, r.music_snd, r.eng, r.bg_far_off, r.bg_near_off, r.blink_on);
}
// The vehicle's catalogue entry follows from run.vehicle.
auto run_skipped(const RunState& r) { return std::tie(r.veh, r.popups); }
static_assert(names_all<RunState, run_hashed, run_skipped>(),
              "RunState has a field the digest does not name: hash it in run_hashed (or, if it cannot "
              "change a run, name it in run_skipped) and record the replays again");

auto rival_hashed(const Rival& r) {
    return std::tie(r.active, r.pos, r.x, r.spd, r.kmh, r.frm, r.flags, r.veh, r.name, r.finished, r.time_ms,
                    r.score, r.lane, r.lane_t, r.stun, r.hold);
}
auto rival_skipped(const Rival& r) { return std::tie(r.spr); }  // follows from veh
static_assert(names_all<Rival, rival_hashed, rival_skipped>(),
              "Rival has a field the digest does not name: hash it in rival_hashed (or, if it cannot "
              "change a run, name it in rival_skipped) and record the replays again");

auto score_hashed(const ScoreEntry& e) { return std::tie(e.name, e.score, e.datum, e.goal, e.veh); }
auto score_skipped(const ScoreEntry&) { return std::tie(); }
static_assert(names_all<ScoreEntry, score_hashed, score_skipped>(),
              "ScoreEntry has a field the digest does not name: hash it in score_hashed (or, if it cannot "
              "change a run, name it in score_skipped) and record the replays again");

auto toast_hashed(const AwardToast& t) { return std::tie(t.idx, t.t); }
auto toast_skipped(const AwardToast&) { return std::tie(); }
static_assert(names_all<AwardToast, toast_hashed, toast_skipped>(),
              "AwardToast has a field the digest does not name: hash it in toast_hashed (or, if it cannot "
              "change a run, name it in toast_skipped) and record the replays again");

uint64_t player_part() {
    Hasher h;
    h.put(player_hashed(pl));
    return h.h;
}

auto ghost_frame_hashed(const GhostFrame& f) { return std::tie(f.pos, f.x, f.frm, f.flags); }
auto ghost_frame_skipped(const GhostFrame&) { return std::tie(); }
static_assert(names_all<GhostFrame, ghost_frame_hashed, ghost_frame_skipped>(),
              "GhostFrame has a field the digest does not name: hash it in ghost_frame_hashed and record the "
              "replays again");

auto ghost_run_hashed(const GhostRun& g) { return std::tie(g.cup, g.stage, g.veh, g.goal_step, g.cp_step); }
auto ghost_run_skipped(const GhostRun& g) { return std::tie(g.frames); }  // hashed one by one
static_assert(names_all<GhostRun, ghost_run_hashed, ghost_run_skipped>(),
              "GhostRun has a field the digest does not name: hash it in ghost_run_hashed (or name it in "
              "ghost_run_skipped) and record the replays again");

// What the race shows of a ghost; the run being recorded is the player's own, already
// hashed, and what is kept of it shows on the next start.
auto ghost_hashed(const GhostRace& g) {
    return std::tie(g.shown, g.step, g.split, g.split_t, g.goal_known, g.goal_diff, g.new_best, g.new_time);
}
auto ghost_skipped(const GhostRace& g) { return std::tie(g.best, g.recording, g.rec); }
static_assert(names_all<GhostRace, ghost_hashed, ghost_skipped>(),
              "GhostRace has a field the digest does not name: hash it in ghost_hashed (or, if it cannot "
              "change a run, name it in ghost_skipped) and record the replays again");

uint64_t race_part() {
    Hasher h;
    h.put(race_hashed(race));
    // A race with a ghost adds the ghost shown and where it stands; one without is hashed
    // as before, so recordings without a ghost keep their digests.
    if (ghost.shown) {
        h.put(ghost_hashed(ghost));
        h.put(ghost_run_hashed(ghost.best));
        h.put(ghost.best.frames.size());
        for (const GhostFrame& f : ghost.best.frames) h.put(ghost_frame_hashed(f));
    }
    return h.h;
}

uint64_t traffic_part() {
    Hasher h;
    h.put(car_id, cars.size());
    for (const TrafficCar& c : cars) h.put(car_hashed(c));
    return h.h;
}

uint64_t run_part() {
    Hasher h;
    h.put(std::string(screen_current_name()));
    h.put(run_hashed(run));
    h.put(run.popups.size());
    for (const Popup& p : run.popups) h.put(popup_hashed(p));
    // A chase adds its bot and its counts.
    if (run.mode == RunMode::chase) {
        h.put(chase_side, chase_stage, chase_rams, chase_cd, chase_over);
        h.put(rival_hashed(rival));
    }
    return h.h;
}

// What a run leaves in the save file and the awards: goals, scores, stages driven, the
// statistics, the cheats found, and the toast on screen. The leaderboard's address and
// key are settings of the machine, not of the run.
uint64_t progress_part() {
    Hasher h;
    h.put(goals_seen, awards, eggs_seen, stages_driven, cup_done, cheat_found, cheat_on_flags);
    h.put(scores.size());
    for (const ScoreList& list : scores)
        for (const ScoreEntry& e : list) h.put(score_hashed(e));
    h.put(stat_crashes, stat_full_t, stat_dist, stat_races, stat_duels, stat_wins, stat_risky, profile_name);
    h.put(toast_hashed(aw_toast));
    h.put(stage_clean);
    return h.h;
}

// The LAN duel: the conversation's state and, in a duel, the other car as it arrived.
// Sockets, the address dialled and the port differ between machines; the status text
// follows the language.
uint64_t net_part() {
    Hasher h;
    h.put(net_state, net_host, net_name, net_seed, net_stage, net_send_t, net_quiet, net_result, net_linked,
          net_wait_t, net_alone, net_own_ms);
    if (run.mode == RunMode::lan) h.put(rival_hashed(rival));
    return h.h;
}
}  // namespace

StateDigest state_digest() {
    return StateDigest{{player_part(), race_part(), traffic_part(), run_part(), progress_part(), net_part()}};
}

std::string digest_format(const StateDigest& d) {
    std::string out;
    for (int i = 0; i < StateDigest::part_count; ++i) {
        char hex[40];
        // Zero-padded to 16 digits because digest_parse accepts no other length. The buffer leaves
        // 21 characters for a part name; a longer one would be cut off.
        std::snprintf(hex, sizeof hex, "%s%s=%016llx", i ? " " : "", StateDigest::part_names[size_t(i)],
                      static_cast<unsigned long long>(d.part[size_t(i)]));
        out += hex;
    }
    return out;
}

// Reads what digest_format writes, with the parts in any order but each exactly once. Parts are
// stored as they are read, so out may be partly overwritten when this returns false.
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
        // Rejects an unknown name and a part given twice.
        if (idx < 0 || seen[size_t(idx)]) return false;
        uint64_t v = 0;
        for (size_t k = eq + 1; k < tok.size(); ++k) {
            const char c = tok[k];
            const int n = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (n < 0) return false;
            // Sixteen digits of four bits fill v exactly, so nothing is shifted out. "1f" at the
            // end adds 1, then 1 * 16 + 15 = 31.
            v = v << 4 | uint64_t(n);
        }
        out.part[size_t(idx)] = v;
        seen[size_t(idx)] = true;
    }
    // A missing part fails the parse, and so does empty text.
    for (bool s : seen)
        if (!s) return false;
    return true;
}
