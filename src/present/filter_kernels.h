// The filters' vector kernels for one vector width. filter.cpp includes this file twice,
// each time inside its own namespace, with DV_VEC_BYTES 16 (SSE2, every x86-64 machine)
// and 32 (compiled for AVX2 and run only where the processor has it); no include guard.
// Pixels are 0xAARRGGBB in 32-bit lanes; byte-wise averages and saturating adds use the
// processor's own instructions where there are some.

constexpr int N = DV_VEC_BYTES;
constexpr int lanes = N / 4;              // pixels per vector
constexpr int per_period = period / lanes;  // vectors per repeat of a repeating row
typedef uint32_t u32 __attribute__((vector_size(N)));
typedef int32_t i32 __attribute__((vector_size(N)));
typedef uint16_t u16 __attribute__((vector_size(N)));
typedef uint8_t u8 __attribute__((vector_size(N)));

inline u32 load(const uint32_t* p) {
    u32 v;
    std::memcpy(&v, p, N);
    return v;
}
inline void store(uint32_t* p, u32 v) { std::memcpy(p, &v, N); }
inline u32 splat(uint32_t v) { return u32{} + v; }
inline i32 load_i(const int32_t* p) {
    i32 v;
    std::memcpy(&v, p, N);
    return v;
}

// Per byte: (a + b + 1) / 2, and a + b held at 255.
// The high half of 16-bit products, and one 16-bit weight per pixel widened into both
// halves of its lane.
#if defined(__SSE2__) && DV_VEC_BYTES == 32
inline u32 avg(u32 a, u32 b) { return (u32)_mm256_avg_epu8((__m256i)a, (__m256i)b); }
inline u32 adds(u32 a, u32 b) { return (u32)_mm256_adds_epu8((__m256i)a, (__m256i)b); }
inline u16 mulhi(u16 a, u16 b) { return (u16)_mm256_mulhi_epu16((__m256i)a, (__m256i)b); }
inline u32 load_w(const uint16_t* p) {
    const u32 w = (u32)_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    return w | w << 16;
}
#elif defined(__SSE2__)
inline u32 avg(u32 a, u32 b) { return (u32)_mm_avg_epu8((__m128i)a, (__m128i)b); }
inline u32 adds(u32 a, u32 b) { return (u32)_mm_adds_epu8((__m128i)a, (__m128i)b); }
inline u16 mulhi(u16 a, u16 b) { return (u16)_mm_mulhi_epu16((__m128i)a, (__m128i)b); }
inline u32 load_w(const uint16_t* p) {
    const __m128i w4 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    const u32 w = (u32)_mm_unpacklo_epi16(w4, w4);
    return w;
}
#else
inline u16 mulhi(u16 a, u16 b) {
    u16 out;
    for (int k = 0; k < N / 2; ++k) out[k] = uint16_t((uint32_t(a[k]) * b[k]) >> 16);
    return out;
}
inline u32 load_w(const uint16_t* p) {
    u32 w;
    for (int k = 0; k < lanes; ++k) w[k] = uint32_t(p[k]) * 0x10001u;
    return w;
}
inline u32 avg(u32 a, u32 b) { return (u32)(((u8)a | (u8)b) - (((u8)a ^ (u8)b) >> 1)); }
inline u32 adds(u32 a, u32 b) {
    const u8 s = (u8)a + (u8)b;
    return (u32)(s | (u8)(s < (u8)a));
}
#endif

// c * W / 256 per channel, W in both halves of each lane: every channel is brought into
// the high byte of a 16-bit lane (b and r shifted up, g and alpha where they are), so the
// high half of its product with W is the scaled channel.
inline u32 scale_vec(u32 c, u32 ww) {
    const u32 odd = splat(0xFF00FF00u);
    const u32 lo = (u32)mulhi((u16)((c << 8) & odd), (u16)ww);
    const u32 hi = (u32)mulhi((u16)(c & odd), (u16)ww);
    return lo | hi << 8;
}
inline u32 map_vec(u32 c, u32 ww, u32 add) { return adds(scale_vec(c, ww), add); }

// Brightness in the low byte (r / 4 + g / 2 + b / 4; the other bytes are left over).
inline u32 luma(u32 c) { return avg(avg(c >> 16, c), c >> 8); }

// The shade (opaque) for brightness l (0..255 in each lane): shade j from the brightness
// above t[j - 1] on.
inline u32 shade_by(i32 l, i32 t1, i32 t2, i32 t3) {
    u32 s = (l > t1) ? splat(alpha_mask | gb_shade[1]) : splat(alpha_mask | gb_shade[0]);
    s = (l > t2) ? splat(alpha_mask | gb_shade[2]) : s;
    return (l > t3) ? splat(alpha_mask | gb_shade[3]) : s;
}

