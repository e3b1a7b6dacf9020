// dashvane-board driven by the game's own client: reports stored and listed, the reports
// it must refuse, the rate limit, and a database that survives all of it.
#include "board_process.h"
#include "net/online_fixture.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <map>
#include <thread>

#include "platform/digest.h"

namespace {

// Runs a real board process on loopback and drives it with the game's HTTP client, checking both
// the answers and what the database ends up holding. The fixture starts the service in dir and
// points online_url and online_key at it, so online_submit and online_fetch sign with the key the
// service knows. Hand-made bodies go from good() through form() to post(), which pumps events
// until its answer arrives, while check() reads the database through a separate --check run. Tests
// that stop or restart the service must read board.url() again, since a new start may take another
// port.
const std::string board_key = "test-board-key";

class BoardTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        ASSERT_TRUE(board.start(game.dir(), board_key, extra_args()));
        online_url = board.url();
        online_key = board_key;
    }
    void TearDown() override {
        http_reset();
        board.stop();
        OnlineTest::TearDown();
    }
    virtual std::vector<std::string> extra_args() const { return {}; }

    // Sends a raw form post with the game's HTTP client and waits for its answer.
    static HttpEvent post(const std::string& url, const std::string& body) { return answer(http_post_form(url, body)); }
    static HttpEvent get(const std::string& url) { return answer(http_get(url)); }
    // The answer to request id (status 1 when it could not be started).
    static HttpEvent answer(int id) {
        HttpEvent got;
        got.status = 1;
        if (id <= 0) return got;
        pump_events([&](const HttpEvent& e) {
            if (e.id == id) got = e;
        }, [&] { return got.status <= 0; });
        return got;
    }
    static void pump_events(const std::function<void(const HttpEvent&)>& each, const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < end) {
            for (const HttpEvent& e : http_poll()) each(e);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // A list as the game loads it.
    std::vector<ScoreEntry> fetch(int cup) {
        online_state[size_t(cup)] = int(OnlineState::never);
        online_fetch(cup);
        EXPECT_TRUE(pump_until([cup] { return online_state[size_t(cup)] != int(OnlineState::loading); }));
        EXPECT_EQ(online_state[size_t(cup)], int(OnlineState::loaded));
        return online_top[size_t(cup)];
    }
    // A form body of the given values, signed over them with key.
    static std::string form(const std::map<std::string, std::string>& v, const std::string& key = board_key) {
        const auto at = [&](const char* k) { return v.count(k) ? v.at(k) : std::string(); };
        const std::string payload = at("cup") + "|" + at("name") + "|" + at("score") + "|" + at("goal") + "|" +
                                    at("veh") + "|" + at("version") + "|" + at("build");
        return "cup=" + at("cup") + "&name=" + online_form_encode(at("name")) + "&score=" + at("score") +
               "&goal=" + at("goal") + "&veh=" + at("veh") + "&version=" + at("version") + "&build=" + at("build") +
               "&sig=" + digest_sha1_hex(payload + "|" + key);
    }
    static std::map<std::string, std::string> good() {
        return {{"cup", "1"}, {"name", "ANN"}, {"score", "500"}, {"goal", "2"}, {"veh", "3"},
                {"version", "0.2.0"}, {"build", "47"}};
    }
    std::string submit_url() const { return board.url() + "?action=submit"; }
    std::string check() const { return board_check(game.dir()); }

    BoardProcess board;
};

// The search resumes one character on, so overlapping matches count too: "aa" is found twice in
// "aaa".
size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

}  // namespace

