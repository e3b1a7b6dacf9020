// Sky events and the hidden extras: the seasonal windows, the sleigh and fireworks state
// machine and its drawing, the eggs by the road and their sightings.
#include "track/sky.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/game.h"
#include "platform/sprites.h"
#include "platform/sys.h"
#include "road/road.h"
#include "theme/theme.h"
#include "track/build.h"

// Runs one timed sky event at a time over a race, and scatters eggs along a stage while it is
// being built. A reset draws the first delay; the updates count it down, start the event that
// stage and date allow, advance it and draw a new delay once it has run its length. Drawing leaves
// the event state alone but reports what it showed as an egg sighting, which is marked once and
// handed to a hook. Events and egg placing share one random generator, which is why egg placing
// saves and restores its state.
SkyState sky;
std::array<bool, egg_count> eggs_seen{};
SkyHooks sky_hooks;

namespace {

constexpr double first_delay = 5, first_delay_spread = 14;     // seconds to the first event
constexpr double later_delay = 12, later_delay_spread = 26;    // seconds between events
constexpr double sleigh_y = 16, sleigh_y_spread = 30;          // pixels
constexpr double sleigh_bob = 5, sleigh_bob_rate = 2.4;        // pixels, radians per second
constexpr double sleigh_seen_from = -40, sleigh_seen_to = 360; // x range in which it counts
constexpr double burst_gap = 0.22, burst_gap_spread = 0.4;     // seconds between bursts
constexpr double burst_x = 20, burst_x_spread = 280;
constexpr double burst_y = 12, burst_y_spread = 62;
constexpr double burst_sc = 0.55, burst_sc_spread = 0.6;
constexpr double burst_fade_from = 0.5, burst_fade_rate = 1.6;
// Event times add up 1/60 s steps; a length of 7.5 s must end after 450 of them.
constexpr double time_eps = 1e-9;
constexpr Rgb burst_colours[] = {0xFF7878, 0x78C8FF, 0xFFE278, 0xBE8CFF, 0x8CFFAA};

// Builds that drew eggs: mixed into the clock seed, so two builds in the same
// millisecond still place them apart.
uint32_t egg_builds = 0;

// Without a connected hook the cheat counts as off and the date alone decides.
bool holidays() { return sky_hooks.holidays && sky_hooks.holidays(); }

bool race_showing() { return std::strcmp(screen_current_name(), "race") == 0; }

struct WaterEgg { const char* spr; double base, spread; int egg; };
constexpr WaterEgg water_eggs[] = {
    {"spr_dolphin", 2.2, 1.8, egg_dolphin},
    {"spr_whale", 3.2, 2.4, egg_whale},
    {"spr_mermaid", 1.9, 0.25, egg_mermaid},
    {"spr_sub", 2.8, 2.0, egg_sub},
};

// rng_int includes its upper bound, so a goal of 1000 gives segments 60 to 920. The max keeps the
// range positive on a very short stage, which then gets 60 or 61.
int egg_segment(int goal) { return eggs_first_seg + rng_int(std::max(1, goal - eggs_first_seg - eggs_goal_margin)); }

}  // namespace

bool xmas_time() {
    if (holidays()) return true;
    const LocalTime t = sys_local_time();
    return t.month == 12 && t.day >= 5 && t.day <= 27;
}

bool newyear_time() {
    if (holidays()) return true;
    const LocalTime t = sys_local_time();
    return t.month == 12 && t.day == 31;
}

void track_easter_eggs(const StageInfo& st, int goal) {
    // The eggs draw from a generator of their own, seeded from the clock, so that they
    // land elsewhere on every build; the stage's own sequence then goes on untouched.
    const RngState stage_rng = rng_state();
    ++egg_builds;
    // The casts and products wrap at 32 bits, which is harmless for a seed.
    rng_seed(uint32_t(std::llround(sys_ms())) * 2654435761u ^ egg_builds * 40503u);

    const WaterSide water = WaterSide(st.water);
    if (water != WaterSide::none) {
        const int n = 2 + rng_int(3);
        for (int k = 0; k < n; ++k) {
            const int seg = egg_segment(goal);
            // With water on one side only, the enum value itself serves as the sign of the offset.
            const int side = water == WaterSide::both ? (rng_int(1) ? 1 : -1) : int(water);
            const WaterEgg& e = water_eggs[rng_int(3)];
            road_add_sprite(seg, sprite_get(e.spr), 0, side * (e.base + rng_real(e.spread)), 1, e.egg);
        }
    }
    if (xmas_time() && st.theme == "snow") {
        const int gift = sprite_get("spr_gift");
        const int n = 7 + rng_int(9);
        for (int k = 0; k < n; ++k) {
            const int seg = egg_segment(goal);
            const int frm = rng_int(2);
            const int side = rng_int(1) ? 1 : -1;
            road_add_sprite(seg, gift, frm, side * (1.2 + rng_real(0.3)), 1, egg_gift);
        }
    }
    // This has to follow the last egg draw, or the stage built afterwards would differ from run to
    // run.
    rng_restore(stage_rng);
}