// The shade whose level the top two bits of the low byte of l give.
inline u32 shade_of(u32 l) {
    const i32 t1 = i32{} + 63, t2 = i32{} + 127, t3 = i32{} + 191;
    return shade_by((i32)(l & splat(0xFFu)), t1, t2, t3);
}

// k eighths (1..8) of s into c, by halving steps from the lowest bit of k up.
inline u32 mix_eighths(u32 c, u32 s, int k) {
    if (k >= 8) return s;
    u32 m = c;
    for (int bit = 0; bit < 3; ++bit) m = avg(m, (k >> bit) & 1 ? s : c);
    return m;
}

// One row of a map: pixels 0 .. the returned count are done.
inline int map_row(uint32_t* row, int w, const FilterMap& m, int y) {
    const u32 alpha = splat(alpha_mask);
    int x = 0;
    if (m.row_kind[size_t(y)] == FilterMap::row_periodic) {
        u32 pw[per_period], pa[per_period];
        for (int q = 0; q < per_period; ++q) {
            pw[q] = load(&m.row_w[size_t(y) * period + size_t(q * lanes)]);
            pa[q] = load(&m.row_add[size_t(y) * period + size_t(q * lanes)]);
        }
        for (; x + period <= w; x += period)
            for (int q = 0; q < per_period; ++q)
                store(row + x + q * lanes, map_vec(load(row + x + q * lanes), pw[q], pa[q]) | alpha);
        return x;
    }
    const size_t at = size_t(y) * size_t(w);
    const uint16_t* wt = &m.weight16[at];
    if (!m.row_adds[size_t(y)]) {
        for (; x + lanes <= w; x += lanes) store(row + x, scale_vec(load(row + x), load_w(wt + x)) | alpha);
        return x;
    }
    for (; x + lanes <= w; x += lanes)
        store(row + x, map_vec(load(row + x), load_w(wt + x), load(&m.add[at + size_t(x)])) | alpha);
    return x;
}

inline int snes_row(uint32_t* row, int w, const uint32_t* dither4, int bits) {
    const uint32_t hm = (0xFFu << bits) & 0xFFu, lm = (1u << bits) - 1;
    const u32 hmask = splat(hm | hm << 8 | hm << 16), lmask = splat(lm | lm << 8 | lm << 16);
    const u32 alpha = splat(alpha_mask);
    u32 d;
    for (int k = 0; k < lanes; ++k) d[k] = dither4[k & 3];
    const int shift = 8 - bits;
    int x = 0;
    for (; x + lanes <= w; x += lanes) {
        const u32 v = adds(load(row + x), d) & hmask;
        store(row + x, v | ((v >> shift) & lmask) | alpha);
    }
    return x;
}

// One row of the dot-matrix pass, with a repeating row of a map first when pw8 is given.
// At full strength only the brightness of the mapped pixel matters, and the map's
// thresholds (pt) tell from the unmapped brightness which shade it reaches.
inline int gb_row(uint32_t* row, int w, int k, const uint32_t* pw8, const uint32_t* pa8, const int32_t* pt) {
    const u32 alpha = splat(alpha_mask), low = splat(0xFFu);
    int x = 0;
    if (!pw8) {
        for (; x + lanes <= w; x += lanes) {
            const u32 c = load(row + x);
            store(row + x, k >= 8 ? shade_of(luma(c)) : mix_eighths(c, shade_of(luma(c)), k) | alpha);
        }
        return x;
    }
    if (k >= 8) {
        for (; x + period <= w; x += period)
            for (int q = 0; q < per_period; ++q) {
                uint32_t* p = row + x + q * lanes;
                const int32_t* tq = pt + q * lanes;
                store(p, shade_by((i32)(luma(load(p)) & low), load_i(tq), load_i(tq + period), load_i(tq + 2 * period)));
            }
        return x;
    }
    u32 pw[per_period], pa[per_period];
    for (int q = 0; q < per_period; ++q) {
        pw[q] = load(pw8 + q * lanes);
        pa[q] = load(pa8 + q * lanes);
    }
    for (; x + period <= w; x += period)
        for (int q = 0; q < per_period; ++q) {
            uint32_t* p = row + x + q * lanes;
            const u32 mapped = map_vec(load(p), pw[q], pa[q]);
            store(p, mix_eighths(mapped, shade_of(luma(mapped)), k) | alpha);
        }
    return x;
}
