// Leaderboard client: the wire format, when nothing is sent, and what an answer may do.
#include "online_fixture.h"

#include <sys/stat.h>

#include "present/lang.h"
#include "progress/cheats.h"
#include "progress/save.h"
#include "screens/scores.h"
#include "track/catalogue.h"

namespace {

// Nothing listens on the discard port of the loopback address.
const std::string dead_url = "http://127.0.0.1:9/board";

// Enters a request by hand as if online_fetch had sent it, so that a test can pass online_result
// any answer without a transfer. Both parts are needed: the entry that online_result finds by its
// id, and the loading state that the answer then replaces. cup is used as an index, so it must be
// one that online_state has.
void open_list_request(int id, int cup) {
    online_reqs[id] = {"top", cup};
    online_state[size_t(cup)] = int(OnlineState::loading);
}

}  // namespace

TEST_F(OnlineTest, ReportCarriesTheFieldsInOrderSignedOverThePayload) {
    struct Enc { const char* in; const char* out; };
    // Letters, digits, '-' and '.' stay, a blank becomes '+', and the rest goes out as % with two
    // upper-case hex digits. The escape works on bytes, so a two-byte UTF-8 letter gives two of
    // them.
    const Enc enc[] = {
        {"NO NAME", "NO+NAME"}, {"A-Z.az09", "A-Z.az09"}, {"a&b=c+d%", "a%26b%3Dc%2Bd%25"},
        {"\xC3\x84\xC3\x96", "%C3%84%C3%96"}, {"_~*/?", "%5F%7E%2A%2F%3F"}, {"", ""},
    };
    for (const Enc& e : enc) EXPECT_EQ(online_form_encode(e.in), e.out) << e.in;

    // Address and key must both be set, or no report is built. With the dead address the transfer
    // starts but ends in a failure on this machine.
    online_url = dead_url;
    online_key = "board-key";
    // The payload holds the name as it is, "NO NAME"; only the request body holds the encoded form
    // "NO+NAME". Encoding before signing would give another signature.
    EXPECT_EQ(online_payload(2, "NO NAME", 1234, 3, 5), "2|NO NAME|1234|3|5|0.2.0|47");
    EXPECT_EQ(online_sig("2|NO NAME|1234|3|5|0.2.0|47"), "b1b91ef0b50d90924d8d23a4febd8b2d318dfe9f");
    const std::string body =
        "cup=2&name=NO+NAME&score=1234&goal=3&veh=5&version=0.2.0&build=47&sig=b1b91ef0b50d90924d8d23a4febd8b2d318dfe9f";
    // The score 1234.9 must already be 1234 when the payload is signed, since the body expected
    // above carries the signature made over 1234.
    online_submit(2, "NO NAME", 1234.9, 3, 5);
    ASSERT_EQ(online_reqs.size(), 1u);
    // The id is not known beforehand, so it is taken from the one open request and used to build
    // the expected log line. Both names refer into online_reqs and may be used only until
    // pump_until below lets the requests end.
    const auto& [id, req] = *online_reqs.begin();
    EXPECT_EQ(req.art, "submit");
    EXPECT_EQ(req.cup, 2);
    EXPECT_NE(log().find("online_submit: Anfrage " + std::to_string(id) + " -> " + body + "\n"), std::string::npos)
        << log();
    // Whole numbers only, rounded down, negative ones with their sign.
    EXPECT_NE(online_report_body(0, "X", -1, -1, 0).find("&score=-1&goal=-1&"), std::string::npos);
    // Rounding goes down and not toward zero: -0.5 becomes -1, where a plain cast to a whole
    // number would give 0.
    online_submit(0, "X", -0.5, 1, 1);
    EXPECT_NE(log().find("&score=-1&goal=1&veh=1&"), std::string::npos);
    // A profile name longer than the table's 16 characters goes out clipped like the table's.
    online_submit(0, "\xC3\x84" "BCDEFGHIJKLMNOPQRS", 1, 1, 1);
    // The limit counts characters, not bytes: the first letter takes two bytes but counts once,
    // and B to P are the other 15. The & right behind the P shows that nothing more of the name
    // follows.
    EXPECT_NE(log().find("name=%C3%84BCDEFGHIJKLMNOP&"), std::string::npos);
    // A refused report is not repeated: its failure only ends the request.
    ASSERT_TRUE(pump_until([] { return online_reqs.empty(); }));
    // The failed transfers must also be closed, not just forgotten by online_reqs.
    EXPECT_EQ(http_open_count(), 0);
}

