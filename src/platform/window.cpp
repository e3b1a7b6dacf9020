// Window arithmetic both backends share.
#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "platform/gfx.h"
#include "platform/window.h"

FrameFit window_fit(int dw, int dh) {
    // The tighter direction decides: room for 3.9 frames across and 3.2 down gives 3. An area
    // smaller than the frame still gets 1, and the offsets below can then turn negative, which
    // window_copy_frame checks for.
    int s = std::max(1, std::min(dw / frame_w, dh / frame_h));
    FrameFit f{s, 0, 0, frame_w * s, frame_h * s};
    f.x = (dw - f.w) / 2;
    f.y = (dh - f.h) / 2;
    return f;
}

namespace {

// One source row written K times wider, four pixels at a time.
template <int K>
void widen(uint32_t* out, const uint32_t* src, int n) {
    int x = 0;
#if defined(__SSE2__)
    // Each round stores exactly 4 * K pixels, so nothing lands past out + n * K; with n = 10 two
    // rounds run and the plain loop does the last 2.
    for (; x + 4 <= n; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        __m128i* o = reinterpret_cast<__m128i*>(out + x * K);
        if constexpr (K == 2) {
            _mm_storeu_si128(o, _mm_unpacklo_epi32(p, p));
            _mm_storeu_si128(o + 1, _mm_unpackhi_epi32(p, p));
        } else if constexpr (K == 3) {
            // _MM_SHUFFLE names the highest lane first, so in memory pixels a b c d come out as
            // aaab, bbcc, cddd over the three stores.
            _mm_storeu_si128(o, _mm_shuffle_epi32(p, _MM_SHUFFLE(1, 0, 0, 0)));
            _mm_storeu_si128(o + 1, _mm_shuffle_epi32(p, _MM_SHUFFLE(2, 2, 1, 1)));
            _mm_storeu_si128(o + 2, _mm_shuffle_epi32(p, _MM_SHUFFLE(3, 3, 3, 2)));
        } else {
            _mm_storeu_si128(o, _mm_shuffle_epi32(p, _MM_SHUFFLE(0, 0, 0, 0)));
            _mm_storeu_si128(o + 1, _mm_shuffle_epi32(p, _MM_SHUFFLE(1, 1, 1, 1)));
            _mm_storeu_si128(o + 2, _mm_shuffle_epi32(p, _MM_SHUFFLE(2, 2, 2, 2)));
            _mm_storeu_si128(o + 3, _mm_shuffle_epi32(p, _MM_SHUFFLE(3, 3, 3, 3)));
        }
    }
#endif
    for (; x < n; ++x) std::fill_n(out + x * K, K, src[x]);
}

}  // namespace

bool window_copy_frame(uint32_t* target, int w, int h, int pitch_px, const Image& f, const FrameFit& fit,
                       const Image* shown) {
    const int k = fit.scale;
    // Width is settled once for the whole frame, height block by block in the loop.
    if (k < 1 || fit.x < 0 || fit.x + f.w * k > w) return false;
    const size_t row_bytes = size_t(f.w) * size_t(k) * 4;
    // Equal sizes keep the row comparison below inside both pixel arrays.
    const bool same_rows = shown && shown->w == f.w && shown->h == f.h && shown->px.size() == f.px.size();
    for (int y = 0; y < f.h; ++y) {
        const int dy = fit.y + y * k;
        if (dy < 0 || dy + k > h) continue;
        const uint32_t* src = &f.px[size_t(y) * size_t(f.w)];
        // Source rows are compared, not the target, so a skipped block is right only while the
        // target still holds shown at this same fit.
        if (same_rows && std::memcmp(src, &shown->px[size_t(y) * size_t(f.w)], size_t(f.w) * 4) == 0) continue;
        uint32_t* row = target + size_t(dy) * size_t(pitch_px) + fit.x;
        // The first row of a block widened, the others copied from it: the C library's
        // copy of a row still in the cache beats writing every row from registers.
        if (k == 1) {
            std::memcpy(row, src, row_bytes);
            continue;
        }
        switch (k) {
            case 2: widen<2>(row, src, f.w); break;
            case 3: widen<3>(row, src, f.w); break;
            case 4: widen<4>(row, src, f.w); break;
            default:
                for (int x = 0; x < f.w; ++x) std::fill_n(row + x * k, k, src[x]);
        }
        // Copies k - 1 rows of picture width; the pixels beside the picture and any padding up to
        // the pitch stay untouched.
        for (int i = 1; i < k; ++i) std::memcpy(row + size_t(i) * size_t(pitch_px), row, row_bytes);
    }
    return true;
}
