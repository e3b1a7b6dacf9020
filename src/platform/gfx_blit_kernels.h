// The scaled-sprite draw for one vector width: gfx_sprite.cpp includes this file twice,
// after gfx_span_kernels.h and inside the same namespace (kern16: SSE2, four pixels;
// kern32: AVX2, eight pixels, run only where the processor has it), and picks one once
// per draw. It takes FixedStep, fixed_step and fill_map from the file around it. No
// include guard.

// out[i] = src[map[i]] for i in [a, b) (src[0 .. lim) readable), a vector at a time. The last vector of a run
// that does not divide by the width overlaps the one before it and writes its shared
// pixels again, the same: no pixel-by-pixel tail, whose varying length the branch
// predictor keeps getting wrong.
#if DV_VEC_BYTES == 32
inline void gather(uint32_t* out, const uint32_t* src, const int32_t* map, int a, int b, int lim) {
    if (b - a < lanes) return kern16::gather(out, src, map, a, b, lim);
    for (int i = a; i + lanes < b; i += lanes) px_store(out + i, px_gather(src, map + i, lim));
    px_store(out + b - lanes, px_gather(src, map + b - lanes, lim));
}
#else
// Four loads then four stores, so the loads overlap; put together into a vector they
// cost more than they save here.
inline void gather4(uint32_t* out, const uint32_t* src, const int32_t* map, int i) {
    const uint32_t p0 = src[map[i]], p1 = src[map[i + 1]], p2 = src[map[i + 2]], p3 = src[map[i + 3]];
    out[i] = p0;
    out[i + 1] = p1;
    out[i + 2] = p2;
    out[i + 3] = p3;
}
inline void gather(uint32_t* out, const uint32_t* src, const int32_t* map, int a, int b, int) {
    if (b - a >= 4) {
        for (int i = a; i + 4 < b; i += 4) gather4(out, src, map, i);
        gather4(out, src, map, b - 4);
        return;
    }
    for (int i = a; i < b; ++i) out[i] = src[map[i]];
}
#endif

// Pixel spans of a draw: onto the opaque frame by this width's kernels, onto the screen
// layer (which keeps its own alpha) by the general ones.
inline void pixels(uint32_t* d, const uint32_t* s, int n, const GfxPaint& p) {
    if (p.dst_alpha) gfx_span_pixels(d, s, n, p);
    else span_linear(d, s, n, p);
}
inline void pixels_gather(uint32_t* d, const uint32_t* s, const int32_t* map, int n, int lim, const GfxPaint& p) {
    if (p.dst_alpha) gfx_span_pixels_gather(d, s, map, n, p);
    else span_gather(d, s, map, n, lim, p);
}

