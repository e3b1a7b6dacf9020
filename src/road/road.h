// Road segments: the segment list of a stage, laying road and scenery, projection, fog,
// and the clipped drawing primitives the renderer builds on.
#pragma once
#include <array>
#include <vector>

#include "platform/gfx.h"
#include "theme/theme.h"

constexpr double road_seg_len = 200;       // world units per segment
constexpr double road_half_width = 2200;   // world units per half-width
constexpr double road_cam_depth = 0.83909963117728;  // 1 / tan 50 deg: 100 deg field of view
constexpr int road_fog_len = 240;          // segments drawn ahead of the camera

// Where a segment lies: on the open road, inside a tunnel, or at a tunnel's portal.
enum class TunnelKind : int { open = 0, inside = 1, portal = 2 };

struct SegmentPoint {
    double wx = 0;     // world x of the road centre; bends come from curve, so always 0
    double wy = 0;     // world height of the road at this edge
    double wz = 0;     // distance of this edge along the road
    // Projection scratch, rewritten each frame for the segments in view.
    double camz = 0;   // distance from the camera, at least 1
    double scale = 0;  // road_cam_depth / camz
    int sx = 0;        // screen x of the road centre
    int sy = 0;        // screen y of the road surface
    int sw = 0;        // road half-width in pixels
};

struct RoadSprite {
    int spr = -1;      // sprite id (sprite_get)
    int frm = 0;       // frame; first frame of the cycle when animated
    double off = 0;    // lateral position of the bottom centre, half-widths; 1 is the road edge
    double scl = 1;    // size factor on top of the perspective scale
    int egg = -1;      // hidden extra 0..6 this sprite shows, -1 for ordinary scenery
    int anim = 0;      // milliseconds per animation frame, 0 = still
};

struct Segment {
    int index = 0;     // covers distances index * 200 .. (index + 1) * 200
    SegmentPoint p1;   // near edge
    SegmentPoint p2;   // far edge
    double curve = 0;  // lateral drift added per segment; positive bends right
    bool dark = false; // stripe phase: dark segments use the _d colours and have no lane lines
    std::vector<RoadSprite> sprites;  // scenery, drawn in list order
    std::vector<int> cars;            // indices into the traffic pool `cars` on this segment
    // Set by the renderer every frame:
    double clip = 0;       // lowest screen row things on this segment may cover
    double fog = 0;        // 0..1, from fog_lut
    double apron = 0;      // right-side paved apron at the goal, outer edge in half-widths; 0 none
    TunnelKind tunnel = TunnelKind::open;
    double tclip = -16000; // nothing drawn above this row (ceiling of a nearer tunnel)
    double txl = -16000;   // nothing drawn left of this column
    double txr = 16000;    // nothing drawn right of this column
};

extern std::vector<Segment> segs;  // the current stage, in road order; segs[i].index == i
extern std::array<double, road_fog_len> fog_lut;  // fog of the segment n places ahead

// Written by the track builder while it builds a stage; road_add_sprite reads them.
extern WaterSide build_water;  // the current stage's water side
extern int build_goal;   // goal segment index

// Start-up state: fog table filled, no segments, no water, goal 0.
void road_init();
void road_reset();        // empties segs
double road_last_y();     // far height of the last segment, 0 without segments
void road_add_segment(double curve, double y);
// enter + hold + leave segments easing into a bend of curve and out of it, while the road
// climbs (or falls) by hill * 200 world units.
void road_add_road(int enter, int hold, int leave, double curve, double hill);
// 1 water scenery (boats), 2 may stand anywhere, 0 land scenery.
int road_sprite_medium(int spr);
// Places scenery on segment seg unless the tunnel or water rules refuse or move it.
void road_add_sprite(int seg, int spr, int frm, double off, double scl = 1, int egg = -1,
                     int anim = 0);
// Segment under distance z, clamped to the first and last. With no segments at all it
// returns a blank segment rather than reading outside the list.
Segment& road_find_segment(double z);
// Projects an edge for a camera at (cam_x, cam_y, cam_z) onto the logical screen.
void road_project(SegmentPoint& p, double cam_x, double cam_y, double cam_z);

// Opaque one-colour quadrilaterals (two triangles each).
// Trapezoid centred on x1 in row y1 and on x2 in row y2, half-widths w1 and w2.
void draw_quad(Rgb colour, double x1, double y1, double w1, double x2, double y2, double w2);
// Wall between the vertical edges x1 (rows y1a..y1b) and x2 (rows y2a..y2b).
void draw_wall(Rgb colour, double x1, double y1a, double y1b, double x2, double y2a, double y2b);
// Band between the horizontal edges y1 (columns xa1..xb1) and y2 (columns xa2..xb2).
void draw_band(Rgb colour, double y1, double xa1, double xb1, double y2, double xa2, double xb2);

// Where a clipped, scaled sprite lands: the part of the frame in sprite pixels and the
// screen position of its top-left corner.
struct ScaledRect {
    double src_x = 0, src_y = 0, src_w = 0, src_h = 0;
    double dst_x = 0, dst_y = 0;
};
// The clipping of draw_scaled for a frame of sw x sh pixels; false when nothing shows.
bool draw_scaled_rect(int sw, int sh, double scale, double x, double y, double ax, double ay,
                      double clip_y, double alpha, double clip_top, double clip_left,
                      double clip_right, ScaledRect& out);
// Frame frm of spr scaled by scale, anchored at (x, y) by the fractions ax, ay of its drawn
// size (-0.5, -1 stands it centred on the point), with everything below clip_y (when
// clip_y > 0), above clip_top, left of clip_left and right of clip_right cut away.
void draw_scaled(int spr, int frm, double scale, double x, double y, double ax, double ay,
                 double clip_y, double alpha = 1, double clip_top = -16000,
                 double clip_left = -16000, double clip_right = 16000);