TEST_F(BoardTest, AReportIsAcceptedAndListedBestFirst) {
    // The fraction is cut on the way: 4321.7 is listed as 4321 below.
    online_submit(1, "ANN", 4321.7, 2, 3);
    online_submit(1, "BO", 100, 0, 0);
    online_submit(1, "NO NAME", 9000, 4, 5);
    // The lowest of four scores. It is accepted and stored, but the list ends at three entries, so
    // it shows up in the run count and not in the list.
    online_submit(1, "DEE", 50, 1, 1);
    ASSERT_TRUE(pump_until([] { return online_reqs.empty(); }));
    EXPECT_EQ(count(log(), "(submit) HTTP 200 Status 0"), 4u) << log();
    const std::vector<ScoreEntry> list = fetch(1);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "NO NAME");
    EXPECT_EQ(list[0].score, 9000);
    EXPECT_EQ(list[0].goal, 4);
    EXPECT_EQ(list[0].veh, 5);
    EXPECT_EQ(list[1].name, "ANN");
    EXPECT_EQ(list[1].score, 4321);
    EXPECT_EQ(list[2].name, "BO");
    EXPECT_EQ(list[0].datum.size(), 8u) << list[0].datum;  // DD.MM.YY
    // The reports went to cup 1, so the list of cup 0 must stay empty.
    EXPECT_TRUE(fetch(0).empty());
    // The line break after the number is part of the match; without it "runs: 4" would also accept
    // 40.
    EXPECT_NE(check().find("integrity: ok\nruns: 4\n"), std::string::npos) << check();
}

TEST_F(BoardTest, ReportsItMustRefuseAreRefusedAndNothingOfThemIsStored) {
    struct Case {
        const char* what;
        std::string body;
        int code;
    };
    // Changes one value and signs the result with the right key. The signature therefore fits, and
    // a refusal can come from the value alone.
    auto with = [](std::map<std::string, std::string> v, const char* k, std::string val) {
        v[k] = std::move(val);
        return form(v);
    };
    const std::string sound = form(good());
    // The signature of the sound report, from "&sig=" to the end. It does not fit the 1 MB body it
    // is joined to, yet 413 is expected there and not 403: size is judged before the signature.
    const std::string sig_tail = sound.substr(sound.find("&sig="));
    // The expected codes tell the causes apart: 403 for a well-formed signature that does not
    // match, 400 for a malformed or out-of-range field, 413 for a body that is too large.
    const Case cases[] = {
        {"signed with another key", form(good(), "other-key"), 403},
        {"signature altered", sound.substr(0, sound.size() - 1) + (sound.back() == '0' ? "1" : "0"), 403},
        {"score changed after signing", [&] {
             // Both texts are nine characters long and the old signature stays in place, so the
             // signed score and the sent score now differ.
             std::string b = sound;
             b.replace(b.find("score=500"), 9, "score=900");
             return b;
         }(), 403},
        {"no signature", sound.substr(0, sound.find("&sig=")), 400},
        {"signature not hex", sound.substr(0, sound.find("&sig=")) + "&sig=" + std::string(40, 'z'), 400},
        {"unknown version", with(good(), "version", "9.9.9"), 400},
        {"cup out of range", with(good(), "cup", "4"), 400},
        {"negative cup", with(good(), "cup", "-1"), 400},
        {"goal out of range", with(good(), "goal", "5"), 400},
        {"vehicle out of range", with(good(), "veh", "6"), 400},
        {"name of 17", with(good(), "name", "ABCDEFGHIJKLMNOPQ"), 400},
        {"empty name", with(good(), "name", ""), 400},
        {"name with a line break", with(good(), "name", "A\nB"), 400},
        {"name not UTF-8", with(good(), "name", "A\xFF"), 400},
        {"score with a sign", with(good(), "score", "+5"), 400},
        {"score with a leading zero", with(good(), "score", "05"), 400},
        {"score with a fraction", with(good(), "score", "5.5"), 400},
        {"score negative", with(good(), "score", "-5"), 400},
        {"a field twice", sound + "&cup=1", 400},
        {"an unknown field", "x=1&" + sound, 400},
        {"a pair without =", "cup&" + sound.substr(sound.find("name=")), 400},
        {"a broken escape", [&] {
             // G is no hex digit, so %G1 cannot be decoded. The old signature no longer fits
             // either, but the broken escape has to win with 400.
             std::string b = sound;
             b.replace(b.find("name=ANN"), 8, "name=A%G1");
             return b;
         }(), 400},
        {"an escape cut off", sound.substr(0, sound.find("&sig=")) + "&sig=%4", 400},
        {"empty body", "", 400},
        {"not a form at all", "{\"cup\":1}", 400},
        {"1 MB name", "cup=1&name=" + std::string(1u << 20, 'A') + "&score=1&goal=0&veh=0&version=0.2.0&build=47" +
                          sig_tail, 413},
    };
    for (const Case& c : cases) {
        // Status 0 together with an error code means the exchange itself worked. The service must
        // answer each bad body, even the oversized one, instead of dropping the connection.
        const HttpEvent e = post(submit_url(), c.body);
        EXPECT_EQ(e.status, 0) << c.what;
        EXPECT_EQ(e.code, c.code) << c.what << ": " << e.body;
        EXPECT_NE(e.body.find("\"ok\":false"), std::string::npos) << c.what << ": " << e.body;
    }
    // Asking wrongly is answered too.
    EXPECT_EQ(get(board.url() + "?action=submit").code, 405);
    // An action the service does not know is a bad request, while a known one asked for with the
    // wrong method gets 405 above.
    EXPECT_EQ(get(board.url() + "?action=drop").code, 400);
    for (const char* cup : {"4", "-1", "01", "x", ""})
        EXPECT_EQ(get(board.url() + "?action=top&cup=" + cup).code, 400) << cup;
    // Read before the sound report is posted, so a single stored row from the refused ones would
    // show.
    EXPECT_NE(check().find("integrity: ok\nruns: 0\n"), std::string::npos) << check();
    // The sound report itself is taken after all that.
    EXPECT_EQ(post(submit_url(), sound).code, 200);
    EXPECT_EQ(fetch(1).size(), 1u);
}