TEST_F(OnlineTest, NothingIsSentWithoutAddressAndKeyOrWhileACheatIsOn) {
    // line is the reason that the log must give. The last case has both address and key, so that
    // the cheat alone can be what stops the report.
    struct Case { const char* url; const char* key; bool cheat; const char* line; };
    const Case cases[] = {
        {"", "", false, "online_submit: url/key fehlt, keine Meldung"},
        {"http://127.0.0.1:9/", "", false, "online_submit: url/key fehlt, keine Meldung"},
        {"", "k", false, "online_submit: url/key fehlt, keine Meldung"},
        {"http://127.0.0.1:9/", "k", true, "online_submit: Cheat aktiv, keine Meldung"},
    };
    for (const Case& c : cases) {
        online_init(cup_count());
        cheat_init();
        // The first three cases expect the same line, so the log is emptied each time; otherwise a
        // line from the case before could satisfy the check.
        dev_file.clear();
        online_url = c.url;
        online_key = c.key;
        if (c.cheat) cheat_found[0] = cheat_on_flags[0] = true;
        online_submit(1, "ANN", 500, 2, 1);
        EXPECT_TRUE(online_reqs.empty()) << c.url << "/" << c.key;
        EXPECT_EQ(http_open_count(), 0);
        EXPECT_NE(log().find(c.line), std::string::npos) << c.line;
        // Fetching is checked only where address or key is missing. The cheat case makes no
        // statement about lists.
        if (!c.cheat) {
            online_fetch(1);
            // The state stays at never and does not become failed, which is why the screen says
            // that the service is off and not that it could not be reached.
            EXPECT_EQ(online_state[1], int(OnlineState::never));
            EXPECT_EQ(scores_online_message(1), L("sc_off"));
        }
    }
}

TEST_F(OnlineTest, AnAddressTheClientRefusesFailsAtOnce) {
    // These cover other schemes, a missing host, a blank in the host, a missing scheme, and a line
    // break that would put a header line of its own into the request.
    const char* refused[] = {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://127.0.0.1/", "http://",
                             "http://a b/", "127.0.0.1:8470", "http://x\r\nHost: y/", "javascript:alert(1)"};
    online_key = "k";
    for (const char* url : refused) {
        EXPECT_FALSE(http_url_allowed(url)) << url;
        online_init(cup_count());
        online_url = url;
        online_key = "k";
        online_fetch(0);
        // The failure is there as soon as the call returns, with no pumping. An allowed address
        // without a server behind it stays at loading until its transfer has ended.
        EXPECT_EQ(online_state[0], int(OnlineState::failed)) << url;
        online_submit(0, "ANN", 1, 0, 0);
        EXPECT_TRUE(online_reqs.empty()) << url;
        EXPECT_EQ(http_open_count(), 0) << url;
    }
    // Port, path and query are allowed, and the scheme counts whatever its case. Only the check is
    // called here, so nothing is sent to these hosts.
    for (const char* url : {"http://127.0.0.1:8470/board", "https://board.example/top?x=1", "HTTP://host/"})
        EXPECT_TRUE(http_url_allowed(url)) << url;
}

