// Tests of the shared helpers: approach, easing, conversions and the number/time/date texts.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/util.h"

// Pins the exact results of the shared helpers with small tables of input and expected output. The
// rows lean on the edges: steps that would pass the target, negative zero, values that must be cut
// and not rounded, and numbers wider than their field. Each test stands alone and keeps no state.
TEST(Util, ApproachNeverOvershoots) {
    struct Case { double v, target, step, want; };
    const Case cases[] = {
        {0, 10, 3, 3},     {9, 10, 3, 10},  {5, 3, 10, 3},   {3, 3, 1, 3},
        {-4, -10, 2, -6},  {-9, -10, 5, -10}, {2, 2, 0, 2},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(approach(c.v, c.target, c.step), c.want)
            << "approach(" << c.v << ", " << c.target << ", " << c.step << ")";
}

// Zero must not give 0, and negative zero counts as zero even though its sign bit is set.
TEST(Util, SignCountsZeroAsPositive) {
    EXPECT_EQ(sign_nz(0.0), 1);
    EXPECT_EQ(sign_nz(-0.0), 1);
    EXPECT_EQ(sign_nz(1e-12), 1);
    EXPECT_EQ(sign_nz(-1e-12), -1);
    EXPECT_EQ(sign_nz(-300), -1);
}

TEST(Util, EasingEndsAndMiddles) {
    struct Case { double t, in, in_out; };
    // From 10 to 30: ease_in is 10 + 20 t^2, ease_in_out follows half a cosine.
    const Case cases[] = {{0, 10, 10}, {0.5, 15, 20}, {1, 30, 30}, {0.25, 11.25, 12.928932188134524}};
    // At t = 0.25 ease_in gives 10 + 20 * 0.0625 = 11.25, and ease_in_out gives 10 + 10 * (1 -
    // cos(pi / 4)), about 12.93.
    for (const Case& c : cases) {
        EXPECT_NEAR(ease_in(10, 30, c.t), c.in, 1e-12) << c.t;
        EXPECT_NEAR(ease_in_out(10, 30, c.t), c.in_out, 1e-12) << c.t;
    }
}

TEST(Util, SpeedAndDistanceConversions) {
    struct Case { double v; int kmh; };
    // Speeds are cut to whole km/h: 11999 * 305 / 12000 is 304.97 and shows as 304.
    const Case cases[] = {{12000, 305}, {11999, 304}, {0, 0}, {6000, 152}, {24000, 610}, {39.35, 1}};
    for (const Case& c : cases) EXPECT_EQ(speed_kmh(c.v), c.kmh) << c.v;
    // One second at 12000 units/s is 305 km/h for 1/3600 h.
    EXPECT_NEAR(units_to_km(12000), 305.0 / 3600.0, 1e-12);
    EXPECT_NEAR(units_to_km(12000 * 3600.0), 305.0, 1e-9);
}

// The sign and the fraction are dropped, then zeros fill up to the width. The width is a minimum:
// 123456 in a field of 3 keeps all its digits.
TEST(Util, NumPad) {
    struct Case { double v; int w; const char* want; };
    const Case cases[] = {
        {-42, 5, "00042"}, {7.9, 2, "07"},     {123456, 3, "123456"}, {0, 3, "000"},
        {5, 0, "5"},       {-0.5, 2, "00"},    {99, 2, "99"},
        {12345678901234.0, 2, "12345678901234"},  // beyond 32-bit integers
    };
    for (const Case& c : cases) EXPECT_EQ(num_pad(c.v, c.w), c.want) << c.v << " w " << c.w;
}

TEST(Util, TimeTexts) {
    struct Case { double s; const char* clock; const char* plain; };
    const Case cases[] = {
        {83.47, "1'23\"4", "1:23,4"},
        {-3, "0'00\"0", "0:00,0"},
        {59.96, "0'59\"9", "0:59,9"},   // tenths are cut, never carried into the next second
        {600, "10'00\"0", "10:00,0"},   // minutes have no fixed width
        {0, "0'00\"0", "0:00,0"},
        {3599.99, "59'59\"9", "59:59,9"},
        {7261.5, "121'01\"5", "121:01,5"},
        {9.05, "0'09\"0", "0:09,0"},
        {4.1, "0'04\"1", "0:04,1"},    // 4.1 is stored as 4.0999...: still shows its tenth
        {0.3, "0'00\"3", "0:00,3"},
    };
    // Both styles must agree on the digits. Negative times show as zero, and minutes run on past
    // the hour: 7261.5 s is 121 minutes and 1.5 s.
    for (const Case& c : cases) {
        EXPECT_EQ(fmt_time(c.s), c.clock) << c.s;
        EXPECT_EQ(fmt_time_plain(c.s), c.plain) << c.s;
    }
}

TEST(Util, DateIsBlankPaddedTwoDigitParts) {
    struct Case { int d, m, y; const char* want; };
    const Case cases[] = {
        {7, 3, 2025, " 7. 3.25"}, {24, 12, 1999, "24.12.99"},
        {1, 1, 2000, " 1. 1. 0"}, {31, 10, 2109, "31.10. 9"},
    };
    // The year is its last two digits, padded with a blank like the rest: 2109 gives " 9".
    for (const Case& c : cases) EXPECT_EQ(fmt_date(c.d, c.m, c.y), c.want);
    // Today's text changes daily, so its length is what can be checked.
    EXPECT_EQ(fmt_date_today().size(), 8u);
}

TEST(Util, CountTrue) {
    const std::array<bool, 5> flags = {true, false, true, true, false};
    EXPECT_EQ(count_true(flags), 3);
    EXPECT_EQ(count_true(std::vector<bool>{false, true}), 1);
    EXPECT_EQ(count_true(std::vector<bool>{}), 0);
    EXPECT_FALSE(im_browser());
}
