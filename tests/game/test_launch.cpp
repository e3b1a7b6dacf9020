// The game's command line: what each option sets, and what is refused with a reason.
#include <gtest/gtest.h>

#include "game/launch.h"

namespace {

// Runs a table of argument lists through launch_parse and compares either the filled options or
// the refusal text. Each row gets a fresh LaunchOptions and error string, so no row leans on an
// earlier one. For a refused row only the result and the fragment in err_has are checked; its
// other columns are never compared.
struct LaunchCase {
    std::vector<std::string> args;
    bool ok;
    int scale, fullscreen, lang;
    bool dev;
    std::string save_dir, err_has;
};

TEST(Launch, OptionsSetWhatTheySayAndBadOnesAreRefused) {
    // The row without arguments pins the unset values: scale 0, and -1 for fullscreen and lang.
    // That keeps --windowed, which gives 0, distinct from giving neither window option.
    const LaunchCase cases[] = {
        {{}, true, 0, -1, -1, false, "", ""},
        {{"--fullscreen", "--scale", "4", "--lang", "fr"}, true, 4, 1, 2, false, "", ""},
        {{"--windowed", "--dev-log", "--save-dir", "/tmp/x y"}, true, 0, 0, -1, true, "/tmp/x y", ""},
        {{"--scale", "0"}, false, 0, -1, -1, false, "", "1 to 5"},
        {{"--scale", "6"}, false, 0, -1, -1, false, "", "1 to 5"},
        {{"--scale", "2x"}, false, 0, -1, -1, false, "", "1 to 5"},
        {{"--scale", "99999999999"}, false, 0, -1, -1, false, "", "1 to 5"},
        {{"--scale"}, false, 0, -1, -1, false, "", "needs a value"},
        {{"--lang", "es"}, false, 0, -1, -1, false, "", "de, en or fr"},
        {{"--save-dir", ""}, false, 0, -1, -1, false, "", "needs a folder"},
        {{"--turbo"}, false, 0, -1, -1, false, "", "unknown option --turbo"},
    };
    for (const auto& c : cases) {
        LaunchOptions o;
        std::string err;
        const bool ok = launch_parse(c.args, o, err);
        const std::string what = c.args.empty() ? "(none)" : c.args[0] + " ...";
        ASSERT_EQ(ok, c.ok) << what << ": " << err;
        if (!ok) {
            // A substring match, so the wording around the fragment may change freely.
            EXPECT_NE(err.find(c.err_has), std::string::npos) << what << ": " << err;
            continue;
        }
        EXPECT_EQ(o.scale, c.scale) << what;
        EXPECT_EQ(o.fullscreen, c.fullscreen) << what;
        EXPECT_EQ(o.lang, c.lang) << what;
        EXPECT_EQ(o.dev_log, c.dev) << what;
        EXPECT_EQ(o.save_dir, c.save_dir) << what;
    }
}

}  // namespace
