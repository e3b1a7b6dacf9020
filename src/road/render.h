// Road renderer: one frame of the pseudo-3D world (backdrops, road, tunnels, scenery,
// the rival and traffic) drawn from a camera riding above the road.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/gfx.h"
#include "road/road.h"
#include "theme/theme.h"

constexpr double road_cam_height = 1400;         // world units above the road under the camera
constexpr int road_draw_dist = 240;              // segments drawn ahead of the camera's segment
constexpr double road_tunnel_height = 2400 * 150;  // ceiling on screen = point scale x this, pixels
constexpr double road_tunnel_wall = 1.28;        // half-widths from the centre to a tunnel wall
constexpr double road_sprite_scale = 2400;       // drawn size = point scale x this x size factor
constexpr double road_traffic_scale = 0.9;       // traffic cars on top of road_sprite_scale
constexpr double road_rival_ahead = 1750;        // the rival's car stands this far ahead of its pos
constexpr Rgb road_tunnel_dark = 0x0A0C10;       // what tunnels fade to
constexpr int road_egg_min_px = 14;              // a hidden extra counts once drawn this wide

// What the renderer needs of one traffic car. The traffic pool passes its cars to
// road_render as a list of these; Segment::cars holds indices into that list.
struct RenderCar {
    bool active = false;  // inactive cars are skipped
    double z = 0;         // distance along the road, world units (within its segment)
    double off = 0;       // lateral position, half-widths
    int spr = -1;         // vehicle sprite id
    int frm = 0;          // frame of the sprite (steering pose)
    double fade = 1;      // opacity 0..1; below 1 the car is fading out
    int blink_dir = 0;    // direction indicator: -1 left, 1 right, 0 off
    // Written by road_render for each car it draws: top centre of the car on screen,
    // where the score popups rise from.
    double sx = 0, sy = 0;
};

// What the renderer needs of the rival's car (the chase bot or the LAN peer), passed in
// as the traffic cars are.
struct RenderRival {
    bool active = false;   // drawn at all
    double pos = 0;        // like the camera's pos: its car stands road_rival_ahead further on
    double x = 0;          // lateral position, half-widths
    int spr = -1, frm = 0; // its vehicle sprite and frame
    std::string_view name; // label above its marker, "" none
    double size = 1;       // size factor of its car on the world scale; the race passes the
                           // one the player's own car is drawn with, so the two match
    double alpha = 1;      // opacity of its car: below 1 for a ghost of a past run
    // Written by road_render: the foot of its car on screen and the car's scale; sx is -1
    // when it was not drawn.
    double sx = -1, sy = 0, scale = 0;
};

// Every pixel the renderer puts down goes through one of these calls. Without a sink of
// its own the renderer draws straight into the current target (render_sink_direct); a
// recorder set with road_render_set_sink sees the same calls in the same order, so a
// frame can be replayed elsewhere or inspected.
struct RenderSink {
    void (*quad)(Rgb c, double x1, double y1, double w1, double x2, double y2, double w2);
    void (*wall)(Rgb c, double x1, double y1a, double y1b, double x2, double y2a, double y2b);
    void (*band)(Rgb c, double y1, double xa1, double xb1, double y2, double xa2, double xb2);
    // Filled rectangle with inclusive far edges, as gfx_rect.
    void (*rect)(Rgb c, double x1, double y1, double x2, double y2);
    // Filled circle drawn as a 16-sided polygon.
    void (*circle)(Rgb c, double x, double y, double r);
    // draw_scaled with all its clips.
    void (*scaled)(int spr, int frm, double scale, double x, double y, double ax, double ay,
                   double clip_y, double alpha, double clip_top, double clip_left,
                   double clip_right);
    // A frame placed by the sprite's own origin, scaled evenly, opaque and unclipped.
    void (*sprite)(int spr, int frm, double x, double y, double scale);
    // Pixel-font text at scale 1 centred on x, y its top; shadow adds the drop shadow.
    void (*text)(double x, double y, std::string_view s, Rgb c, bool shadow);
    // Later calls draw only into rows 0 .. end - 1; frame_h lifts the limit.
    void (*rows)(int end);
};
extern const RenderSink render_sink_direct;
// Routes the renderer's drawing through sink; null restores render_sink_direct. The
// sink must outlive its use.
void road_render_set_sink(const RenderSink* sink);
const RenderSink& road_render_sink();

// What the last road_render did, for tests and benchmarks.
struct RoadRenderStats {
    int projected = 0;       // segments projected
    int drawn = 0;           // segments whose road was drawn (the rest lay behind nearer road)
    int tunnels = 0;         // tunnel segments drawn
    bool end_cap = false;    // the dark end of a tunnel running on past the draw distance
    int sprites = 0;         // scenery sprites handed to draw_scaled
    int cars = 0;            // traffic cars handed to draw_scaled
    uint32_t eggs = 0;       // bit n set when hidden extra n was reported
};
extern RoadRenderStats road_render_stats;

// Start-up state: direct drawing, empty statistics.
void road_render_init();

// The backdrops' parallax: each step the far and the near layer scroll by the curve of
// the road under the camera times the speed share v (speed / full_speed) times these.
constexpr double road_bg_far_parallax = 0.55, road_bg_near_parallax = 1.15;
// One step of that scroll (run.bg_far_off, run.bg_near_off): the race, the menus' road
// and the fly-through tool.
void road_backdrop_scroll(double curve, double v);

// Draws the whole world for a camera at distance cam_pos whose lateral position follows
// player_x (half-widths): backdrops, sky events, road, tunnels, then from far to near the
// scenery, the rival and the traffic cars. Called every frame by the race, title and race
// setup screens before anything else is drawn. Writes the segments' projection and
// clips, the rival's placement and each drawn car's sx/sy; allocates nothing.
// Expects opaque drawing (global alpha 1, normal blend) into the frame; leaves the clip
// reset and circles at 16 segments.
void road_render(const Theme& th, double cam_pos, double player_x,
                 std::span<RenderCar> cars = {}, RenderRival* rival = nullptr);
// Sky bands, ground, sun and the two scrolling backdrop strips.
void road_draw_background(const Theme& th, double far_off, double near_off, double horizon);
// Grass, water and shore, apron, rumble strips, road and lane lines of one projected segment.
void road_draw_segment(const Segment& seg, const Theme& th);
// Walls, ceiling and lamp lines of one projected tunnel segment, and on a portal segment
// its façade and speed signs.
void road_draw_tunnel(const Segment& seg, const Theme& th);

// a + (b - a) x k per channel, rounded; k is held to 0..1.
Rgb road_merge(Rgb a, Rgb b, double k);