TEST_F(OnlineTest, ListAnswersOfEveryShapeLeaveAFailedOrCleanList) {
    online_url = dead_url;
    online_key = "k";
    const std::string good_entry = R"({"name":"ANN","score":1234,"datum":"23.12.26","goal":2,"veh":5})";
    // The brackets are balanced, so the depth is the difficulty and not the syntax: a parser that
    // calls itself once per level would need 30000 nested calls.
    const std::string deep = std::string(30000, '[') + std::string(30000, ']');
    std::string huge = R"({"ok":true,"liste":[{"name":")" + std::string(10u << 20, 'A') +
                       R"(","score":1,"datum":"","goal":0,"veh":0}]})";
    // A good list padded with blanks to n bytes: the HTTP layer's limit is the one limit.
    auto padded = [&](size_t n) {
        // The blanks go behind the closing brace, where JSON allows them, so the content stays
        // good at any size. n must not be below the length of the list itself, or resize would cut
        // it off.
        std::string body = R"({"ok":true,"liste":[)" + good_entry + "]}";
        body.resize(n, ' ');
        return body;
    };
    struct Case {
        const char* what;
        // status is 0 for a finished transfer and -1 for a failed one; code is the HTTP answer, 0
        // where none came.
        int status, code;
        std::string body;
        OnlineState want;
    };
    // A list is loaded only with HTTP 200, ok as the JSON value true and liste as an array. The
    // text "true" and the number 1 do not count as true, and an empty array is still a good list.
    const Case cases[] = {
        {"good", 0, 200, R"({"ok":true,"liste":[)" + good_entry + "]}", OnlineState::loaded},
        {"padded to the limit", 0, 200, padded(http_body_max), OnlineState::loaded},
        {"a byte over the limit", 0, 200, padded(http_body_max + 1), OnlineState::failed},
        {"empty list", 0, 200, R"({"ok":true,"liste":[]})", OnlineState::loaded},
        {"404 whatever the body", 0, 404, R"({"ok":true,"liste":[)" + good_entry + "]}", OnlineState::failed},
        {"500", 0, 500, "", OnlineState::failed},
        {"transfer failed", -1, 0, "", OnlineState::failed},
        {"not JSON", 0, 200, "<html>hello</html>", OnlineState::failed},
        {"empty body", 0, 200, "", OnlineState::failed},
        {"cut off", 0, 200, R"({"ok":true,"liste":[{"name":"A)", OnlineState::failed},
        {"an array", 0, 200, "[1,2,3]", OnlineState::failed},
        {"a number", 0, 200, "42", OnlineState::failed},
        {"ok false", 0, 200, R"({"ok":false,"liste":[]})", OnlineState::failed},
        {"ok a text", 0, 200, R"({"ok":"true","liste":[]})", OnlineState::failed},
        {"ok a number", 0, 200, R"({"ok":1,"liste":[]})", OnlineState::failed},
        {"no liste", 0, 200, R"({"ok":true})", OnlineState::failed},
        {"liste an object", 0, 200, R"({"ok":true,"liste":{"name":"A"}})", OnlineState::failed},
        {"broken UTF-8", 0, 200, "{\"ok\":true,\"liste\":[{\"name\":\"\xC3\x28\",\"score\":1}]}", OnlineState::failed},
        {"nested 30000 deep", 0, 200, deep, OnlineState::failed},
        {"10 MB", 0, 200, huge, OnlineState::failed},
    };
    int id = 100;
    for (const Case& c : cases) {
        // Good cases fill this list. Without emptying it, their entry could still be there when a
        // failed case checks that the list is empty.
        online_top[1] = {};
        open_list_request(++id, 1);
        // The body is handed over directly, past the transfer, so online_result itself has to
        // refuse the one that is a byte over the limit.
        online_result(id, c.status, c.code, c.body);
        EXPECT_EQ(online_state[1], int(c.want)) << c.what;
        EXPECT_TRUE(online_reqs.empty()) << c.what;
        if (c.want == OnlineState::failed) {
            EXPECT_TRUE(online_top[1].empty()) << c.what;
            EXPECT_EQ(scores_online_message(1), L("sc_fail")) << c.what;
        }
    }
    // The 10 MB answer went into the log only as its start.
    EXPECT_LT(log().size(), size_t(64 * 1024));
    // The shortened log line still names the full size of the answer, so a reader can tell that it
    // was cut.
    EXPECT_NE(log().find(" ... (" + std::to_string(huge.size()) + " Bytes)"), std::string::npos);
}

