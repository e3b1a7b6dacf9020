// The landmark pass and the one tunnel of the catalogue: the `oeresund` stage dives under
// the strait before the fork.
#include <algorithm>

#include "core/util.h"
#include "road/road.h"
#include "track/build.h"

namespace {

constexpr int tunnel_goal_gap = 55;   // the tunnel ends this many segments before the goal
constexpr int tunnel_approach = 12;   // segments before the portal cleared of scenery
constexpr int dip_lead = 30;          // the road starts to sink this far before the portal
constexpr int dip_full = 60;          // ... and is fully down this far after it
constexpr int dip_rise = 80;          // it starts to rise this far before the tunnel's end
constexpr int dip_surface = 10;       // ... and is back up this far before the end

}  // namespace

// The landmark table itself is filled in by the landmark work; the tunnel comes last.
void track_landmarks(const StageInfo& st, int goal) {
    if (st.feature == "oeresund") track_tunnel_cut(goal);
}

int track_tunnel_start(int goal) {
    // goal * 0.3 rounded in integers, so the exact half at goal 3885 goes up.
    return goal - tunnel_goal_gap - (goal * 3 + 5) / 10;
}

void track_tunnel_cut(int goal) {
    const int tun0 = track_tunnel_start(goal);
    const int t1 = goal - tunnel_goal_gap;
    const int n = int(segs.size());
    for (int t = std::max(0, tun0 - tunnel_approach); t < std::min(t1, n); ++t) {
        Segment& s = segs[size_t(t)];
        s.sprites.clear();
        if (t >= tun0) s.tunnel = t == tun0 ? TunnelKind::portal : TunnelKind::inside;
    }
    const double a0 = tun0 - dip_lead, a1 = tun0 + dip_full;
    const double b0 = t1 - dip_rise, b1 = t1 - dip_surface;
    for (int k = std::max(0, int(a0)); k < std::min(t1, n); ++k) {
        Segment& s = segs[size_t(k)];
        s.p1.wy += track_tunnel_dip(k, a0, a1, b0, b1);
        s.p2.wy += track_tunnel_dip(k + 1, a0, a1, b0, b1);
    }
}

double track_tunnel_dip(double x, double a0, double a1, double b0, double b1) {
    if (x <= a0 || x >= b1) return 0;
    if (x < a1) return ease_in_out(0, -tunnel_depth, (x - a0) / (a1 - a0));
    if (x <= b0) return -tunnel_depth;
    return ease_in_out(-tunnel_depth, 0, (x - b0) / (b1 - b0));
}
