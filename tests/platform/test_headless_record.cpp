// Recording on the headless backend: every event the backend applies is kept with its frame
// and written as a line that reads back as the same event.
#include <gtest/gtest.h>
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/platform.h"

namespace {
bool same(const ScriptEvent& a, const ScriptEvent& b) {
    return a.frame == b.frame && a.kind == b.kind && a.code == b.code && a.x == b.x && a.y == b.y &&
           a.touch_phase == b.touch_phase && a.text == b.text;
}
}  // namespace

TEST(HeadlessRecord, EveryLineReadsBackAsTheSameEvent) {
    const char* lines[] = {
        "3 press LEFT", "3 release ENTER", "4 press Z", "4 press 7", "5 press F12", "6 press 186",
        "6 press 05",   // a code below ten that is no digit key
        "7 type hello world", "8 pad on", "8 pad off", "9 padpress DRIGHT", "9 padrelease A",
        "10 stick -0.123456791", "11 touch 2 0.1 319.75 move", "11 touch 0 5 6 up", "12 quit",
        "0 start race 3 14 2", "0 start fly 1 2 9000.5",
        "60 digest player=0123456789abcdef race=fedcba9876543210 traffic=0000000000000000 run=ffffffffffffffff",
        "120 end",
    };
    for (const char* line : lines) {
        std::vector<ScriptEvent> ev, again;
        std::string err;
        ASSERT_TRUE(headless_parse_script(line, ev, err)) << line << ": " << err;
        ASSERT_EQ(ev.size(), 1u) << line;
        const std::string written = headless_format_event(ev[0]);
        ASSERT_TRUE(headless_parse_script(written, again, err)) << written << ": " << err;
        ASSERT_EQ(again.size(), 1u) << written;
        EXPECT_TRUE(same(ev[0], again[0])) << line << " -> " << written;
    }
    std::vector<ScriptEvent> ev;
    std::string err;
    ASSERT_TRUE(headless_parse_script("1 press 05\n", ev, err));
    EXPECT_EQ(ev[0].code, 5);
}

TEST(HeadlessRecord, BadRecordingLinesAreRefused) {
    struct Case { const char* text; const char* says; };
    const Case cases[] = {
        {"0 start walk 1 2 3\n", "start race"},
        {"0 start race 1 2\n", "start race"},
        {"0 start race 1 2 x\n", "start race"},
        {"60 digest\n", "needs a part"},
        {"60 digest player=12\n", "16 hex"},
        {"60 digest player=0123456789abcdeg\n", "16 hex"},
        {"60 digest =0123456789abcdef\n", "16 hex"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptEvent> ev;
        std::string err;
        EXPECT_FALSE(headless_parse_script(c.text, ev, err)) << c.text;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.text << " -> " << err;
    }
}

// Script events and fed events land in the recording with the frame whose input they
// joined; lines that are not input are skipped by the pump and not recorded.
TEST(HeadlessRecord, KeepsScriptAndFedEventsByFrame) {
    ASSERT_TRUE(platform_init());
    input_raw_reset();
    std::vector<ScriptEvent> ev;
    std::string err;
    ASSERT_TRUE(headless_parse_script("0 start race 0 0 1\n0 digest run=0000000000000000\n1 tap ENTER\n3 end\n", ev, err))
        << err;
    headless_set_script(ev);
    headless_record(true);
    ScriptEvent fed;
    fed.kind = ScriptEvent::press;
    fed.code = 'Z';
    for (int f = 0; f < 3; ++f) {
        ASSERT_TRUE(platform_pump());
        if (f == 1) headless_feed(fed);
    }
    const std::vector<ScriptEvent>& rec = headless_recorded();
    ASSERT_EQ(rec.size(), 3u);
    EXPECT_EQ(headless_format_event(rec[0]), "1 press ENTER");
    EXPECT_EQ(headless_format_event(rec[1]), "1 press Z");
    EXPECT_EQ(headless_format_event(rec[2]), "2 release ENTER");
    EXPECT_TRUE(kb_held('Z'));
    // A new start of the backend forgets the recording.
    platform_shutdown();
    ASSERT_TRUE(platform_init());
    EXPECT_TRUE(headless_recorded().empty());
    platform_shutdown();
}
