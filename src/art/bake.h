// Model-to-sprite baker: convex primitives placed in 3D, flat-shaded from one light,
// rendered to an Image with a depth buffer and a material-id buffer.
//
// World axes: x right, y up, z away from the viewer (a vehicle seen from behind points
// its nose to +z; a building shows its front face at -z). One unit is one sprite pixel
// at View::scale 1. Each face takes one of its material's four ramp tones by how much it
// faces the light (upper left, a little toward the viewer), so a baked sprite has only
// the colours of its materials' ramps.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "art/kit.h"

namespace art {

struct V3 { float x = 0, y = 0, z = 0; };

struct Mat {
    Ramp ramp;
    bool emissive = false;  // ignores the light: always tone 3 (lamps, lit windows)
    float bias = 0;         // added to the lighting value (glossy paint +, rubber -)
};

struct Face {
    std::vector<V3> v;  // convex, outward winding fixed by the builder
    int mat = 0;
    int part = 0;       // faces of one primitive share a part; edges between parts get ink
};

struct Model {
    std::vector<Mat> mats;
    std::vector<Face> faces;
    int next_part = 0;
};

int model_mat(Model& m, Rgb base, float bias = 0, bool emissive = false);
int model_mat(Model& m, const Ramp& r, float bias = 0, bool emissive = false);

// A hexahedron from its eight corners: bottom ring b0..b3 then top ring t0..t3, both
// ordered left-front, right-front, right-back, left-back. Boxes, wedges, tapered cabins.
void model_hex(Model& m, const std::array<V3, 8>& c, int mat);
// Axis-aligned box by centre and half sizes, turned by yaw degrees about its centre.
void model_box(Model& m, V3 centre, V3 half, int mat, float yaw = 0);
// Prism with a sloped top: front height hf at -z, back height hb at +z (a roof, a ramp).
void model_wedge(Model& m, V3 base_centre, float half_x, float half_z, float hf, float hb, int mat);
// Gable roof along x: ridge at height h above base, eaves overhang included in half sizes.
void model_gable(Model& m, V3 base_centre, float half_x, float half_z, float h, int mat);
// Frustum standing on base along +y (r1 = r0 is a cylinder, r1 = 0 a cone).
void model_frustum(Model& m, V3 base, float r0, float r1, float h, int sides, int mat);
// Cylinder lying along x (a wheel seen from behind); spin turns its faces, in degrees.
// Faces alternate between mat_a and mat_b so a turning tread shows.
void model_wheel(Model& m, V3 centre, float r, float half_w, int sides, int mat_a, int mat_b, float spin);
// Ellipsoid from latitude bands.
void model_sphere(Model& m, V3 centre, V3 radius, int mat, int seg = 10);
// Any convex polygon (a panel, a sign face); both sides drawn.
void model_panel(Model& m, const std::vector<V3>& pts, int mat);

struct View {
    int w = 64, h = 64;      // image size
    float ox = 32, oy = 63;  // pixel where the world origin lands
    float scale = 1;         // pixels per unit
    float yaw = 0;           // degrees, turns the model about the y axis (positive: nose right)
    float roll = 0;          // degrees, leans the model about the z axis (positive: right side down)
    float pitch = 12;        // degrees the viewer looks down
    float persp = 0;         // viewer distance in units for slight perspective; 0 is orthographic
    bool inner_ink = true;   // dark lines where parts meet with a depth step
    bool outline = true;     // dark outline around the silhouette
};

struct Baked {
    Image img;
    std::vector<int16_t> mat;  // material per pixel, -1 where empty
};

Baked bake(const Model& m, const View& v);
// Screen box (x0, y0, x1, y1) the model covers with this view, to size an image before baking.
std::array<float, 4> bake_bounds(const Model& m, const View& v);

}  // namespace art