TEST_F(OnlineTest, EntriesOfAnAnswerAreCleanedBeforeTheScreenShowsThem) {
    struct Case {
        const char* what;
        std::string entry;
        ScoreEntry want;  // name "" for an empty row
    };
    // Name and score are required, and a row without a usable one of them becomes empty. Other
    // fields fall back on their own: goal and vehicle to -1, the date to an empty text. Scores are
    // rounded down and held within 0 to 9999999, and names end after 16 characters, dates after
    // 10. A character outside the font gives one '?' whatever its length in bytes, so the five
    // behind the A give five.
    const Case cases[] = {
        {"as sent", R"({"name":"ANN","score":1234,"datum":"23.12.26","goal":2,"veh":5})", {"ANN", 1234, "23.12.26", 2, 5}},
        {"lower case raised", R"({"name":"bo \u00f6","score":1,"datum":"x","goal":0,"veh":0})", {"BO \xC3\x96", 1, "X", 0, 0}},
        {"long name clipped", R"({"name":"ABCDEFGHIJKLMNOPQRSTUVWXYZ","score":1})", {"ABCDEFGHIJKLMNOP", 1, "", -1, -1}},
        {"outside the font", "{\"name\":\"A\\u0007\\n\\u2603\xF0\x9F\x98\x80_\",\"score\":1}", {"A?????", 1, "", -1, -1}},
        {"score rounded down", R"({"name":"A","score":12.7})", {"A", 12, "", -1, -1}},
        {"score below 0", R"({"name":"A","score":-5})", {"A", 0, "", -1, -1}},
        {"score too big", R"({"name":"A","score":1e300})", {"A", 9999999, "", -1, -1}},
        {"goal and vehicle out of range", R"({"name":"A","score":1,"goal":9,"veh":-3})", {"A", 1, "", -1, -1}},
        {"goal and vehicle not whole", R"({"name":"A","score":1,"goal":2.5,"veh":"2"})", {"A", 1, "", -1, -1}},
        {"long date clipped", R"({"name":"A","score":1,"datum":"2026-12-23T10:00:00Z"})", {"A", 1, "2026-12-23", -1, -1}},
        {"date not a text", R"({"name":"A","score":1,"datum":20261223})", {"A", 1, "", -1, -1}},
        {"no name", R"({"score":1})", {}},
        {"name not a text", R"({"name":7,"score":1})", {}},
        {"blank name", R"({"name":"   ","score":1})", {}},
        {"no score", R"({"name":"A"})", {}},
        {"score a text", R"({"name":"A","score":"99"})", {}},
        {"not an object", "42", {}},
        {"null", "null", {}},
    };
    int id = 200;
    for (const Case& c : cases) {
        open_list_request(++id, 2);
        // The entry goes into the array as raw text, which is how 42 and null can stand in for an
        // object.
        online_result(id, 0, 200, R"({"ok":true,"liste":[)" + c.entry + "]}");
        // A bad entry does not fail the whole answer: the list is loaded and has one row. The size
        // also shows that each answer replaces the list of the case before, as it is not emptied
        // in between.
        ASSERT_EQ(online_state[2], int(OnlineState::loaded)) << c.what;
        ASSERT_EQ(online_top[2].size(), 1u) << c.what;
        const ScoreEntry& e = online_top[2][0];
        EXPECT_EQ(e.name, c.want.name) << c.what;
        // For an empty row only the name and the screen's empty mark count; its other fields are
        // not compared.
        if (c.want.name.empty()) {
            EXPECT_TRUE(scores_row(&e).empty) << c.what;
            continue;
        }
        EXPECT_EQ(e.score, c.want.score) << c.what;
        EXPECT_EQ(e.datum, c.want.datum) << c.what;
        EXPECT_EQ(e.goal, c.want.goal) << c.what;
        EXPECT_EQ(e.veh, c.want.veh) << c.what;
        // The score column has a fixed width of seven, which is also the number of digits in the
        // highest score let through, 9999999.
        EXPECT_EQ(scores_row(&e).score.size(), 7u) << c.what;
    }
    // An empty row keeps its place: the ranks below it are not moved up.
    open_list_request(++id, 3);
    online_result(id, 0, 200,
                  R"({"ok":true,"liste":[{"name":"A","score":3},null,{"name":"C","score":1},{"name":"D","score":0}]})");
    // Three of the four entries sent are kept, and the null counts as one of them. If it were
    // skipped, D would move up to third place.
    ASSERT_EQ(online_top[3].size(), 3u);
    EXPECT_EQ(online_top[3][0].name, "A");
    EXPECT_EQ(online_top[3][1].name, "");
    EXPECT_EQ(online_top[3][2].name, "C");
}