void sky_event_reset() {
    sky = SkyState{};
    sky.delay = first_delay + rng_real(first_delay_spread);
}

int sky_event_possible(const StageInfo& st) {
    if (xmas_time() && st.theme == "snow") return sky_sleigh;
    if (newyear_time() && st.feature == "neon") return sky_fireworks;
    return sky_none;
}

// Any kind other than the two events leaves the sky idle. The delay is not touched here; the
// update sets it when the event ends.
void sky_event_start(int kind) {
    sky.kind = kind;
    sky.t = 0;
    sky.bursts.clear();
    if (kind == sky_sleigh) {
        sky.dur = sky_sleigh_len;
        const int d = rng_int(1) ? 1 : -1;
        sky.x = d > 0 ? -80 : 400;
        // 480 pixels in 7.5 s make 64 pixels per second, negative when it starts at 400.
        sky.vx = d * sky_sleigh_span / sky.dur;
        sky.y = sleigh_y + rng_real(sleigh_y_spread);
    } else if (kind == sky_fireworks) {
        sky.dur = sky_fireworks_len;
        // Zero makes the first burst go off on the next update.
        sky.next = 0;
    } else {
        sky.kind = sky_none;
    }
}

void sky_event_update(double dt, const StageInfo& st) {
    const int possible = sky_event_possible(st);
    // Checked on every step, so a running event is dropped as soon as the date window or the cheat
    // no longer allows it.
    if (possible == sky_none) {
        sky.kind = sky_none;
        sky.bursts.clear();
        return;
    }
    if (sky.kind == sky_none) {
        sky.delay -= dt;
        if (sky.delay <= 0) sky_event_start(possible);
        return;
    }
    sky.t += dt;
    if (sky.kind == sky_sleigh) sky.x += sky.vx * dt;
    if (sky.kind == sky_fireworks) {
        sky.next -= dt;
        // Bursts stop one second before the end, at 6 of 7 s, so the last one can live out its
        // full second.
        if (sky.next <= 0 && sky.t < sky.dur - 1 - time_eps) {
            sky.next = burst_gap + rng_real(burst_gap_spread);
            SkyBurst b;
            b.x = burst_x + rng_real(burst_x_spread);
            b.y = burst_y + rng_real(burst_y_spread);
            b.sc = burst_sc + rng_real(burst_sc_spread);
            b.col = burst_colours[rng_int(int(std::size(burst_colours)) - 1)];
            sky.bursts.push_back(b);
        }
        for (SkyBurst& b : sky.bursts) b.t += dt;
        std::erase_if(sky.bursts, [](const SkyBurst& b) { return b.t > sky_burst_life; });
    }
    if (sky.t >= sky.dur - time_eps) {
        sky.kind = sky_none;
        sky.bursts.clear();
        sky.delay = later_delay + rng_real(later_delay_spread);
    }
}

void sky_event_draw() {
    if (sky.kind == sky_none || !race_showing()) return;
    if (sky.kind == sky_sleigh) {
        const float y = float(sky.y + std::sin(sky.t * sleigh_bob_rate) * sleigh_bob);
        gfx_sprite(sprite_get("spr_sleigh"), 0, float(sky.x), y, sky.vx < 0 ? -1.0f : 1.0f, 1);
        // At 64 pixels per second it counts from about 0.6 s after the start, in either direction.
        if (sky.x > sleigh_seen_from && sky.x < sleigh_seen_to) sky_event_note_egg(egg_sleigh);
        return;
    }
    const int spr = sprite_get("spr_firework");
    for (const SkyBurst& b : sky.bursts) {
        // An age of 0.5 s gives frame 3; at exactly 1 s the product is 6, which the clamp brings
        // back to the last frame, 5.
        const int frame = std::clamp(int(std::floor(b.t * sky_burst_frames)), 0, sky_burst_frames - 1);
        // Opaque until 0.5 s, then fading to 0.2 at the end of its life.
        const double alpha = 1 - std::max(0.0, b.t - burst_fade_from) * burst_fade_rate;
        gfx_sprite(spr, frame, float(b.x), float(b.y), float(b.sc), float(b.sc), 0, b.col,
                   float(std::clamp(alpha, 0.0, 1.0)));
    }
    if (!sky.bursts.empty()) sky_event_note_egg(egg_firework);
}

void sky_event_note_egg(int egg) {
    if (egg < 0 || egg >= egg_count || !race_showing()) return;
    if (eggs_seen[size_t(egg)]) return;
    // Marked before the hook runs, so a save made there already includes this egg.
    eggs_seen[size_t(egg)] = true;
    if (sky_hooks.egg_seen) sky_hooks.egg_seen(egg);
}

int sky_eggs_seen_count() { return int(std::count(eggs_seen.begin(), eggs_seen.end(), true)); }