TEST_F(BoardTest, AReplayedReportAndAnSqlLookingNameChangeNothingButThemselves) {
    const std::string body = form(good());
    EXPECT_EQ(post(submit_url(), body).code, 200);
    // The same bytes a second time: the signature is already known, so the answer is 409 and no
    // second run is stored.
    const HttpEvent again = post(submit_url(), body);
    EXPECT_EQ(again.code, 409) << again.body;
    // Letter case of the signature does not make it a new report.
    std::string upper = body;
    // Starts five characters on, past "&sig=" itself, so the hex digits change case and the field
    // name does not.
    for (size_t i = upper.find("&sig=") + 5; i < upper.size(); ++i) upper[i] = char(std::toupper(upper[i]));
    EXPECT_EQ(post(submit_url(), upper).code, 409);

    // One character below the refused length of 17, so it is the quotes and not the length that
    // are put to the test.
    const std::string sql = "X');DROP TABLE R";  // 16 characters
    online_submit(1, sql, 800, 1, 1);
    online_submit(1, "' OR 1=1 --", 700, 1, 1);
    ASSERT_TRUE(pump_until([] { return online_reqs.empty(); }));
    // Two, although three reports were accepted: the raw post above does not go through
    // online_submit and leaves no such line in the log.
    EXPECT_EQ(count(log(), "(submit) HTTP 200"), 2u) << log();
    const std::vector<ScoreEntry> list = fetch(1);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, sql);
    EXPECT_EQ(list[1].name, "' OR 1=1 --");
    EXPECT_EQ(list[2].name, "ANN");
    // Three runs: ANN once despite three attempts, and the two odd names stored as plain text.
    EXPECT_NE(check().find("integrity: ok\nruns: 3\n"), std::string::npos) << check();
}

TEST_F(BoardTest, AFloodOfReportsIsLimitedPerAddress) {
    for (int i = 0; i < 1000; ++i) online_submit(2, "FLOOD", 1000 + i, 0, 0);
    // No events have been pumped yet, so none of the thousand can have left the map.
    EXPECT_EQ(online_reqs.size(), 1000u);
    ASSERT_TRUE(pump_until([] { return online_reqs.empty(); }, 60));
    const std::string text = log();
    const size_t taken = count(text, "(submit) HTTP 200 Status 0");
    const size_t limited = count(text, "(submit) HTTP 429 Status 0");
    // An exact number, not an upper bound: the default limit takes 30 reports here and turns the
    // rest away with 429.
    EXPECT_EQ(taken, 30u);
    // Each report must end as taken or limited, with none lost or failed. The text is built only
    // when this fails and lists the other results, each cut to 200 characters.
    EXPECT_EQ(taken + limited, 1000u) << [&] {
        std::string other;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);)
            if (l.find("online_result") != std::string::npos && l.find("HTTP 200 Status 0") == std::string::npos &&
                l.find("HTTP 429 Status 0") == std::string::npos)
                other += l.substr(0, 200) + "\n";
        return other;
    }();
    // The used-up allowance for reports does not keep the same client from reading the list.
    EXPECT_EQ(fetch(2).size(), 3u);
    EXPECT_NE(check().find("integrity: ok\nruns: 30\n"), std::string::npos) << check();
}