#if DV_VEC_BYTES == 32
// The rows of a narrow draw of n target columns (map: their source columns) in G
// vectors, the last reaching past the draw. Made for each G, so the set-up and the rows
// run no loops of varying length and the columns' offsets stay in registers. Select:
// clear-or-opaque art under a plain paint, the source where it is not clear; else the
// blend.
template <int G, bool Select>
void narrow_rows(const GfxSurface& s, const SpriteView& img, int x0, int y0, int y1, const FixedStep& cv, int vlo,
                 int vhi, int32_t* map, int n, const Blend& blend) {
    const Px zero = px_zero(), amask = px_set1(0xFF000000u);
    // The columns past the draw repeat its last one (the map has room for a vector more).
    px_store(reinterpret_cast<uint32_t*>(map + n), px_set1(uint32_t(map[n - 1])));
    const Px past = px_gt(px_iota(), px_set1(uint32_t(n - 1 - lanes * (G - 1))));  // the last vector's lanes right of the draw
    // Each vector's source columns, the same in every row: its first and each lane's
    // offset from it, for two loads and two shuffles per row.
    Px r[G];
    int l[G];
    bool near = true;  // every vector's columns within 16 pixels
    int reach = 0;     // pixels the loads read from a row's start on
    for (int g = 0; g < G; ++g) {
        const int a = map[lanes * g], b = map[lanes * g + lanes - 1];
        l[g] = std::min(a, b);
        near = near && std::max(a, b) - l[g] < 16;
        reach = std::max(reach, l[g] + 16);
        r[g] = _mm256_sub_epi32(px_load(reinterpret_cast<const uint32_t*>(map + lanes * g)), px_set1(uint32_t(l[g])));
    }
    // The source row of target row y is floor(at + (y - y0) x step) in 32.32 fixed point,
    // summed up row by row (without sign, as lanes past the draw may wrap).
    uint64_t at = uint64_t(cv.at);
    const uint64_t step = uint64_t(cv.step);
    uint32_t* d = s.row(y0) + x0;
    for (int y = y0; y < y1; ++y, at += step, d += s.w) {
        const int v = std::clamp(int(int64_t(at) >> 32), vlo, vhi);
        if (img.rows[v].first >= img.rows[v].end) continue;  // a clear row
        const uint32_t* srow = img.px + size_t(v) * size_t(img.w);
        auto put = [&](int g, Px sv) {
            const Px dv = px_load(d + lanes * g);
            // Clear source pixels and lanes past the edge keep the target.
            Px keep = px_eq(px_and(sv, amask), zero);
            if (g == G - 1) keep = px_or(keep, past);
            px_store(d + lanes * g, px_blendv(Select ? sv : blend(sv, dv), dv, keep));
        };
        if (near && reach <= (img.h - v) * img.w) {
            for (int g = 0; g < G; ++g) put(g, px_window(srow + l[g], r[g]));
        } else {
            for (int g = 0; g < G; ++g) put(g, px_gather(srow, map + lanes * g, 0));
        }
    }
}
#endif

#if DV_VEC_BYTES == 32
// Where a block row's source pixels come from: the row gathered for the row before (an
// enlarged draw's repeated row), the column map one pixel at a time, or a window of 8 or
// 16 source pixels shuffled into place.
enum class BlockFetch { again, map, window8, window16 };

// One target row of a draw in blocks (see blit_axis): blocks b0 .. b1 - 1 of nb, the last
// one at n - 8 with the lanes in keep_last kept. rel and first: each block's lane
// offsets and first column; row: the gathered row, written when keep_row. Out of line
// and one copy per case, so the row loop has its registers to itself and no test per
// block.
template <bool Select, BlockFetch F>
[[gnu::noinline]] void block_row(uint32_t* d, const uint32_t* srow, int b0, int b1, int nb, int n, const int32_t* rel,
                                 const int32_t* first, const int32_t* map, uint32_t* row, bool keep_row, Px keep_last,
                                 const Blend& blend, bool plain) {
    const Px zero = px_zero(), amask = px_set1(0xFF000000u);
    auto fetch = [&](int b, int at) {
        if constexpr (F == BlockFetch::again) return px_load(row + b * lanes);
        Px sv;
        if constexpr (F == BlockFetch::map) {
            sv = px_gather(srow, map + at, 0);
        } else {
            const Px r = px_load(reinterpret_cast<const uint32_t*>(rel + b * lanes));
            sv = F == BlockFetch::window8 ? px_window8(srow + first[b], r) : px_window(srow + first[b], r);
        }
        if (keep_row) px_store(row + b * lanes, sv);
        return sv;
    };
    const int bl = std::min(b1, nb - 1);  // the aligned blocks
    if constexpr (Select) {
        // Clear-or-opaque art under a plain paint: a select, no branch per block.
        for (int b = b0; b < bl; ++b) {
            const Px sv = fetch(b, b * lanes);
            const Px dv = px_load(d + b * lanes);
            px_store(d + b * lanes, px_blendv(sv, dv, px_eq(px_and(sv, amask), zero)));
        }
        if (b1 == nb) {
            const Px sv = fetch(nb - 1, n - lanes);
            const Px dv = px_load(d + n - lanes);
            px_store(d + n - lanes, px_blendv(sv, dv, px_or(keep_last, px_eq(px_and(sv, amask), zero))));
        }
    } else {
        for (int b = b0; b < bl; ++b) {
            const Px sv = fetch(b, b * lanes);
            if (px_all(px_eq(px_and(sv, amask), zero))) continue;
            px_store(d + b * lanes, put(blend, plain, sv, px_load(d + b * lanes), zero));
        }
        if (b1 == nb) {
            const Px sv = fetch(nb - 1, n - lanes);
            if (px_all(px_or(px_eq(px_and(sv, amask), zero), keep_last))) return;
            px_store(d + n - lanes, put(blend, plain, sv, px_load(d + n - lanes), keep_last));
        }
    }
}
template <bool Select>
void block_row_any(BlockFetch f, uint32_t* d, const uint32_t* srow, int b0, int b1, int nb, int n, const int32_t* rel,
                   const int32_t* first, const int32_t* map, uint32_t* row, bool keep_row, Px keep_last,
                   const Blend& blend, bool plain) {
    switch (f) {
        case BlockFetch::again:
            return block_row<Select, BlockFetch::again>(d, srow, b0, b1, nb, n, rel, first, map, row, keep_row, keep_last, blend, plain);
        case BlockFetch::map:
            return block_row<Select, BlockFetch::map>(d, srow, b0, b1, nb, n, rel, first, map, row, keep_row, keep_last, blend, plain);
        case BlockFetch::window8:
            return block_row<Select, BlockFetch::window8>(d, srow, b0, b1, nb, n, rel, first, map, row, keep_row, keep_last, blend, plain);
        case BlockFetch::window16:
            return block_row<Select, BlockFetch::window16>(d, srow, b0, b1, nb, n, rel, first, map, row, keep_row, keep_last, blend, plain);
    }
}
#endif

