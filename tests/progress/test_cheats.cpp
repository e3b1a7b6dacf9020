// Cheats: trying codes, what a find writes, switching, the summary and the typed entry.
#include "save_fixture.h"

#include "audio/audio.h"
#include "audio/mixer.h"
#include "present/lang.h"
#include "progress/cheats.h"

// The mixer is silenced after the base set-up, so a sound found playing later was started by the
// test itself and not by start-up.
class CheatsTest : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        audio_stop_all();
    }
    static bool sounding(const char* name) { return audio_sound_playing(sfx_id(name)); }
};

TEST_F(CheatsTest, TryingCodes) {
    struct Case {
        const char* typed;
        const char* message;
        const char* sound;  // nullptr: none
        const char* found_id;  // nullptr: nothing found
    };
    // Outer blanks and letter case don't matter, but a blank inside a code or an extra letter
    // makes it unknown. Input that is empty or all blanks is no attempt: no message, no sound.
    const Case cases[] = {
        {"  wisperghold ", "UNLOCKED: GHOST RIDE", "snd_award", "wisperghold"},
        {"FendrixAmblot", "UNLOCKED: BADGE", "snd_award", "fendrixamblot"},
        {"WISPER GHOLD", "UNKNOWN CODE", "snd_reset", nullptr},
        {"QUILBORNX", "UNKNOWN CODE", "snd_reset", nullptr},
        {"", "", nullptr, nullptr},
        {"     ", "", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed '") + c.typed + "'");
        // Without this reset the finds of the first two rows would carry over, and cheat_any()
        // would be true for the unknown codes that follow.
        cheat_init();
        audio_stop_all();
        EXPECT_EQ(cheat_try(c.typed), c.message);
        // Both sounds are checked in each row, so a find must also leave snd_reset silent. The
        // c.sound test comes first because a std::string can't be built from nullptr.
        for (const char* snd : {"snd_award", "snd_reset"})
            EXPECT_EQ(sounding(snd), c.sound && std::string(c.sound) == snd) << snd;
        EXPECT_EQ(cheat_any(), c.found_id != nullptr);
        if (c.found_id) {
            EXPECT_TRUE(cheat_on(c.found_id));
            // A find writes two keys: the plain id says it was found, the _on key says it is
            // active. A new find starts switched on.
            EXPECT_TRUE(has_line(std::string(c.found_id) + "=1"));
            EXPECT_TRUE(has_line(std::string(c.found_id) + "_on=1"));
        }
    }
}

TEST_F(CheatsTest, AFoundCheatSwitchedOffStaysOffWhenTypedAgain) {
    cheat_try("quilborn");
    ASSERT_TRUE(cheat_on("pdkqxfped"));
    EXPECT_TRUE(has_line("pdkqxfped_on=1"));
    // The argument is the cheat's position in cheat_all; 0 is pdkqxfped, typed as "quilborn".
    cheat_toggle(0);
    EXPECT_FALSE(cheat_on("pdkqxfped"));
    EXPECT_TRUE(has_line("pdkqxfped_on=0"));
    EXPECT_TRUE(has_line("pdkqxfped=1"));

    audio_stop_all();
    // With the file gone, a write by the repeated code would show up as a new file.
    std::filesystem::remove(save_path());
    EXPECT_EQ(cheat_try("QUILBORN"), "ALREADY UNLOCKED: TIME JUMP");
    EXPECT_FALSE(cheat_on("pdkqxfped"));
    EXPECT_FALSE(sounding("snd_award"));
    EXPECT_FALSE(std::filesystem::exists(save_path())) << "nothing changed, nothing written";

    // Not found: switching does nothing. Unknown ids are never on.
    cheat_toggle(3);
    cheat_toggle(9);
    EXPECT_FALSE(cheat_on("zoombrixel"));
    EXPECT_FALSE(cheat_on("nosuchcheat"));

    // The flags come back from the file.
    cheat_toggle(0);
    // The toggle above switched the cheat back on and stored that. Clearing memory here means the
    // flags checked below can only come from the file.
    cheat_init();
    save_load();
    EXPECT_TRUE(cheat_on("pdkqxfped"));
    EXPECT_EQ(cheat_found_list(), std::vector<int>{0});
}

TEST_F(CheatsTest, SummaryIsTheSameWordingInEveryLanguage) {
    for (int l = 0; l < 3; ++l) {
        lang_apply(l);
        cheat_init();
        EXPECT_EQ(cheat_summary(), L("cheat_enter"));
        cheat_try("zoombrixel");
        cheat_try("merryfundox");
        // Two cheats are found at positions 3 and 4; switching 4 off leaves 1 of 2 active.
        cheat_toggle(4);
        EXPECT_EQ(cheat_summary(), "1 VON 2 AKTIV") << "language " << l;
        EXPECT_TRUE(cheat_any());
        // Both cheats are still found but now off, which shows that cheat_any() asks for an active
        // cheat, not a found one.
        cheat_toggle(3);
        EXPECT_FALSE(cheat_any());
        // An unknown code's message is told apart by its colour in every language.
        EXPECT_EQ(cheat_msg_colour(cheat_try("NOPE")), 0xFF8C78u);
        EXPECT_EQ(cheat_msg_colour(cheat_try("WISPERGHOLD")), 0x78FF96u);
    }
}

TEST(CheatEntry, TypedCharactersAreFilteredAndCapped) {
    struct Case { std::string before, typed, after; };
    // Letters are raised to capitals, digits, minus and blank are kept, and the text stops at 13
    // characters: 12 present plus "MNO" takes just the M. Both bytes of the two-byte character are
    // dropped.
    const Case cases[] = {
        {"", "fendrixamblot", "FENDRIXAMBLOT"},
        {"FENDRIXAMBLOT", "X", "FENDRIXAMBLOT"},     // the fourteenth is dropped
        {"", "a-1 b", "A-1 B"},
        {"", "ab!?_.\xc3\xa9z", "ABZ"},              // punctuation and non-ASCII dropped
        {"ABCDEFGHIJKL", "MNO", "ABCDEFGHIJKLM"},
    };
    for (const Case& c : cases) {
        std::string e = c.before;
        cheat_entry_type(e, c.typed);
        EXPECT_EQ(e, c.after) << c.typed;
    }
}

TEST_F(CheatsTest, AStandingMessageFollowsTheLanguage) {
    lang_apply(1);
    // The message has to be stored in the global cheat_msg, because that is the copy lang_apply()
    // rewords while it still holds the cheat's own text.
    cheat_msg = cheat_try("zoombrixel");
    ASSERT_EQ(cheat_msg, "UNLOCKED: ENDLESS TURBO");
    lang_apply(0);
    EXPECT_EQ(cheat_msg, L("cheat_found") + cheat_all[3].name);
    EXPECT_NE(cheat_msg, "UNLOCKED: ENDLESS TURBO");
    // A message the caller replaced is left alone.
    cheat_msg = "";
    lang_apply(2);
    EXPECT_EQ(cheat_msg, "");
}