class BoardUnlimitedTest : public BoardTest {
protected:
    // Far above the 400 reports sent, so that 429 answers do not get mixed into the crash test.
    // The test passes the same options again when it restarts the service.
    std::vector<std::string> extra_args() const override { return {"--rate", "100000"}; }
};

TEST_F(BoardUnlimitedTest, KilledWhileWritingItKeepsEveryAcknowledgedRun) {
    std::map<int, int> score_of;  // request id -> score sent
    for (int i = 0; i < 400; ++i) {
        auto v = good();
        v["score"] = std::to_string(i + 1);
        score_of[http_post_form(submit_url(), form(v))] = i + 1;
    }
    size_t acknowledged = 0;
    int best_acknowledged = 0;
    const auto note = [&](const HttpEvent& e) {
        if (e.status != 0 || e.code != 200) return;
        ++acknowledged;
        best_acknowledged = std::max(best_acknowledged, score_of[e.id]);
    };
    pump_events(note, [&] { return acknowledged >= 100; });
    board.stop(SIGKILL);
    // What was under way when it died fails, it does not hang.
    pump_events(note, [] { return http_open_count() == 0; });
    EXPECT_EQ(http_open_count(), 0);
    const std::string report = check();
    ASSERT_NE(report.find("integrity: ok\n"), std::string::npos) << report;
    const long long runs = std::atoll(report.c_str() + report.find("runs: ") + 6);
    EXPECT_GE(runs, (long long)acknowledged);
    EXPECT_LE(runs, 400);
    // Started again on the same file, it lists what it had.
    ASSERT_TRUE(board.start(game.dir(), board_key, extra_args()));
    online_url = board.url();
    const std::vector<ScoreEntry> list = fetch(1);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_GE(list[0].score, best_acknowledged);
}

TEST_F(BoardTest, AServerThatAnswersGarbageOrStopsLeavesTheListFailed) {
    // A one-shot server on a free port that answers every connection with the next
    // canned reply.
    int srv = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(srv, 0);
    // Zeroed, so the port is 0 and bind picks a free one; getsockname below reads back which.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(srv, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    getsockname(srv, reinterpret_cast<sockaddr*>(&a), &len);
    ASSERT_EQ(listen(srv, 4), 0);
    // Four ways to be wrong: a well-framed body that is not a list, no status line at all, arrays
    // nested 300000 deep and ended only by the close, and a redirect to a local file. Each must
    // leave the list failed.
    const std::vector<std::string> replies = {
        "HTTP/1.1 200 OK\r\nContent-Length: 11\r\nConnection: close\r\n\r\n\x01\x02garbage!!",
        "this is not HTTP at all\r\n\r\n",
        "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n{\"ok\":true,\"liste\":[" + std::string(300000, '[') ,
        "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
    };
    // Serves one connection per reply, in order, matching the one fetch per reply below.
    std::thread server([&] {
        for (const std::string& r : replies) {
            const int c = accept(srv, nullptr, nullptr);
            if (c < 0) return;
            char buf[4096];
            (void)!read(c, buf, sizeof buf);
            (void)!write(c, r.data(), r.size());
            close(c);
        }
    });
    online_url = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/";
    for (size_t i = 0; i < replies.size(); ++i) {
        // Reset for each reply, so that a failed state left by the previous one cannot pass for
        // this one's result.
        online_state[0] = int(OnlineState::never);
        online_fetch(0);
        ASSERT_TRUE(pump_until([] { return online_state[0] != int(OnlineState::loading); })) << i;
        EXPECT_EQ(online_state[0], int(OnlineState::failed)) << i;
    }
    // Returns once all replies have been served. The listening socket is closed after that, since
    // the thread still uses it in accept.
    server.join();
    close(srv);
    // The real service, stopped.
    online_url = board.url();
    // stop() clears pid but keeps port, so the address just taken is well formed and simply has
    // nobody listening.
    board.stop();
    online_state[0] = int(OnlineState::never);
    online_fetch(0);
    ASSERT_TRUE(pump_until([] { return online_state[0] != int(OnlineState::loading); }));
    EXPECT_EQ(online_state[0], int(OnlineState::failed));
}