// Draws the source window [u0, u1) x [v0, v1) of img (sprite pixels) so that source point
// (u0, v0) lands at (X, Y) and a source pixel covers sx x sy target pixels; a negative
// scale mirrors, the image then extending left of X or above Y. Nearest-neighbour: each
// target pixel takes the source pixel under its centre.
void blit_axis(const GfxSurface& s, const SpriteView& img, double u0, double v0, double u1, double v1, double X,
               double Y, double sx, double sy, const GfxPaint& p) {
    const SpriteRowSpan* const rows = img.rows;
    if (!rows || p.alpha == 0 || sx == 0 || sy == 0) return;
    // Parts reaching outside the frame draw only what exists, in place.
    if (u0 < 0) { X -= u0 * sx; u0 = 0; }
    if (v0 < 0) { Y -= v0 * sy; v0 = 0; }
    u1 = std::min(u1, double(img.w));
    v1 = std::min(v1, double(img.h));
    if (!(u1 > u0) || !(v1 > v0)) return;
    double xa = X, xb = X + (u1 - u0) * sx, ya = Y, yb = Y + (v1 - v0) * sy;
    if (xa > xb) std::swap(xa, xb);
    if (ya > yb) std::swap(ya, yb);
    int x0, x1, y0, y1;
    if (!gfx_pixel_range(xa, xb, s.cx0, s.cx1, x0, x1) || !gfx_pixel_range(ya, yb, s.cy0, s.cy1, y0, y1)) return;
    // u0, v0 >= 0 and u1, v1 are inside the frame here.
    const int ulo = std::min(gfx_floor(u0), img.w - 1), uhi = std::clamp(gfx_ceil(u1) - 1, ulo, img.w - 1);
    const int vlo = std::min(gfx_floor(v0), img.h - 1), vhi = std::clamp(gfx_ceil(v1) - 1, vlo, img.h - 1);

    const int n = x1 - x0;
    int32_t* map = gfx_scratch_map();
    const double ix = 1.0 / sx, iy = 1.0 / sy;
    const FixedStep cu = fixed_step(u0 + (x0 + 0.5 - X) * ix, ix);
    fill_map(map, n, cu, ulo, uhi);
    const bool contiguous = sx == 1.0 && map[n - 1] - map[0] == n - 1;
    const bool plain = p.alpha == 255 && !p.add && (p.tint & 0xFFFFFF) == 0xFFFFFF;

    // Where each source column begins among the target columns: cols[c] is the first
    // i whose column is at or right of c (mirrored: left of c), so the target range of
    // source columns [a, b) is found without a search.
    int32_t* cols = gfx_scratch_cols();  // indexed by c - ulo
    const int base = map[0];
    // Column c of a contiguous draw lands on c - base: nothing to look up.
    auto count_cols = [&] {
        // Counted, not searched: cols[c] is how many target columns lie before source
        // column c (mirrored: at or right of it). Searching column by column took a branch
        // per target column whose outcome follows the scale's fraction, and so was
        // mispredicted half the time.
        const int w = uhi - ulo + 2;  // c = ulo .. uhi + 1
        std::fill_n(cols, w, 0);
        if (sx > 0) {
            for (int i = 0; i < n; ++i) ++cols[map[i] - ulo + 1];
            for (int c = 1; c < w; ++c) cols[c] += cols[c - 1];
        } else {
            for (int i = 0; i < n; ++i) ++cols[map[i] - ulo];
            for (int c = w - 2; c >= 0; --c) cols[c] += cols[c + 1];
        }
    };
    auto target_range = [&](int a, int b, int& r0, int& r1) {
        a = std::clamp(a, ulo, uhi + 1);
        b = std::clamp(b, ulo, uhi + 1);
        if (a >= b) r0 = r1 = 0;
        else if (contiguous) { r0 = std::clamp(a - base, 0, n); r1 = std::clamp(b - base, 0, n); }
        else if (sx > 0) { r0 = cols[a - ulo]; r1 = cols[b - ulo]; }
        else { r0 = cols[b - ulo]; r1 = cols[a - ulo]; }
    };

    // A narrow draw (distant scenery, glyphs): every row in whole vectors, blended whole
    // (opaque and clear pixels come out of the blend exactly) or, for clear-or-opaque art
    // under a plain paint, the source wherever it is not clear. The stretch bookkeeping
    // and its hard-to-predict branches are left out; the last vector may reach past the
    // draw's right edge, into pixels it writes back unchanged. Up to 16 pixels for a blend,
    // 48 (where the stretch path takes over) for a select.
    const int groups = (n + lanes - 1) / lanes;
    const bool select = plain && img.binary;
    if (!p.dst_alpha && groups <= (select ? 48 : 16) / lanes && x0 + lanes * groups <= s.w) {
        const Blend blend(p, img.binary);
#if DV_VEC_BYTES == 32
        const FixedStep cv = fixed_step(v0 + (y0 + 0.5 - Y) * iy, iy);
        auto rows_of = [&]<int G>() {
            if (select) narrow_rows<G, true>(s, img, x0, y0, y1, cv, vlo, vhi, map, n, blend);
            else narrow_rows<G, false>(s, img, x0, y0, y1, cv, vlo, vhi, map, n, blend);
        };
        switch (groups) {
            case 1: rows_of.template operator()<1>(); break;
            case 2: rows_of.template operator()<2>(); break;
            case 3: rows_of.template operator()<3>(); break;
            case 4: rows_of.template operator()<4>(); break;
            case 5: rows_of.template operator()<5>(); break;
            default: rows_of.template operator()<6>(); break;
        }
        return;
#else
        for (int i = n; i < lanes * groups; ++i) map[i] = map[n - 1];
        Px past[48 / lanes];  // lanes right of the draw
        for (int g = 0; g < groups; ++g)
            past[g] = px_gt(px_iota(), px_set1(uint32_t(n - 1 - lanes * g)));
        const Px zero = px_zero(), amask = px_set1(0xFF000000u);
        const FixedStep cv = fixed_step(v0 + (y0 + 0.5 - Y) * iy, iy);
        for (int y = y0; y < y1; ++y) {
            const int v = std::clamp(cv.index(y - y0), vlo, vhi);
            if (rows[v].first >= rows[v].end) continue;  // a clear row
            const uint32_t* srow = img.px + size_t(v) * size_t(img.w);
            const int lim = (img.h - v) * img.w;  // pixels from srow to the frame's end
            uint32_t* d = s.row(y) + x0;
            for (int g = 0; g < groups; ++g) {
                const Px sv = px_gather(srow, map + lanes * g, lim);
                uint32_t* dp = d + lanes * g;
                const Px dv = px_load(dp);
                // Clear source pixels and lanes past the edge keep the target.
                const Px keep = px_or(past[g], px_eq(px_and(sv, amask), zero));
                const Px put = select ? sv : blend(sv, dv);
                px_store(dp, px_or(px_and(keep, dv), px_andnot(keep, put)));
            }
        }
        return;
#endif
    }

#if DV_VEC_BYTES == 32
    if (!p.dst_alpha && !contiguous && n >= lanes) {
        // Eight wide, every other scaled draw of eight pixels or more: blocks of eight
        // target columns, nb - 1 aligned ones and then the last eight columns, whose lanes
        // that the block before has drawn are kept. (The stretches below cost more than
        // they save at this width.) A block's source columns are the same
        // in every row, so they are worked out once: its first column and each lane's
        // offset from it, and a row's block is then two loads and two shuffles.
        const int nb = (n + lanes - 1) / lanes;
        int32_t* rel = gfx_scratch_rel();
        int32_t* first = gfx_scratch_blocks();
        bool near = true;   // every block's columns within 16 pixels
        bool near8 = true;  // within 8 (enlarged draws): one load and one shuffle
        int reach = 0;      // pixels the loads read from a row's start on
        for (int b = 0; b < nb; ++b) {
            const int at = b == nb - 1 ? n - lanes : b * lanes;
            const int lo = std::min(map[at], map[at + lanes - 1]), hi = std::max(map[at], map[at + lanes - 1]);
            near = near && hi - lo < 16;
            near8 = near8 && hi - lo < 8;
            reach = std::max(reach, lo + 16);
            first[b] = lo;
            px_store(reinterpret_cast<uint32_t*>(rel + b * lanes),
                     _mm256_sub_epi32(px_load(reinterpret_cast<const uint32_t*>(map + at)), px_set1(uint32_t(lo))));
        }
        const Px keep_last = px_gt(px_set1(uint32_t((nb - 1) * lanes - (n - lanes))), px_iota());
        // Wide draws look up each row's visible columns; for a narrow one that costs
        // more than the clear blocks it skips.
        const bool row_ranges = n > 48;
        if (row_ranges) count_cols();
        const bool repeat = std::fabs(sy) > 1;  // rows drawn twice or more: gathered once
        uint32_t* row = gfx_scratch_row();
        const Blend blend(p, img.binary);
        int cached_v = -1;
        const FixedStep cv = fixed_step(v0 + (y0 + 0.5 - Y) * iy, iy);
        for (int y = y0; y < y1; ++y) {
            const int v = std::clamp(cv.index(y - y0), vlo, vhi);
            const SpriteRowSpan& rs = rows[v];
            if (rs.first >= rs.end) continue;  // a clear row
            int b0 = 0, b1 = nb;
            if (row_ranges) {
                int i0, i1;
                // As target_range, written out: the lambda call cost more than its work.
                const int a = std::clamp(int(rs.first), ulo, uhi + 1) - ulo;
                const int e = std::clamp(int(rs.end), ulo, uhi + 1) - ulo;
                i0 = cols[sx > 0 ? a : e];
                i1 = cols[sx > 0 ? e : a];
                if (a >= e || i0 >= i1) continue;
                b0 = i0 / lanes;
                b1 = std::min(nb, (i1 + lanes - 1) / lanes);
            }
            const uint32_t* srow = img.px + size_t(v) * size_t(img.w);
            const bool again = repeat && v == cached_v;
            const bool window = near && reach <= (img.h - v) * img.w;
            cached_v = v;
            uint32_t* d = s.row(y) + x0;
            const BlockFetch f = again    ? BlockFetch::again
                                 : !window ? BlockFetch::map
                                 : near8   ? BlockFetch::window8
                                           : BlockFetch::window16;
            if (select) block_row_any<true>(f, d, srow, b0, b1, nb, n, rel, first, map, row, repeat, keep_last, blend, plain);
            else block_row_any<false>(f, d, srow, b0, b1, nb, n, rel, first, map, row, repeat, keep_last, blend, plain);
        }
        return;
    }
#endif

    if (!contiguous) count_cols();

    // Rows drawn more than once (enlarged) are gathered once into the scratch row;
    // others are gathered as they are drawn, opaque runs straight into the target.
    const bool reuse = !contiguous && std::fabs(sy) >= 1.5;
    uint32_t* row = gfx_scratch_row();
    int cached_v = -1, i0 = 0, i1 = 0, j0 = 0, j1 = 0;
    const FixedStep cv = fixed_step(v0 + (y0 + 0.5 - Y) * iy, iy);
    // Scaled, plain: the row's stretches each find their target columns; opaque ones are
    // gathered straight into the target (or copied from the gathered row when the source
    // row repeats), the rest blended, clear ones skipped.
    // Worth it on wide draws only: for a small one the per-stretch work costs more than
    // the pixels it saves.
    const bool by_runs = plain && !contiguous && n >= 48;

    const bool repeat = std::fabs(sy) > 1;
    for (int y = y0; by_runs && y < y1; ++y) {
        const int v = std::clamp(cv.index(y - y0), vlo, vhi);
        const uint32_t* srow = img.px + size_t(v) * size_t(img.w);
        const int lim = (img.h - v) * img.w;
        const bool fresh = v != cached_v;
        cached_v = v;
        const SpriteRowSpan& rs = rows[v];
        uint32_t* d = s.row(y) + x0;
        for (int r = 0; r < rs.nruns; ++r) {
            int a, b;
            target_range(rs.runs[r].x0, rs.runs[r].x1, a, b);
            if (a >= b) continue;
            if (rs.runs[r].copy && !repeat) {
                gather(d, srow, map, a, b, lim);
                continue;
            }
            if (!repeat) {  // a blend stretch drawn once: fetched straight into the kernel
                pixels_gather(d + a, srow, map + a, b - a, lim, p);
                continue;
            }
            if (fresh) gather(row, srow, map, a, b, lim);
            if (rs.runs[r].copy) std::copy_n(row + a, b - a, d + a);
            else pixels(d + a, row + a, b - a, p);
        }
    }
    if (by_runs) return;
    for (int y = y0; y < y1; ++y) {
        const int v = std::clamp(cv.index(y - y0), vlo, vhi);
        const uint32_t* srow = img.px + size_t(v) * size_t(img.w);
        const int lim = (img.h - v) * img.w;
        if (v != cached_v) {
            // Only the columns that reach the row's visible pixels are touched; its
            // opaque run is copied when nothing changes the pixels on the way.
            target_range(rows[v].first, rows[v].end, i0, i1);
            j0 = j1 = 0;
            if (plain) target_range(rows[v].solid_first, rows[v].solid_end, j0, j1);
            if (reuse)
                gather(row, srow, map, i0, i1, lim);
            cached_v = v;
        }
        if (i0 >= i1) continue;
        uint32_t* d = s.row(y) + x0;
        if (j0 >= j1) j0 = j1 = i1;
        if (contiguous && plain) {
            // One source pixel per target pixel: copy the opaque stretches, blend the rest,
            // skip the clear ones.
            const SpriteRowSpan& rs = rows[v];
            for (int r = 0; r < rs.nruns; ++r) {
                const int a = std::max(int(rs.runs[r].x0) - base, i0), b = std::min(int(rs.runs[r].x1) - base, i1);
                if (a >= b) continue;
                if (rs.runs[r].copy) std::copy_n(srow + base + a, b - a, d + a);
                else pixels(d + a, srow + base + a, b - a, p);
            }
            continue;
        }
        if (contiguous || reuse) {
            const uint32_t* src = contiguous ? srow + map[0] : row;
            if (j0 > i0) pixels(d + i0, src + i0, j0 - i0, p);
            for (int i = j0; i < j1; ++i) d[i] = src[i];
            if (i1 > j1) pixels(d + j1, src + j1, i1 - j1, p);
            continue;
        }
        gather(d, srow, map, j0, j1, lim);
        if (j0 > i0) pixels_gather(d + i0, srow, map + i0, j0 - i0, lim, p);
        if (i1 > j1) pixels_gather(d + j1, srow, map + j1, i1 - j1, lim, p);
    }
}
