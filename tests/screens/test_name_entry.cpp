// Name entry: the field's typing, deleting and picking, and what confirming stores.
#include "screens_fixture.h"

#include "present/lang.h"
#include "progress/names.h"
#include "progress/save.h"
#include "screens/name_entry.h"
#include "screens/screens.h"

namespace {
// A cell can hold a character of several bytes, such as the two-byte \xC3\x96, so the tests
// compare the joined text of the cells and never a byte position.
std::string cells(const NameField& f) {
    std::string s;
    for (const std::string& c : f.cells) s += c;
    return s;
}
}  // namespace

TEST(NameField, TypingDeletingAndPicking) {
    // Every case runs one edit on a field built from a start name. The expected text keeps its
    // trailing spaces because unused cells hold a space, which makes 16 cells in all.
    struct Case {
        const char* what;
        const char* start;  // profile name
        void (*edit)(NameField&);
        const char* cells;
        int cur;
    };
    // The cursor stops at cell 15: of 17 letters typed, A to O fill cells 0 to 14, P lands on 15
    // and Q then overwrites it. Only moving left from 0 wraps round. Picking walks a ring in which
    // ? sits just before the space and A just after it.
    const Case cases[] = {
        {"17 letters: 15 in place, the last on cell 15", "",
         [](NameField& f) { name_field_type(f, "ABCDEFGHIJKLMNOPQ"); }, "ABCDEFGHIJKLMNOQ", 15},
        {"lower case is raised, outside the set dropped", "",
         [](NameField& f) { name_field_type(f, "a\xC3\xA4_b#1?"); }, "AB1?            ", 4},
        {"backspace at cell 0 clears it and stays", "MAX",
         [](NameField& f) { name_field_backspace(f); }, " AX             ", 0},
        {"backspace deletes before the cursor", "",
         [](NameField& f) { name_field_type(f, "AB"); name_field_backspace(f); }, "A               ", 1},
        {"left from 0 wraps to 15", "",
         [](NameField& f) { name_field_move(f, -1); name_field_type(f, "Z"); }, "               Z", 15},
        {"up from the space gives ?", "",
         [](NameField& f) { name_field_pick(f, -1); }, "?               ", 0},
        {"down from ? gives the space", "?",
         [](NameField& f) { name_field_pick(f, +1); }, "                ", 0},
        {"a character outside the set picks as the space", "\xC3\x96" "DE",
         [](NameField& f) { name_field_pick(f, +1); }, "ADE             ", 0},
        {"the pre-filled name keeps what the set lacks", "\xC3\x96" "DE",
         [](NameField&) {}, "\xC3\x96" "DE             ", 0},
        {"a long profile name fills 16 cells", "ABCDEFGHIJKLMNOPQRST",
         [](NameField&) {}, "ABCDEFGHIJKLMNOP", 0},
    };
    for (const Case& c : cases) {
        NameField f = name_field_from(c.start);
        c.edit(f);
        EXPECT_EQ(cells(f), c.cells) << c.what;
        EXPECT_EQ(f.cur, c.cur) << c.what;
    }
    // Outer spaces are trimmed and the inner one stays, so an untouched field of blanks reads as
    // an empty name.
    NameField f = name_field_from("  A B  ");
    EXPECT_EQ(name_field_text(f), "A B");
    EXPECT_EQ(name_field_text(name_field_from("")), "");
}

class NameEntryTest : public ScreensTest {
protected:
    // The run's values are set before the screen is created. Ending 2 and vehicle 3 are what the
    // stored entry must later show as goal and veh.
    void open_entry(int mode, double score) {
        name_mode = mode;
        run.run_score = score;
        run.ending = 2;
        run.vehicle = 3;
        open(name_entry_create());
    }
};

TEST_F(NameEntryTest, NewRecordStoresTheTypedNameAndOpensTheTitle) {
    profile_name = "JO";
    open_entry(0, 5000);
    // Escape does nothing; typing W must not pick as well.
    play("0 tap ESC\n2 tap RIGHT\n4 tap RIGHT\n6 type w\n6 tap W\n8 type ee\n10 tap ENTER\n", 12);
    EXPECT_EQ(current(), "title");
    const ScoreEntry& e = score_list()[0];
    EXPECT_EQ(e.name, "JOWEE");
    EXPECT_DOUBLE_EQ(e.score, 5000);
    EXPECT_EQ(e.goal, 2);
    EXPECT_EQ(e.veh, 3);
}

TEST_F(NameEntryTest, BlankNamesAndPickingWithKeysPadAndWheel) {
    struct Case { const char* what; int mode; std::string input; const char* name; };
    // DOWN twice turns a blank into A, then B, and UP on the next blank gives ?. For the mouse,
    // cells lie 19 pixels apart, so x = 9 + 57 + 9 = 75 falls on cell 3 and leaves two blanks
    // after the B.
    const Case cases[] = {
        {"spaces only become NO NAME in the table", 0, "0 type    \n3 tap ENTER\n", nullptr},
        {"up and down pick", 0, "0 tap DOWN\n3 tap DOWN\n6 tap RIGHT\n9 tap UP\n12 tap ENTER\n", "B?"},
        {"pad d-pad picks", 0, "0 pad on\n1 padpress DDOWN\n2 padrelease DDOWN\n3 padpress START\n", "A"},
        {"wheel picks, a click moves the cursor", 0,
         "0 wheel -2\n" + mouse_at(2, 9 + 19 * 3 + 9, 100, true) + "4 wheel 1\n6 tap ENTER\n", "B  ?"},
        {"profile name may stay empty", 1, "0 tap ENTER\n", ""},
        {"profile name is set", 1, "0 type Rin\n3 tap ENTER\n", "RIN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        profile_name.clear();
        // An emptied table makes index 0 this case's own entry, or proves that nothing was stored.
        score_list() = ScoreList{};
        open_entry(c.mode, 700);
        play(c.input, 16);
        EXPECT_EQ(current(), c.mode == 1 ? "profile" : "title");
        // Mode 1 writes the profile name and must leave the table alone; mode 0 stores a score
        // entry, where a null name here stands for the translated placeholder.
        if (c.mode == 1) {
            EXPECT_EQ(profile_name, c.name);
            EXPECT_TRUE(score_list()[0].name.empty());
        } else {
            EXPECT_EQ(score_list()[0].name, c.name ? std::string(c.name) : L("noname_entry"));
        }
    }
}
