// The sprite-pixel kernels for one vector width. gfx_span.cpp and gfx_sprite.cpp include
// this file twice, each time inside a namespace of its own: with DV_VEC_BYTES 16 (SSE2,
// four pixels, every x86-64 machine) as kern16, and with 32 (AVX2, eight pixels, compiled
// for AVX2 and run only where the processor has it) as kern32. Without SSE2 (not an x86
// processor) kern16 is built with DV_VEC_BYTES 4: one pixel at a time, the same steps in
// plain integers. No include guard.
// Pixels are 0xAARRGGBB in 32-bit lanes; 16-bit products are taken per 128-bit half, so
// both widths compute every pixel with the same integer steps and agree bit for bit.

constexpr int lanes = DV_VEC_BYTES / 4;  // pixels per vector

#if DV_VEC_BYTES == 32
using Px = __m256i;
inline Px px_load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
inline void px_store(uint32_t* p, Px v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
inline Px px_set1(uint32_t v) { return _mm256_set1_epi32(int(v)); }
inline Px px_zero() { return _mm256_setzero_si256(); }
inline Px px_and(Px a, Px b) { return _mm256_and_si256(a, b); }
inline Px px_andnot(Px a, Px b) { return _mm256_andnot_si256(a, b); }  // ~a & b
inline Px px_or(Px a, Px b) { return _mm256_or_si256(a, b); }
inline Px px_eq(Px a, Px b) { return _mm256_cmpeq_epi32(a, b); }
inline Px px_gt(Px a, Px b) { return _mm256_cmpgt_epi32(a, b); }
inline bool px_all(Px m) { return _mm256_movemask_epi8(m) == -1; }
inline Px px_iota() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
inline Px px_blendv(Px a, Px b, Px m) { return _mm256_blendv_epi8(a, b, m); }  // b where m is set
// s[m[0]] .. s[m[7]], where s[0 .. lim) may be read. Columns of a draw at most twice
// reduced lie within 16 pixels of each other: two loads and two shuffles fetch them.
// Others are loaded one by one; the processor's gather instruction was slower than
// both on the machines we run.
// w[rel[k]] for each lane k, rel 0..15.
inline Px px_window(const uint32_t* w, Px rel) {
    const __m256i a = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(w)), rel);
    const __m256i b = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 8)), rel);
    // Lanes whose column is 8 or more past the first take the second load.
    return _mm256_castps_si256(
        _mm256_blendv_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), _mm256_castsi256_ps(_mm256_slli_epi32(rel, 28))));
}
// The same for offsets 0..7: one load and one shuffle.
inline Px px_window8(const uint32_t* w, Px rel) {
    return _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(w)), rel);
}
inline Px px_gather(const uint32_t* s, const int32_t* m, int lim) {
    const int lo = std::min(m[0], m[7]), hi = std::max(m[0], m[7]);
    if (hi - lo < 16 && lo + 16 <= lim)
        return px_window(s + lo, _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(m)), _mm256_set1_epi32(lo)));
    return _mm256_setr_epi32(int(s[m[0]]), int(s[m[1]]), int(s[m[2]]), int(s[m[3]]), int(s[m[4]]), int(s[m[5]]),
                             int(s[m[6]]), int(s[m[7]]));
}
inline Px u16_lo(Px v) { return _mm256_unpacklo_epi8(v, _mm256_setzero_si256()); }
inline Px u16_hi(Px v) { return _mm256_unpackhi_epi8(v, _mm256_setzero_si256()); }
inline Px u16_pack(Px lo, Px hi) { return _mm256_packus_epi16(lo, hi); }
inline Px u16_set1(uint32_t v) { return _mm256_set1_epi16(short(v)); }
inline Px u16_set4(uint64_t v) { return _mm256_set1_epi64x(int64_t(v)); }
inline Px u16_mul(Px a, Px b) { return _mm256_mullo_epi16(a, b); }
inline Px u16_add(Px a, Px b) { return _mm256_add_epi16(a, b); }
inline Px u16_sub(Px a, Px b) { return _mm256_sub_epi16(a, b); }
inline Px u16_div255(Px x) { return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257)); }
inline Px u8_adds(Px a, Px b) { return _mm256_adds_epu8(a, b); }
inline Px u16_alpha(Px v) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF); }
#elif DV_VEC_BYTES == 4
// One pixel; a mask is all ones or zero.
using Px = uint32_t;
inline Px px_load(const uint32_t* p) { return *p; }
inline void px_store(uint32_t* p, Px v) { *p = v; }
inline Px px_set1(uint32_t v) { return v; }
inline Px px_zero() { return 0; }
inline Px px_and(Px a, Px b) { return a & b; }
inline Px px_andnot(Px a, Px b) { return ~a & b; }
inline Px px_or(Px a, Px b) { return a | b; }
inline Px px_eq(Px a, Px b) { return a == b ? ~0u : 0u; }
inline Px px_gt(Px a, Px b) { return int32_t(a) > int32_t(b) ? ~0u : 0u; }
inline bool px_all(Px m) { return m == ~0u; }
inline Px px_iota() { return 0; }
inline Px px_gather(const uint32_t* s, const int32_t* m, int) { return s[m[0]]; }
#else
using Px = __m128i;
inline Px px_load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void px_store(uint32_t* p, Px v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline Px px_set1(uint32_t v) { return _mm_set1_epi32(int(v)); }
inline Px px_zero() { return _mm_setzero_si128(); }
inline Px px_and(Px a, Px b) { return _mm_and_si128(a, b); }
inline Px px_andnot(Px a, Px b) { return _mm_andnot_si128(a, b); }
inline Px px_or(Px a, Px b) { return _mm_or_si128(a, b); }
inline Px px_eq(Px a, Px b) { return _mm_cmpeq_epi32(a, b); }
inline Px px_gt(Px a, Px b) { return _mm_cmpgt_epi32(a, b); }
inline bool px_all(Px m) { return _mm_movemask_epi8(m) == 0xFFFF; }
inline Px px_iota() { return _mm_setr_epi32(0, 1, 2, 3); }
inline Px px_gather(const uint32_t* s, const int32_t* m, int) {
    return _mm_set_epi32(int(s[m[3]]), int(s[m[2]]), int(s[m[1]]), int(s[m[0]]));
}
inline Px u16_lo(Px v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
inline Px u16_hi(Px v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
inline Px u16_pack(Px lo, Px hi) { return _mm_packus_epi16(lo, hi); }
inline Px u16_set1(uint32_t v) { return _mm_set1_epi16(short(v)); }
inline Px u16_set4(uint64_t v) { return _mm_set1_epi64x(int64_t(v)); }
inline Px u16_mul(Px a, Px b) { return _mm_mullo_epi16(a, b); }
inline Px u16_add(Px a, Px b) { return _mm_add_epi16(a, b); }
inline Px u16_sub(Px a, Px b) { return _mm_sub_epi16(a, b); }
inline Px u16_div255(Px x) { return gfx_div255_16(x); }
inline Px u8_adds(Px a, Px b) { return _mm_adds_epu8(a, b); }
inline Px u16_alpha(Px v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF); }

// The first k (1..3) pixels at p, the other lanes zero, and the way back: no access
// beyond pixel k - 1.
inline Px load_part(const uint32_t* p, int k) {
    if (k == 1) return _mm_cvtsi32_si128(int(p[0]));
    const __m128i lo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return k == 2 ? lo : _mm_unpacklo_epi64(lo, _mm_cvtsi32_si128(int(p[2])));
}
inline void store_part(uint32_t* p, Px v, int k) {
    if (k == 1) {
        p[0] = uint32_t(_mm_cvtsi128_si32(v));
        return;
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    if (k == 3) p[2] = uint32_t(_mm_cvtsi128_si32(_mm_unpackhi_epi64(v, v)));
}
#endif

// A paint's blend of a vector of sprite pixels onto as many pixels of an opaque target:
// the source tinted, its alpha times the paint's, then over (or added to) the target.
// Alpha 255 gives the source and alpha 0 the target exactly, so opaque and clear pixels
// need no test.
#if DV_VEC_BYTES == 4
struct Blend {
    uint32_t ca, tint;
    bool tinted, add;
    static constexpr bool uniform = false;  // one pixel gains nothing by it
    explicit Blend(const GfxPaint& p, bool = false)
        : ca(p.alpha), tint(p.tint), tinted((p.tint & 0xFFFFFF) != 0xFFFFFF), add(p.add) {}
    Px operator()(Px sv, Px dv) const {
        uint32_t a = sv >> 24;
        if (ca != 255) a = gfx_div255(a * ca);
        const uint32_t rgb = tinted ? gfx_tint_rgb(sv, tint) : sv & 0xFFFFFF;
        uint32_t out = 0xFF000000u;
        for (int sh = 0; sh <= 16; sh += 8) {
            const uint32_t c = (rgb >> sh) & 255, t = (dv >> sh) & 255;
            out |= (add ? std::min<uint32_t>(255, t + gfx_div255(c * a)) : gfx_div255(c * a + t * (255 - a))) << sh;
        }
        return out;
    }
};
#else
struct Blend {
    Px amask, ff, ca16, inv16, tint16;
    uint32_t ca;
    bool tinted, add;
    bool uniform;  // see the constructor
    // binary: the art's pixels are all clear or opaque. Without tint or addition every
    // pixel drawn then takes the paint's alpha: no alpha of its own to work out, but the
    // result is right for opaque pixels only, and the caller keeps the target under clear
    // ones (put does).
    explicit Blend(const GfxPaint& p, bool binary = false)
        : amask(px_set1(0xFF000000u)), ff(u16_set1(255)), ca16(u16_set1(p.alpha)), inv16(u16_set1(255 - p.alpha)),
          tint16(u16_set4(uint64_t(255) << 48 | uint64_t((p.tint >> 16) & 255) << 32 |
                          uint64_t((p.tint >> 8) & 255) << 16 | uint64_t(p.tint & 255))),
          ca(p.alpha), tinted((p.tint & 0xFFFFFF) != 0xFFFFFF), add(p.add), uniform(binary && !tinted && !add) {}
    Px operator()(Px sv, Px dv) const {
        Px slo = u16_lo(sv), shi = u16_hi(sv);
        if (uniform) {
            const Px rlo = u16_div255(u16_add(u16_mul(slo, ca16), u16_mul(u16_lo(dv), inv16)));
            const Px rhi = u16_div255(u16_add(u16_mul(shi, ca16), u16_mul(u16_hi(dv), inv16)));
            return px_or(u16_pack(rlo, rhi), amask);
        }
        if (tinted) {
            slo = u16_div255(u16_mul(slo, tint16));
            shi = u16_div255(u16_mul(shi, tint16));
        }
        Px alo = u16_alpha(slo), ahi = u16_alpha(shi);
        if (ca != 255) {
            alo = u16_div255(u16_mul(alo, ca16));
            ahi = u16_div255(u16_mul(ahi, ca16));
        }
        Px out;
        if (add) {
            const Px clo = u16_div255(u16_mul(slo, alo)), chi = u16_div255(u16_mul(shi, ahi));
            out = u8_adds(dv, u16_pack(clo, chi));
        } else {
            const Px dlo = u16_lo(dv), dhi = u16_hi(dv);
            const Px rlo = u16_div255(u16_add(u16_mul(slo, alo), u16_mul(dlo, u16_sub(ff, alo))));
            const Px rhi = u16_div255(u16_add(u16_mul(shi, ahi), u16_mul(dhi, u16_sub(ff, ahi))));
            out = u16_pack(rlo, rhi);
        }
        return px_or(out, amask);
    }
};
#endif

// One vector of sprite pixels sv onto target pixels dv, the lanes in keep left as dv.
// plain: the paint is opaque, untinted and not additive.
inline Px put(const Blend& blend, bool plain, Px sv, Px dv, Px keep) {
    const Px amask = px_set1(0xFF000000u);
    const Px sa = px_and(sv, amask);
    const Px clear = px_or(px_eq(sa, px_zero()), keep);
    if (plain) {
        // Pixel art is mostly fully opaque or fully clear: such groups are a select.
        const Px solid = px_eq(sa, amask);
        if (px_all(px_or(solid, clear))) return px_or(px_andnot(clear, sv), px_and(clear, dv));
    }
    if (blend.uniform) keep = clear;
    return px_or(px_andnot(keep, blend(sv, dv)), px_and(keep, dv));
}

// The sprite-pixel kernel onto an opaque target, for any way of fetching source pixels:
// fetch(i) is pixels i .. i + lanes - 1 as one vector, built without a trip through memory.
// Four wide, the last one to three pixels take partial loads and stores (part(i, k): the
// last k pixels, the other lanes clear). Eight wide, a span of eight or more ends with the
// last eight pixels, the lanes already drawn kept as they now are; a shorter one is
// drawn four wide. Either way short spans (sprite edges, small sprites) pay no
// pixel-by-pixel tail.
template <class Fetch, class Part>
inline void span_opaque(uint32_t* d, int n, const GfxPaint& p, Fetch&& fetch, [[maybe_unused]] Part&& part) {
    if (n <= 0 || p.alpha == 0) return;
    const bool plain = p.alpha == 255 && (p.tint & 0xFFFFFF) == 0xFFFFFF && !p.add;
    const Px zero = px_zero(), amask = px_set1(0xFF000000u);
    const Blend blend(p);
    int i = 0;
    for (; i + lanes <= n; i += lanes) {
        const Px sv = fetch(i);
        // Fully transparent runs cost one test per vector.
        if (px_all(px_eq(px_and(sv, amask), zero))) continue;
        px_store(d + i, put(blend, plain, sv, px_load(d + i), zero));
    }
    if (i == n) return;
#if DV_VEC_BYTES == 4
    (void)part;
#elif DV_VEC_BYTES == 32
    const int at = n - lanes;
    const Px keep = px_gt(px_set1(uint32_t(i - at)), px_iota());  // lanes drawn above
    const Px sv = fetch(at);
    if (px_all(px_or(px_eq(px_and(sv, amask), zero), keep))) return;
    px_store(d + at, put(blend, plain, sv, px_load(d + at), keep));
#else
    const int k = n - i;
    const Px sv = part(i, k);
    if (px_all(px_eq(px_and(sv, amask), zero))) return;
    store_part(d + i, put(blend, plain, sv, load_part(d + i, k), zero), k);
#endif
}

// The kernel with pixel i taken from s[i], and from s[map[i]] (s[0 .. lim) readable).
inline void span_linear(uint32_t* d, const uint32_t* s, int n, const GfxPaint& p) {
#if DV_VEC_BYTES == 32
    if (n < lanes) return kern16::span_linear(d, s, n, p);
    span_opaque(d, n, p, [s](int i) { return px_load(s + i); }, [](int, int) { return 0; });
#elif DV_VEC_BYTES == 4
    span_opaque(d, n, p, [s](int i) { return s[i]; }, [](int, int) { return 0u; });
#else
    span_opaque(d, n, p, [s](int i) { return px_load(s + i); }, [s](int i, int k) { return load_part(s + i, k); });
#endif
}
inline void span_gather(uint32_t* d, const uint32_t* s, const int32_t* map, int n, [[maybe_unused]] int lim,
                        const GfxPaint& p) {
#if DV_VEC_BYTES == 32
    if (n < lanes) return kern16::span_gather(d, s, map, n, lim, p);
    span_opaque(d, n, p, [s, map, lim](int i) { return px_gather(s, map + i, lim); }, [](int, int) { return 0; });
#elif DV_VEC_BYTES == 4
    span_opaque(d, n, p, [s, map](int i) { return s[map[i]]; }, [](int, int) { return 0u; });
#else
    span_opaque(d, n, p, [s, map](int i) { return px_gather(s, map + i, 0); }, [s, map](int i, int k) {
        return _mm_set_epi32(0, k > 2 ? int(s[map[i + 2]]) : 0, k > 1 ? int(s[map[i + 1]]) : 0, int(s[map[i]]));
    });
#endif
}
