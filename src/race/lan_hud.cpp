// The duel's line on the race HUD.
#include "race/lan_hud.h"

#include <cmath>

#include "core/font.h"
#include "core/game.h"
#include "driving/player.h"
#include "net/net.h"
#include "race/race.h"
#include "road/road.h"
#include "traffic/chase.h"

namespace {
constexpr int line_y = 44;
constexpr Rgb col_dist = 0xFFE278, col_warn = 0xFF8C78;
}  // namespace

LanHudLine hud_lan_line() {
    // During the countdown both stand at the start, under the gate's banner.
    if (rival.active && race.state != RaceState::countdown) {
        const double d = (rival.pos - pl.pos) / road_seg_len * 2;  // two metres per segment
        return {std::to_string(std::lround(std::fabs(d))) + " M " + (d >= 0 ? ">" : "<"), false};
    }
    if (net_alone) return {net_msg, true};
    return {};
}

void hud_lan() {
    if (run.mode != RunMode::lan) return;
    const LanHudLine line = hud_lan_line();
    if (!line.text.empty())
        draw_px_shadow(160, line_y, line.text, 1, line.warn ? col_warn : col_dist, TextAlign::centre);
}
