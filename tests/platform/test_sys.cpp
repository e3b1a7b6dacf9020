// Tests of the system services: language, browser filter, clock, quitting, random numbers.
#include <gtest/gtest.h>
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/sys.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

// Runs first in this file: once a test pretends a language, the override stays.
TEST(SysLanguage, FromTheEnvironment) {
    // LANG is the only variable under test, so the ones that could take precedence over it are
    // cleared first.
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) unsetenv(v);
    const char* old = std::getenv("LANG");
    // The text is copied because setenv in the loop may invalidate the pointer from getenv;
    // afterwards old only tells whether LANG was set at all.
    const std::string keep = old ? old : "";
    struct Case { const char* lang; const char* want; } cases[] = {
        {"de_DE.UTF-8", "de-DE"}, {"fr_FR", "fr-FR"}, {"en_GB.ISO-8859-1@euro", "en-GB"},
        {"de", "de"}, {"C", ""}, {"C.UTF-8", ""}, {"POSIX", ""},
    };
    // Encoding and modifier are cut off and the underscore becomes a hyphen, so
    // en_GB.ISO-8859-1@euro gives en-GB. C and POSIX name no language and give an empty string,
    // with or without an encoding.
    for (const Case& c : cases) {
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(sys_language(), c.want) << c.lang;
    }
    if (old) setenv("LANG", keep.c_str(), 1); else unsetenv("LANG");
}

TEST(SysLanguage, OverrideWins) {
    sys_language_override("fr-CA");
    EXPECT_EQ(sys_language(), "fr-CA");
    // An empty override is an answer too: it does not hand the question back to the environment.
    sys_language_override("");
    EXPECT_EQ(sys_language(), "");
}

TEST(SysUrl, OnlyWebAddressesPass) {
    struct Case { const char* url; bool ok; } cases[] = {
        {"http://example.org", true}, {"https://example.org/page?x=1&y=2#top", true},
        {"HTTPS://Example.org/", true}, {"HtTp://a", true},
        {"", false}, {"http://", false}, {"https://", false}, {"http:///etc/passwd", false},
        {"file:///etc/passwd", false}, {"javascript:alert(1)", false}, {"mailto:a@b.c", false},
        {"ftp://example.org", false}, {"example.org", false}, {" http://example.org", false},
        {"http:/example.org", false}, {"httpx://example.org", false}, {"-http://x", false},
        {"http://example.org/\nrm -rf ~", false}, {"http://a\tb", false}, {"https://a\x7f", false},
    };
    sys_reset();
    for (const Case& c : cases) {
        EXPECT_EQ(sys_url_allowed(c.url), c.ok) << c.url;
        // Only refused addresses are passed on to sys_open_url, so no accepted one is opened here
        // and the last address must stay empty.
        if (!c.ok) {
            EXPECT_FALSE(sys_open_url(c.url)) << c.url;
        }
    }
    EXPECT_EQ(sys_last_url(), "") << "no rejected address was taken";
}

TEST(Rng, SameSeedSameSequenceEverywhere) {
    // Each draw seeds again, so its 200 numbers do not depend on what was drawn before.
    auto draw = [](uint32_t seed) {
        rng_seed(seed);
        std::vector<int> v;
        for (int i = 0; i < 200; ++i) v.push_back(rng_int(1000000));
        return v;
    };
    EXPECT_EQ(draw(4711), draw(4711));
    EXPECT_NE(draw(4711), draw(4711 + 137));
    EXPECT_NE(draw(0), draw(1));

    // Pinned: every stage's scenery is drawn from this sequence, so it must never change.
    rng_seed(4711);
    std::vector<int> first;
    for (int i = 0; i < 6; ++i) first.push_back(rng_int(999));
    EXPECT_EQ(first, (std::vector<int>{675, 986, 9, 833, 54, 585}));
    rng_seed(4711);
    // The hexadecimal literal, about 0.639, names one exact double, so the comparison allows no
    // rounding difference.
    EXPECT_EQ(rng_real(1.0), 0x1.471e0e21a4ffbp-1);
}

TEST(Rng, IntsCoverZeroToNInclusive) {
    rng_seed(99);
    for (int n : {1, 2, 3, 5, 17, 100}) {
        std::vector<int> seen(n + 1, 0);
        // The range includes n, so there are n + 1 values and each is expected 2000 times: n = 2
        // makes 6000 draws. The bounds below accept counts between 1700 and 2300.
        const int draws = 2000 * (n + 1);
        for (int i = 0; i < draws; ++i) {
            const int r = rng_int(n);
            // These must be ASSERTs: a value out of range has to end the test before it indexes
            // seen.
            ASSERT_GE(r, 0);
            ASSERT_LE(r, n);
            ++seen[r];
        }
        for (int k = 0; k <= n; ++k) {
            EXPECT_GT(seen[k], 2000 * 0.85) << "n=" << n << " value " << k;
            EXPECT_LT(seen[k], 2000 * 1.15) << "n=" << n << " value " << k;
        }
    }
    for (int n : {0, -1, -1000}) EXPECT_EQ(rng_int(n), 0);
    for (int i = 0; i < 1000; ++i) {
        // This is the largest 32-bit int, where computing n + 1 as an int would overflow; a
        // negative result would give that away.
        const int r = rng_int(2147483647);
        ASSERT_GE(r, 0);
    }
}

TEST(Rng, RealsStayBelowTheLimit) {
    rng_seed(7);
    for (double x : {1.0, 0.5, 360.0, 1e-300, 3.0e9}) {
        // lo starts at the limit and hi at 0, so the draws can only move them towards each other's
        // end.
        double lo = x, hi = 0, sum = 0;
        const int draws = 20000;
        for (int i = 0; i < draws; ++i) {
            const double r = rng_real(x);
            ASSERT_GE(r, 0.0);
            ASSERT_LT(r, x);
            lo = std::min(lo, r);
            hi = std::max(hi, r);
            sum += r;
        }
        EXPECT_LT(lo, x * 0.01);
        EXPECT_GT(hi, x * 0.99);
        // Dividing by x brings the mean to a 0 to 1 scale, so one tolerance serves limits from
        // 1e-300 to 3.0e9.
        EXPECT_NEAR(sum / draws / x, 0.5, 0.02);
    }
    EXPECT_EQ(rng_real(0), 0);
}

// Last in this file: it leaves the headless backend selected.
TEST(SysHeadless, SimulatedClockAndNoBrowser) {
    ASSERT_TRUE(platform_init());
    EXPECT_EQ(sys_ms(), 0);
    sys_clock_advance(250);
    sys_clock_advance(-100);  // the clock never runs backwards
    EXPECT_EQ(sys_ms(), 250);
    // Asking for the due steps itself moves the simulated clock by one frame of 1000/60 ms, from
    // 250 to about 266.67.
    EXPECT_EQ(platform_steps_due(), 1);
    EXPECT_DOUBLE_EQ(sys_ms(), 250 + 1000.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_DOUBLE_EQ(sys_ms(), 250 + 1000.0 / 60.0) << "wall time does not leak in";

    EXPECT_TRUE(sys_open_url("https://example.org/dashvane"));
    EXPECT_EQ(sys_last_url(), "https://example.org/dashvane");
    // A refused address leaves the last accepted one in place.
    EXPECT_FALSE(sys_open_url("file:///etc/passwd"));
    EXPECT_EQ(sys_last_url(), "https://example.org/dashvane");

    // The reset clears both the clock and the remembered address.
    sys_reset();
    EXPECT_EQ(sys_ms(), 0);
    EXPECT_EQ(sys_last_url(), "");
    platform_shutdown();
}

}  // namespace