TEST_F(OnlineTest, EventsAreMatchedByIdAndARunningTransferChangesNothing) {
    open_list_request(7, 0);
    online_result(8, 0, 200, R"({"ok":true,"liste":[]})");  // not an open request
    EXPECT_EQ(online_state[0], int(OnlineState::loading));
    // Status 1 means that the transfer is still running, so the request stays open and waits for a
    // later event.
    online_result(7, 1, 0, "");
    EXPECT_EQ(online_state[0], int(OnlineState::loading));
    EXPECT_EQ(online_reqs.count(7), 1u);
    online_result(7, 0, 200, R"({"ok":true,"liste":[{"name":"A","score":1}]})");
    EXPECT_EQ(online_state[0], int(OnlineState::loaded));
    EXPECT_NE(log().find("online_result: Anfrage 7 (top) HTTP 200 Status 0 Antwort: {\"ok\":true"), std::string::npos);
    // The same id again is no longer open.
    online_result(7, 0, 404, "");
    EXPECT_EQ(online_state[0], int(OnlineState::loaded));
    // A report's answer ends the request; one the service took makes a loaded list of its
    // cup old, so that the next visit asks again.
    struct Report { int status, code, before, after; };
    // Only an accepted report together with a loaded list leads back to never. A list that is
    // loading or failed keeps its state, and so does a loaded one when the report got a 429 or no
    // answer.
    const Report reports[] = {
        {0, 200, int(OnlineState::loaded), int(OnlineState::never)},
        {0, 200, int(OnlineState::loading), int(OnlineState::loading)},
        {0, 200, int(OnlineState::failed), int(OnlineState::failed)},
        {0, 429, int(OnlineState::loaded), int(OnlineState::loaded)},
        {-1, 0, int(OnlineState::loaded), int(OnlineState::loaded)},
    };
    for (const Report& r : reports) {
        // The same id can serve every pass, because each answer takes its request out of
        // online_reqs.
        online_reqs[9] = {"submit", 1};
        online_state[1] = r.before;
        online_result(9, r.status, r.code, "{}");
        EXPECT_TRUE(online_reqs.empty());
        EXPECT_EQ(online_state[1], r.after) << r.status << " " << r.code << " " << r.before;
    }
}

TEST_F(OnlineTest, ADeadServerFailsTheListAndAskingWhileLoadingSendsNothing) {
    online_url = dead_url;
    online_key = "k";
    online_fetch(3);
    // The second call finds the list loading and returns without a new request.
    online_fetch(3);
    EXPECT_EQ(online_reqs.size(), 1u);
    EXPECT_EQ(online_state[3], int(OnlineState::loading));
    EXPECT_EQ(scores_online_message(3), L("sc_loading"));
    // Only pumping lets the answer in. The assert ends the test here if the transfer never
    // finishes.
    ASSERT_TRUE(pump_until([] { return online_state[3] != int(OnlineState::loading); }));
    EXPECT_EQ(online_state[3], int(OnlineState::failed));
    EXPECT_NE(log().find("Status -1"), std::string::npos);
    // Failed is asked again.
    online_fetch(3);
    EXPECT_EQ(online_state[3], int(OnlineState::loading));
}

TEST_F(OnlineTest, TheKeyIsNeverLoggedAndOnlyThePrivateSaveFileHoldsIt) {
    const std::string key = "Sup3r-Secret-Board-Key";
    {
        // The inner block closes the stream, so the text is in the file before save_load reads it.
        std::ofstream f(save_path(), std::ios::binary | std::ios::trunc);
        f << "[online]\nurl = " << dead_url << "\nkey = " << key << "\n[options]\ndevmode = 1\n";
    }
    save_load();
    EXPECT_EQ(online_key, key);
    dev_mode = true;
    online_submit(0, "ANN", 10, 1, 1);
    online_fetch(0);
    ASSERT_TRUE(pump_until([] { return online_reqs.empty(); }));
    ASSERT_TRUE(save_store());
    // The flush has to come before the file's mode and content are read, so that they are those of
    // the finished save.
    ASSERT_TRUE(save_flush());
    const std::string text = log();
    // Shows that the requests did reach the log. On an empty log the search for the key below
    // would pass without proving anything.
    EXPECT_NE(text.find("online_fetch: Anfrage"), std::string::npos);
    EXPECT_EQ(text.find(key), std::string::npos);
    struct stat st{};
    ASSERT_EQ(stat(save_path().c_str(), &st), 0);
    // Only the owner may read or write the save file. The mask drops the bits that give the file
    // type.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    for (const auto& f : std::filesystem::recursive_directory_iterator(game.dir())) {
        if (!f.is_regular_file()) continue;
        const bool holds = slurp(f.path().string()).find(key) != std::string::npos;
        // The comparison works both ways: the save file must contain the key, and every other
        // regular file below the game folder must not.
        EXPECT_EQ(holds, f.path().filename() == save_file_name) << f.path();
    }
}
