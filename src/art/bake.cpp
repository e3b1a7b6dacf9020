// Model-to-sprite baker: builds convex primitives and renders them flat-shaded.
#include "art/bake.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace art {

namespace {

constexpr float deg = 3.14159265358979f / 180.0f;

V3 sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 add(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Newell normal, not normalised.
V3 normal_of(const std::vector<V3>& v) {
    // Each edge adds its share to the three sums, so a repeated corner adds nothing and no single
    // corner decides the direction. The length is twice the area: the unit square (0,0), (1,0),
    // (1,1), (0,1) in x and y gives n.z = 2.
    V3 n;
    for (size_t i = 0; i < v.size(); ++i) {
        const V3& a = v[i];
        const V3& b = v[(i + 1) % v.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

V3 centroid(const std::vector<V3>& v) {
    // The plain average of the corners, not the centre of area. The zero factor keeps an empty
    // list from dividing by zero.
    V3 c;
    for (const V3& p : v) c = add(c, p);
    float k = v.empty() ? 0 : 1.0f / float(v.size());
    return {c.x * k, c.y * k, c.z * k};
}

// Adds the faces of one convex primitive, each wound so its normal points away from
// the primitive's centre, which is what back-face culling and shading rely on.
void add_solid(Model& m, std::vector<std::vector<V3>> faces, int mat) {
    std::vector<V3> all;
    for (auto& f : faces) all.insert(all.end(), f.begin(), f.end());
    // A corner counts once for every face that uses it. The average still lies inside a convex
    // shape, and the winding test below needs no more than that.
    V3 c = centroid(all);
    // One number for the whole primitive: bake inks only between different parts, so the edges
    // inside a primitive get no contour.
    int part = m.next_part++;
    for (auto& f : faces) {
        if (f.size() < 3) continue;
        V3 n = normal_of(f);
        // A face without area has no usable normal, so it could be neither wound nor shaded.
        if (dot(n, n) < 1e-10f) continue;
        if (dot(n, sub(centroid(f), c)) < 0) std::reverse(f.begin(), f.end());
        m.faces.push_back(Face{std::move(f), mat, part});
    }
}

}  // namespace

// The returned index is what the model_ builders take as mat. The bias is added to the light
// before bake picks a tone; an emissive material skips that choice and stays at its brightest
// tone.
int model_mat(Model& m, const Ramp& r, float bias, bool emissive) {
    m.mats.push_back(Mat{r, emissive, bias});
    return int(m.mats.size()) - 1;
}

int model_mat(Model& m, Rgb base, float bias, bool emissive) { return model_mat(m, ramp_of(base), bias, emissive); }

// Corners 0 to 3 go round the bottom and 4 to 7 round the top, with corner i + 4 joined to corner
// i. The winding of the six faces is free, since add_solid turns them outward.
void model_hex(Model& m, const std::array<V3, 8>& c, int mat) {
    const V3 *b = &c[0], *t = &c[4];
    std::vector<std::vector<V3>> f = {
        {b[0], b[1], b[2], b[3]}, {t[0], t[1], t[2], t[3]},
        {b[0], b[1], t[1], t[0]}, {b[1], b[2], t[2], t[1]},
        {b[2], b[3], t[3], t[2]}, {b[3], b[0], t[0], t[3]}};
    // A collapsed edge leaves a face with repeated corners; drop the repeats.
    for (auto& face : f) {
        // Neighbours closer than 1e-4 units count as one corner, and the loop after this one
        // compares the last with the first. A quad with one collapsed edge becomes a triangle; one
        // with two opposite edges collapsed is left with two corners, and add_solid drops it.
        std::vector<V3> u;
        for (const V3& p : face)
            if (u.empty() || dot(sub(p, u.back()), sub(p, u.back())) > 1e-8f) u.push_back(p);
        while (u.size() > 1 && dot(sub(u.front(), u.back()), sub(u.front(), u.back())) <= 1e-8f) u.pop_back();
        face = u;
    }
    add_solid(m, std::move(f), mat);
}

// c is the centre and h holds half sizes, so h.x = 5 makes a box 10 wide. Yaw turns it about the
// vertical axis through c, in the same sense as the view's yaw.
void model_box(Model& m, V3 c, V3 h, int mat, float yaw) {
    float cs = std::cos(yaw * deg), sn = std::sin(yaw * deg);
    auto p = [&](float x, float y, float z) {
        return V3{c.x + x * cs + z * sn, c.y + y, c.z - x * sn + z * cs};
    };
    model_hex(m, {p(-h.x, -h.y, -h.z), p(h.x, -h.y, -h.z), p(h.x, -h.y, h.z), p(-h.x, -h.y, h.z),
                  p(-h.x, h.y, -h.z), p(h.x, h.y, -h.z), p(h.x, h.y, h.z), p(-h.x, h.y, h.z)}, mat);
}

// b is the centre of the base, hf the height at the -z edge and hb at the +z edge. With hf = 0 the
// -z face vanishes and the sides become triangles, which leaves a ramp.
void model_wedge(Model& m, V3 b, float hx, float hz, float hf, float hb, int mat) {
    model_hex(m, {V3{b.x - hx, b.y, b.z - hz}, V3{b.x + hx, b.y, b.z - hz}, V3{b.x + hx, b.y, b.z + hz},
                  V3{b.x - hx, b.y, b.z + hz}, V3{b.x - hx, b.y + hf, b.z - hz}, V3{b.x + hx, b.y + hf, b.z - hz},
                  V3{b.x + hx, b.y + hb, b.z + hz}, V3{b.x - hx, b.y + hb, b.z + hz}}, mat);
}

// The four top corners meet in pairs on a ridge along x. model_hex thereby loses the top face and
// turns the two ends into triangles: a base, two slopes and two gables remain.
void model_gable(Model& m, V3 b, float hx, float hz, float h, int mat) {
    model_hex(m, {V3{b.x - hx, b.y, b.z - hz}, V3{b.x + hx, b.y, b.z - hz}, V3{b.x + hx, b.y, b.z + hz},
                  V3{b.x - hx, b.y, b.z + hz}, V3{b.x - hx, b.y + h, b.z}, V3{b.x + hx, b.y + h, b.z},
                  V3{b.x + hx, b.y + h, b.z}, V3{b.x - hx, b.y + h, b.z}}, mat);
}

void model_frustum(Model& m, V3 b, float r0, float r1, float h, int sides, int mat) {
    sides = std::max(3, sides);
    std::vector<std::vector<V3>> f;
    std::vector<V3> bot, top;
    for (int i = 0; i < sides; ++i) {
        // The half step turns flat sides, not corners, toward the axes when there are four: with
        // r0 = 10 the base then reaches 7.07 along x and z. A top radius of 0.01 or less makes a
        // point with no top face.
        float a = (i + 0.5f) * 2 * 3.14159265f / sides;
        bot.push_back({b.x + std::cos(a) * r0, b.y, b.z + std::sin(a) * r0});
        top.push_back({b.x + std::cos(a) * r1, b.y + h, b.z + std::sin(a) * r1});
    }
    for (int i = 0; i < sides; ++i) {
        int j = (i + 1) % sides;
        if (r1 <= 0.01f) f.push_back({bot[size_t(i)], bot[size_t(j)], V3{b.x, b.y + h, b.z}});
        else f.push_back({bot[size_t(i)], bot[size_t(j)], top[size_t(j)], top[size_t(i)]});
    }
    f.push_back(bot);
    if (r1 > 0.01f) f.push_back(top);
    add_solid(m, std::move(f), mat);
}

// The axle runs along x, with hw as half the width. The tread alternates between the two materials
// so that a change of spin shows; with an odd number of sides the last and first segments both get
// mat_a. The faces are pushed here because add_solid takes one material for a whole primitive.
void model_wheel(Model& m, V3 c, float r, float hw, int sides, int mat_a, int mat_b, float spin) {
    sides = std::max(4, sides);
    std::vector<V3> l, rr;
    for (int i = 0; i < sides; ++i) {
        float a = (i + 0.5f) * 2 * 3.14159265f / sides + spin * deg;
        l.push_back({c.x - hw, c.y + std::cos(a) * r, c.z + std::sin(a) * r});
        rr.push_back({c.x + hw, c.y + std::cos(a) * r, c.z + std::sin(a) * r});
    }
    int part = m.next_part++;
    auto push = [&](std::vector<V3> f, int mat) {
        V3 n = normal_of(f);
        V3 fc = centroid(f);
        if (dot(n, sub(fc, c)) < 0) std::reverse(f.begin(), f.end());
        m.faces.push_back(Face{std::move(f), mat, part});
    };
    for (int i = 0; i < sides; ++i) {
        int j = (i + 1) % sides;
        push({l[size_t(i)], l[size_t(j)], rr[size_t(j)], rr[size_t(i)]}, (i % 2) ? mat_b : mat_a);
    }
    push(l, mat_a);
    push(rr, mat_a);
}

// r holds a radius per axis, so this also makes ellipsoids, with the poles on y. seg = 8 gives 4
// rings of 8 faces, 32 in all; the first and last ring are triangles that meet at the poles.
void model_sphere(Model& m, V3 c, V3 r, int mat, int seg) {
    seg = std::max(4, seg);
    int rings = std::max(3, seg / 2);
    std::vector<std::vector<V3>> f;
    auto pt = [&](int i, int j) {
        float th = float(i) / rings * 3.14159265f;
        float ph = float(j) / seg * 2 * 3.14159265f;
        return V3{c.x + r.x * std::sin(th) * std::cos(ph), c.y + r.y * std::cos(th), c.z + r.z * std::sin(th) * std::sin(ph)};
    };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < seg; ++j) {
            std::vector<V3> q;
            if (i == 0) q = {pt(0, 0), pt(1, j), pt(1, j + 1)};
            else if (i == rings - 1) q = {pt(i, j), pt(i, j + 1), pt(rings, 0)};
            else q = {pt(i, j), pt(i, j + 1), pt(i + 1, j + 1), pt(i + 1, j)};
            f.push_back(q);
        }
    add_solid(m, std::move(f), mat);
}

// A flat sheet has no inside to wind against, so it is stored twice with opposite windings.
// Culling in bake then keeps the side that faces the viewer, shaded by its own normal.
void model_panel(Model& m, const std::vector<V3>& pts, int mat) {
    if (pts.size() < 3) return;
    int part = m.next_part++;
    m.faces.push_back(Face{pts, mat, part});
    std::vector<V3> back(pts.rbegin(), pts.rend());
    m.faces.push_back(Face{back, mat, part});
}

namespace {

// Turns model space into view space: yaw, then roll, then pitch, so the order matters. The viewer
// looks along +z, and smaller z is nearer. Positive roll leans the top to the right; positive
// pitch raises far points in the picture and shows the tops. Rotations keep the winding, so
// outward normals stay outward.
struct Xform {
    float cy, sy, cr, sr, cp, sp;
    explicit Xform(const View& v)
        : cy(std::cos(v.yaw * deg)), sy(std::sin(v.yaw * deg)), cr(std::cos(v.roll * deg)),
          sr(std::sin(v.roll * deg)), cp(std::cos(v.pitch * deg)), sp(std::sin(v.pitch * deg)) {}
    V3 operator()(V3 p) const {
        V3 a{p.x * cy + p.z * sy, p.y, -p.x * sy + p.z * cy};
        V3 b{a.x * cr + a.y * sr, -a.x * sr + a.y * cr, a.z};
        return V3{b.x, b.y * cp + b.z * sp, -b.y * sp + b.z * cp};
    }
};

}  // namespace

// Returns least x, least y, greatest x and greatest y in pixels. The projection must stay the same
// as in bake. Faces that bake would cull count too, and a model without faces gives least values
// above the greatest.
std::array<float, 4> bake_bounds(const Model& m, const View& v) {
    Xform rot(v);
    std::array<float, 4> b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Face& f : m.faces)
        for (const V3& p0 : f.v) {
            V3 p = rot(p0);
            float pf = v.persp > 0 ? v.persp / std::max(1.0f, v.persp + p.z) : 1.0f;
            float x = v.ox + p.x * v.scale * pf, y = v.oy - p.y * v.scale * pf;
            b[0] = std::min(b[0], x); b[1] = std::min(b[1], y);
            b[2] = std::max(b[2], x); b[3] = std::max(b[3], y);
        }
    return b;
}

Baked bake(const Model& m, const View& v) {
    Baked out;
    out.img = make_image(v.w, v.h);
    size_t n = size_t(out.img.w) * size_t(out.img.h);
    // -1 marks a pixel no face has covered, here and in part.
    out.mat.assign(n, -1);
    std::vector<float> depth(n, std::numeric_limits<float>::max());
    std::vector<int> part(n, -1);

    Xform rot(v);
    // The light comes from the upper left, on the viewer's side. It is fixed in view space, so
    // turning the model changes its shading.
    const V3 light = [] {
        V3 l{-0.5f, 0.75f, -0.43f};
        float k = 1.0f / std::sqrt(dot(l, l));
        return V3{l.x * k, l.y * k, l.z * k};
    }();

    std::vector<V3> vp;
    std::vector<P2> sp2;
    for (const Face& f : m.faces) {
        if (f.mat < 0 || size_t(f.mat) >= m.mats.size()) continue;
        vp.clear();
        for (const V3& p : f.v) vp.push_back(rot(p));
        V3 nrm = normal_of(vp);
        float len = std::sqrt(dot(nrm, nrm));
        if (len < 1e-8f) continue;
        nrm = {nrm.x / len, nrm.y / len, nrm.z / len};
        // In perspective the eye sits at z = -persp. One corner is enough for the test, as the
        // sign is the same all over a flat face.
        V3 eye_dir = v.persp > 0 ? sub(vp[0], V3{0, 0, -v.persp}) : V3{0, 0, 1};
        if (dot(nrm, eye_dir) >= 0) continue;

        const Mat& mat = m.mats[size_t(f.mat)];
        float li = dot(nrm, light) + mat.bias;
        // With no bias and no rotation, a top gets 0.75 and tone 3, a face toward the viewer 0.43
        // and tone 2, and one to the right -0.5 and tone 1.
        int t = mat.emissive ? 3 : li > 0.6f ? 3 : li > 0.2f ? 2 : li > -0.6f ? 1 : 0;
        uint32_t col = opaque(mat.ramp.c[t]);

        sp2.clear();
        std::vector<float> zs;
        for (const V3& p : vp) {
            // Full size at z = 0: with persp 100, a point at z = 100 shrinks to half. The floor of
            // 1 avoids a zero or negative divisor for points at or behind the eye.
            float pf = v.persp > 0 ? v.persp / std::max(1.0f, v.persp + p.z) : 1.0f;
            sp2.push_back({v.ox + p.x * v.scale * pf, v.oy - p.y * v.scale * pf});
            zs.push_back(p.z);
        }
        // Depth over the face as a plane in screen space, from its first three corners
        // that are not in a line.
        float A = 0, B = 0, C = zs[0];
        // A and B are the change of z per pixel across and down. Corners (0,0), (10,0), (0,10)
        // with z 0, 5, 0 give A = 0.5 and B = 0. If all corners are in line, the depth stays that
        // of the first.
        for (size_t i = 1; i + 1 < sp2.size(); ++i) {
            float x1 = sp2[i].x - sp2[0].x, y1 = sp2[i].y - sp2[0].y, z1 = zs[i] - zs[0];
            float x2 = sp2[i + 1].x - sp2[0].x, y2 = sp2[i + 1].y - sp2[0].y, z2 = zs[i + 1] - zs[0];
            float d = x1 * y2 - x2 * y1;
            if (std::fabs(d) < 1e-5f) continue;
            A = (z1 * y2 - z2 * y1) / d;
            B = (x1 * z2 - x2 * z1) / d;
            break;
        }
        float x0 = sp2[0].x, y0 = sp2[0].y;
        Image& img = out.img;
        // Reuse the kit's scan conversion through a one-face temporary would allocate;
        // instead rasterise here with the same pixel-centre rule.
        float miny = sp2[0].y, maxy = sp2[0].y;
        for (const P2& p : sp2) { miny = std::min(miny, p.y); maxy = std::max(maxy, p.y); }
        // Covers the rows whose centre lies within the face: miny = 2.3 starts at row 2, whose
        // centre is 2.5.
        int ya = std::max(0, int(std::ceil(miny - 0.5f)));
        int yb = std::min(img.h - 1, int(std::floor(maxy - 0.5f)));
        float xs[32];
        for (int y = ya; y <= yb; ++y) {
            float syc = y + 0.5f;
            int nx = 0;
            for (size_t i = 0, j = sp2.size() - 1; i < sp2.size() && nx < 32; j = i++) {
                const P2& a = sp2[i];
                const P2& b = sp2[j];
                // The one-sided comparison counts a corner lying on the row's centre once per edge
                // span, so crossings pair up, and it passes over level edges, which would divide
                // by zero.
                if ((a.y <= syc) != (b.y <= syc)) xs[nx++] = a.x + (syc - a.y) / (b.y - a.y) * (b.x - a.x);
            }
            std::sort(xs, xs + nx);
            for (int k = 0; k + 1 < nx; k += 2) {
                int xa = std::max(0, int(std::ceil(xs[k] - 0.5f)));
                int xb = std::min(img.w - 1, int(std::floor(xs[k + 1] - 0.5f)));
                for (int x = xa; x <= xb; ++x) {
                    size_t idx = size_t(y) * size_t(img.w) + size_t(x);
                    float z = C + A * (x + 0.5f - x0) + B * (syc - y0);
                    // At equal depth the face stored earlier keeps the pixel, so the order of
                    // building decides between coincident faces.
                    if (z >= depth[idx]) continue;
                    depth[idx] = z;
                    img.px[idx] = col;
                    out.mat[idx] = int16_t(f.mat);
                    part[idx] = f.part;
                }
            }
        }
    }

    if (v.inner_ink) {
        // Where a part lies in front of another with a clear depth step, the pixel of the
        // part behind gets ink: every piece reads with its own contour.
        Image src = out.img;
        for (int y = 0; y < src.h; ++y)
            for (int x = 0; x < src.w; ++x) {
                size_t i = size_t(y) * size_t(src.w) + size_t(x);
                if (part[i] < 0) continue;
                static constexpr int d4[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (auto& d : d4) {
                    int qx = x + d[0], qy = y + d[1];
                    if (!inside(src, qx, qy)) continue;
                    size_t q = size_t(qy) * size_t(src.w) + size_t(qx);
                    if (part[q] < 0 || part[q] == part[i]) continue;
                    // The step is about 2.5 pixels in model units: 2.5 at scale 1, 0.5 at scale 5,
                    // and at most 10. Smaller steps, as where parts touch, stay without ink.
                    if (depth[q] + 2.5f / std::max(0.25f, v.scale) < depth[i]) {
                        out.img.px[i] = opaque(mix(scale_rgb(src.px[i] & 0xFFFFFFu, 0.45f), 0x181424, 0.45f));
                        break;
                    }
                }
            }
    }
    // Ink and outline change only the image; out.mat keeps the materials as rasterised.
    if (v.outline) outline(out.img);
    return out;
}

}  // namespace art
