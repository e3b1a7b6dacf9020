// dashvane-board driven by the game's own client and by raw sockets: reports stored and
// listed, the reports it must refuse, the rate limits, two instances on one database, a
// database that survives all of it, and an HTTP edge that slow or oversized requests
// cannot wear down. Every store case runs on SQLite and on a PostgreSQL server of its own.
#include "board_process.h"
#include "net/online_fixture.h"
#include "pg_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <map>
#include <thread>

#include "platform/digest.h"

namespace {

const std::string board_key = "test-board-key";

enum class Db { sqlite, postgres };

// One PostgreSQL server for the whole test process, started when the first case needs it.
PgServer& pg_server() {
    static PgServer server;
    static const bool up = [] {
        std::string err;
        const bool ok = server.start(err);
        if (!ok) std::fprintf(stderr, "PostgreSQL: %s\n", err.c_str());
        return ok;
    }();
    EXPECT_TRUE(up);
    return server;
}

// A raw connection from a chosen loopback address, for what the game's client never
// sends: odd headers, slow requests, many connections at once.
struct Raw {
    int fd = -1;
    explicit Raw(int port, const char* from = "127.0.0.1") {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in src{};
        src.sin_family = AF_INET;
        inet_pton(AF_INET, from, &src.sin_addr);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(fd, reinterpret_cast<sockaddr*>(&src), sizeof src) != 0 ||
            connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            close(fd);
            fd = -1;
        }
    }
    ~Raw() {
        if (fd >= 0) close(fd);
    }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;
    bool send(const std::string& s) const {
        for (size_t at = 0; at < s.size();) {
            const ssize_t n = ::send(fd, s.data() + at, s.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return false;
            at += size_t(n);
        }
        return true;
    }
    // What the service sends until it closes or ms pass.
    std::string receive(int ms = 5000) const {
        std::string out;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        char buf[4096];
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd p{fd, POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0) break;
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            out.append(buf, size_t(n));
        }
        return out;
    }
    // Whether the service closed (or reset) the connection within ms.
    bool closed_within(int ms) const {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) return false;
        char c;
        return recv(fd, &c, 1, MSG_PEEK) <= 0;
    }
};

// The status code of a raw answer, 0 when there is none.
int status_of(const std::string& answer) {
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0;
}

std::string request(const std::string& method, const std::string& target, const std::string& headers,
                    const std::string& body = "") {
    return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + headers +
           (body.empty() && method == "GET" ? "" : "Content-Length: " + std::to_string(body.size()) + "\r\n") +
           "\r\n" + body;
}

class BoardTest : public OnlineTest, public ::testing::WithParamInterface<Db> {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        if (GetParam() == Db::postgres) {
            db = pg_server().create("board");
            ASSERT_FALSE(db.empty());
        } else {
            db = game.dir() + "board.sqlite";
        }
        ASSERT_TRUE(board.start(game.dir(), db, board_key, extra_args()));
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
    static std::map<std::string, std::string> good(int score = 500) {
        return {{"cup", "1"}, {"name", "ANN"}, {"score", std::to_string(score)}, {"goal", "2"}, {"veh", "3"},
                {"version", "0.2.0"}, {"build", "47"}};
    }
    std::string submit_url() const { return board.url() + "?action=submit"; }
    std::string check() const { return board_check(db); }
    // A report sent raw with extra header lines; the answer's status.
    int raw_submit(const std::string& body, const std::string& headers = "",
                   const std::string& type = "application/x-www-form-urlencoded") const {
        Raw r(board.port);
        r.send(request("POST", "/board?action=submit", "Content-Type: " + type + "\r\n" + headers, body));
        return status_of(r.receive());
    }

    std::string db;
    BoardProcess board;
};

std::string db_name(const ::testing::TestParamInfo<Db>& info) {
    return info.param == Db::sqlite ? "SQLite" : "PostgreSQL";
}

#define DV_BOTH_STORES(fixture) \
    INSTANTIATE_TEST_SUITE_P(Store, fixture, ::testing::Values(Db::sqlite, Db::postgres), db_name)

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

}  // namespace

TEST_P(BoardTest, AReportIsAcceptedAndListedBestFirst) {
    online_submit(1, "ANN", 4321.7, 2, 3);
    online_submit(1, "BO", 100, 0, 0);
    online_submit(1, "NO NAME", 9000, 4, 5);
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
    EXPECT_TRUE(fetch(0).empty());
    EXPECT_NE(check().find("integrity: ok\nruns: 4\n"), std::string::npos) << check();
}

TEST_P(BoardTest, ReportsItMustRefuseAreRefusedAndNothingOfThemIsStored) {
    struct Case {
        const char* what;
        std::string body;
        int code;
    };
    auto with = [](std::map<std::string, std::string> v, const char* k, std::string val) {
        v[k] = std::move(val);
        return form(v);
    };
    const std::string sound = form(good());
    const std::string sig_tail = sound.substr(sound.find("&sig="));
    const Case cases[] = {
        {"signed with another key", form(good(), "other-key"), 403},
        {"signature altered", sound.substr(0, sound.size() - 1) + (sound.back() == '0' ? "1" : "0"), 403},
        {"score changed after signing", [&] {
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
        {"name with an overlong slash", with(good(), "name", "A\xE0\x80\xAF"), 400},
        {"name with a two-byte overlong", with(good(), "name", "A\xC0\xAF"), 400},
        {"name with a four-byte overlong", with(good(), "name", "A\xF0\x80\x80\xAF"), 400},
        {"name with a surrogate half", with(good(), "name", "A\xED\xA0\x80"), 400},
        {"name above U+10FFFF", with(good(), "name", "A\xF4\x90\x80\x80"), 400},
        {"name with a cut-off sequence", with(good(), "name", "A\xE2\x82"), 400},
        {"name with a C1 control", with(good(), "name", "A\xC2\x85"), 400},
        {"score with a sign", with(good(), "score", "+5"), 400},
        {"score with a leading zero", with(good(), "score", "05"), 400},
        {"score with a fraction", with(good(), "score", "5.5"), 400},
        {"score negative", with(good(), "score", "-5"), 400},
        {"a field twice", sound + "&cup=1", 400},
        {"an unknown field", "x=1&" + sound, 400},
        {"a pair without =", "cup&" + sound.substr(sound.find("name=")), 400},
        {"a broken escape", [&] {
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
        const HttpEvent e = post(submit_url(), c.body);
        EXPECT_EQ(e.status, 0) << c.what;
        EXPECT_EQ(e.code, c.code) << c.what << ": " << e.body;
        EXPECT_NE(e.body.find("\"ok\":false"), std::string::npos) << c.what << ": " << e.body;
    }
    // Asking wrongly is answered too.
    EXPECT_EQ(get(board.url() + "?action=submit").code, 405);
    EXPECT_EQ(get(board.url() + "?action=drop").code, 400);
    for (const char* cup : {"4", "-1", "01", "x", ""})
        EXPECT_EQ(get(board.url() + "?action=top&cup=" + cup).code, 400) << cup;
    // The media type is the form's, in any letter case; any other is refused.
    EXPECT_EQ(raw_submit(sound, "", "text/plain"), 415);
    EXPECT_EQ(raw_submit(sound, "", "application/x-www-form-urlencodedX"), 415);
    EXPECT_EQ(raw_submit(sound, ""), 200);
    EXPECT_EQ(raw_submit(form(good(501)), "", "Application/X-WWW-Form-URLencoded ; charset=UTF-8"), 200);
    EXPECT_NE(check().find("integrity: ok\nruns: 2\n"), std::string::npos) << check();
    EXPECT_EQ(fetch(1).size(), 2u);
}

TEST_P(BoardTest, WellFormedNamesAreKeptByteForByte) {
    // Edges of the encoding that are well formed: the last code point before the
    // surrogates, the first after them, the replacement character, the last one of all.
    const std::string names[] = {"\xC3\x84R\xC3\x98", "\xE2\x82\xAC", "\xED\x9F\xBF", "\xEE\x80\x80",
                                 "\xEF\xBF\xBD", "\xF0\x9D\x84\x9E", "\xF4\x8F\xBF\xBF",
                                 "\xF0\x9D\x84\x9E\xF0\x9D\x84\x9E\xF0\x9D\x84\x9E\xF0\x9D\x84\x9E"
                                 "ABCDEFGHIJKL"};  // 16 characters, 28 bytes
    for (size_t i = 0; i < std::size(names); ++i) {
        auto v = good(int(1000 - i));
        v["cup"] = "3";
        v["name"] = names[i];
        const HttpEvent e = post(submit_url(), form(v));
        EXPECT_EQ(e.code, 200) << i << ": " << e.body;
    }
    // The list as sent (the game itself draws what its font lacks as "?").
    Raw r(board.port);
    r.send(request("GET", "/board?action=top&cup=3", ""));
    const std::string got = r.receive();
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NE(got.find("\"name\":\"" + names[i] + "\""), std::string::npos) << i << ": " << got;
}

TEST_P(BoardTest, AReplayedReportAndAnSqlLookingNameChangeNothingButThemselves) {
    const std::string body = form(good());
    EXPECT_EQ(post(submit_url(), body).code, 200);
    const HttpEvent again = post(submit_url(), body);
    EXPECT_EQ(again.code, 409) << again.body;
    // Letter case of the signature does not make it a new report.
    std::string upper = body;
    for (size_t i = upper.find("&sig=") + 5; i < upper.size(); ++i) upper[i] = char(std::toupper(upper[i]));
    EXPECT_EQ(post(submit_url(), upper).code, 409);

    const std::string sql = "X');DROP TABLE R";  // 16 characters
    online_submit(1, sql, 800, 1, 1);
    online_submit(1, "' OR 1=1 --", 700, 1, 1);
    ASSERT_TRUE(pump_until([] { return online_reqs.empty(); }));
    EXPECT_EQ(count(log(), "(submit) HTTP 200"), 2u) << log();
    const std::vector<ScoreEntry> list = fetch(1);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, sql);
    EXPECT_EQ(list[1].name, "' OR 1=1 --");
    EXPECT_EQ(list[2].name, "ANN");
    EXPECT_NE(check().find("integrity: ok\nruns: 3\n"), std::string::npos) << check();
}

TEST_P(BoardTest, AFloodOfReportsIsLimitedPerAddress) {
    for (int i = 0; i < 1000; ++i) online_submit(2, "FLOOD", 1000 + i, 0, 0);
    EXPECT_EQ(online_reqs.size(), 1000u);
    ASSERT_TRUE(pump_until([] { return online_reqs.empty(); }, 60));
    const std::string text = log();
    const size_t taken = count(text, "(submit) HTTP 200 Status 0");
    const size_t limited = count(text, "(submit) HTTP 429 Status 0");
    EXPECT_EQ(taken, 30u);
    EXPECT_EQ(taken + limited, 1000u) << [&] {
        std::string other;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);)
            if (l.find("online_result") != std::string::npos && l.find("HTTP 200 Status 0") == std::string::npos &&
                l.find("HTTP 429 Status 0") == std::string::npos)
                other += l.substr(0, 200) + "\n";
        return other;
    }();
    EXPECT_EQ(fetch(2).size(), 3u);
    EXPECT_NE(check().find("integrity: ok\nruns: 30\n"), std::string::npos) << check();
}

TEST_P(BoardTest, JunkFromAnAddressNeverBlocksItsSignedReports) {
    // Forgeries, broken forms and wrong media types, forty of them in a few seconds.
    for (int i = 0; i < 40; ++i) {
        const int kind = i % 3;
        const std::string body = kind == 0 ? form(good(i), "guessed-key") : kind == 1 ? "cup=1&name" : form(good(i));
        const int code = raw_submit(body, "", kind == 2 ? "text/plain" : "application/x-www-form-urlencoded");
        EXPECT_EQ(code, kind == 0 ? 403 : kind == 1 ? 400 : 415) << i;
    }
    online_submit(1, "ANN", 777, 2, 3);
    ASSERT_TRUE(pump_until([] { return online_reqs.empty(); }));
    EXPECT_EQ(count(log(), "(submit) HTTP 200 Status 0"), 1u) << log();
    EXPECT_NE(check().find("runs: 1\n"), std::string::npos) << check();
}

class BoardFailLimitTest : public BoardTest {
protected:
    std::vector<std::string> extra_args() const override { return {"--fail-rate", "5"}; }
};

TEST_P(BoardFailLimitTest, RefusalsPastTheirLimitAre429AndSignedReportsStillPass) {
    for (int i = 0; i < 5; ++i) EXPECT_EQ(raw_submit("cup=1&name"), 400) << i;
    EXPECT_EQ(raw_submit("cup=1&name"), 429);
    EXPECT_EQ(raw_submit(form(good(), "guessed-key")), 429);
    EXPECT_EQ(raw_submit(form(good())), 200);
    // Another address has its own count.
    Raw other(board.port, "127.0.0.2");
    other.send(request("POST", "/board?action=submit", "Content-Type: application/x-www-form-urlencoded\r\n",
                       "cup=1&name"));
    EXPECT_EQ(status_of(other.receive()), 400);
}

// The service behind a proxy at proxy_at with a limit of two reports per minute.
class BoardProxyTest : public BoardTest {
protected:
    virtual std::string proxy_at() const { return "127.0.0.1"; }
    std::vector<std::string> extra_args() const override { return {"--rate", "2", "--trust-proxy", proxy_at()}; }
    int from(const std::string& xff, int score) const {
        return raw_submit(form(good(score)), "X-Forwarded-For: " + xff + "\r\n");
    }
};

TEST_P(BoardProxyTest, TheTrustedProxyNamesTheClient) {
    EXPECT_EQ(from("203.0.113.7", 1), 200);
    EXPECT_EQ(from("203.0.113.7", 2), 200);
    EXPECT_EQ(from("203.0.113.7", 3), 429);
    // Only the address the proxy appended counts; what the client claimed before it does not.
    EXPECT_EQ(from("203.0.113.7, 2001:db8::1", 4), 200);
    EXPECT_EQ(from("198.51.100.1, 2001:db8::1", 5), 200);
    EXPECT_EQ(from("203.0.113.7, 2001:db8::1", 6), 429);
    // Not an address: the proxy's own address is counted.
    EXPECT_EQ(from("not-an-address", 7), 200);
    EXPECT_EQ(from("203.0.113.9, junk", 8), 200);
    EXPECT_EQ(from("", 9), 429);
    EXPECT_NE(check().find("runs: 6\n"), std::string::npos) << check();
}

class BoardUntrustedProxyTest : public BoardProxyTest {
protected:
    std::string proxy_at() const override { return "127.0.0.9"; }
};

TEST_P(BoardUntrustedProxyTest, XForwardedForFromAnyoneElseIsIgnored) {
    EXPECT_EQ(from("203.0.113.1", 1), 200);
    EXPECT_EQ(from("203.0.113.2", 2), 200);
    EXPECT_EQ(from("203.0.113.3", 3), 429);
}

class BoardPairTest : public BoardTest {
protected:
    std::vector<std::string> extra_args() const override { return {"--rate", "4"}; }
};

TEST_P(BoardPairTest, TwoInstancesOnOneDatabaseAnswerAsOne) {
    BoardProcess second;
    ASSERT_TRUE(second.start(game.dir(), db, board_key, extra_args()));
    const std::string second_url = second.url() + "?action=submit";
    // A report taken by one is a replay at the other.
    EXPECT_EQ(post(submit_url(), form(good(10))).code, 200);
    EXPECT_EQ(post(second_url, form(good(10))).code, 409);
    // The limit of the address holds across both.
    EXPECT_EQ(post(second_url, form(good(11))).code, 200);
    EXPECT_EQ(post(submit_url(), form(good(12))).code, 200);
    EXPECT_EQ(post(second_url, form(good(13))).code, 200);
    EXPECT_EQ(post(submit_url(), form(good(14))).code, 429);
    EXPECT_EQ(post(second_url, form(good(15))).code, 429);
    // Each lists what the other stored; a list cached before a report is built again.
    online_url = second.url();
    std::vector<ScoreEntry> list = fetch(1);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].score, 13);
    auto other_cup = good(99);
    other_cup["cup"] = "0";
    online_url = board.url();
    EXPECT_TRUE(fetch(0).empty());
    EXPECT_EQ(post(submit_url(), form(other_cup)).code, 429);  // still the same address
    second.stop();
    ASSERT_TRUE(second.start(game.dir(), db, board_key, {"--rate", "100"}));
    online_url = second.url();
    EXPECT_TRUE(fetch(0).empty());
    EXPECT_EQ(post(second.url() + "?action=submit", form(other_cup)).code, 200);
    online_url = board.url();
    // The other instance hears of the report from the database, a moment later.
    std::vector<ScoreEntry> seen;
    for (int i = 0; i < 100 && seen.empty(); ++i) {
        seen = fetch(0);
        if (seen.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].score, 99);
    EXPECT_NE(check().find("integrity: ok\nruns: 5\n"), std::string::npos) << check();
}

class BoardUnlimitedTest : public BoardTest {
protected:
    std::vector<std::string> extra_args() const override { return {"--rate", "100000"}; }
};

TEST_P(BoardUnlimitedTest, KilledWhileWritingItKeepsEveryAcknowledgedRun) {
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
    ASSERT_TRUE(board.start(game.dir(), db, board_key, extra_args()));
    online_url = board.url();
    const std::vector<ScoreEntry> list = fetch(1);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_GE(list[0].score, best_acknowledged);
}

// What does not depend on the store runs on SQLite alone.
class BoardClientTest : public BoardTest {};

TEST_P(BoardClientTest, AServerThatAnswersGarbageOrStopsLeavesTheListFailed) {
    // A one-shot server on a free port that answers every connection with the next
    // canned reply.
    int srv = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(srv, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(srv, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    getsockname(srv, reinterpret_cast<sockaddr*>(&a), &len);
    ASSERT_EQ(listen(srv, 4), 0);
    const std::vector<std::string> replies = {
        "HTTP/1.1 200 OK\r\nContent-Length: 11\r\nConnection: close\r\n\r\n\x01\x02garbage!!",
        "this is not HTTP at all\r\n\r\n",
        "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n{\"ok\":true,\"liste\":[" + std::string(300000, '[') ,
        "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
    };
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
        online_state[0] = int(OnlineState::never);
        online_fetch(0);
        ASSERT_TRUE(pump_until([] { return online_state[0] != int(OnlineState::loading); })) << i;
        EXPECT_EQ(online_state[0], int(OnlineState::failed)) << i;
    }
    server.join();
    close(srv);
    // The real service, stopped.
    online_url = board.url();
    board.stop();
    online_state[0] = int(OnlineState::never);
    online_fetch(0);
    ASSERT_TRUE(pump_until([] { return online_state[0] != int(OnlineState::loading); }));
    EXPECT_EQ(online_state[0], int(OnlineState::failed));
}

// The edge with short limits: 8 connections per address, 1.5 s for a request, two
// workers only, so that a connection holding a worker would show at once.
class BoardEdgeTest : public BoardTest {
protected:
    std::vector<std::string> extra_args() const override {
        return {"--per-addr", "8", "--request-ms", "1500", "--threads", "2"};
    }
    static std::string lines(int n, size_t each) {
        std::string out;
        for (int i = 0; i < n; ++i) out += "X-Pad-" + std::to_string(i) + ": " + std::string(each, 'a') + "\r\n";
        return out;
    }
};

TEST_P(BoardEdgeTest, HeadersAreBoundedInSizeAndCount) {
    const std::string top = "/board?action=top&cup=0";
    struct Case {
        const char* what;
        std::string target, headers;
        int code;
    };
    const Case cases[] = {
        {"30 lines of 1 KB", top, lines(30, 1000), 200},
        {"one line of 9 KB", top, lines(1, 9000), 431},
        {"100 short lines", top, lines(100, 1), 431},
        {"40 lines of 1 KB", top, lines(40, 1000), 431},
        {"a request line of 9 KB", top + "&x=" + std::string(9000, 'x'), "", 414},
    };
    for (const Case& c : cases) {
        Raw r(board.port);
        r.send(request("GET", c.target, c.headers));
        const std::string got = r.receive();
        EXPECT_EQ(status_of(got), c.code) << c.what << ": " << got.substr(0, 200);
    }
    // Header lines without end: answered and cut off after the first 32 KB.
    Raw r(board.port);
    const std::string chunk = lines(64, 1000);
    size_t sent = 0;
    r.send("GET /board?action=top&cup=0 HTTP/1.1\r\n");
    while (sent < (64u << 20) && r.send(chunk)) sent += chunk.size();
    EXPECT_LT(sent, 16u << 20);
    EXPECT_EQ(status_of(r.receive()), 431);
}

TEST_P(BoardEdgeTest, AnOversizeBodyIsRefusedBeforeItIsSentAndAWelcomeOneIsAwaited) {
    Raw big(board.port);
    big.send("POST /board?action=submit HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
             "Content-Length: 100000000\r\n\r\n");
    EXPECT_EQ(status_of(big.receive(1000)), 413);
    // A client that asks before it sends is told to go on.
    const std::string body = form(good());
    Raw asks(board.port);
    asks.send("POST /board?action=submit HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
              "Expect: 100-continue\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n");
    EXPECT_EQ(status_of(asks.receive(1000)), 100);
    asks.send(body);
    EXPECT_EQ(status_of(asks.receive()), 200);
}

TEST_P(BoardEdgeTest, ARequestThatTakesTooLongIsCutOffWhileItIsStillSending) {
    Raw r(board.port);
    r.send("GET /board?action=top&cup=0 HTTP/1.1\r\n");
    int lines_sent = 0;
    // One header line every 100 ms: each read is quick, the whole is not.
    while (lines_sent < 60 && r.send("X-Slow: 1\r\n") && !r.closed_within(100)) ++lines_sent;
    EXPECT_GE(lines_sent, 10);
    EXPECT_LT(lines_sent, 40);
}

TEST_P(BoardEdgeTest, SlowConnectionsLeaveTheWorkersFree) {
    std::vector<std::unique_ptr<Raw>> slow;
    for (int i = 0; i < 100; ++i) {
        const std::string from = "127.0.1." + std::to_string(1 + i / 8);
        slow.push_back(std::make_unique<Raw>(board.port, from.c_str()));
        ASSERT_GE(slow.back()->fd, 0);
        slow.back()->send("GET /board?action=top&cup=0 HTTP/1.1\r\nHost: x\r\n");
    }
    for (int probe = 0; probe < 3; ++probe) EXPECT_TRUE(fetch(probe).empty()) << probe;
}

TEST_P(BoardEdgeTest, ConnectionsPerAddressAreCapped) {
    std::vector<std::unique_ptr<Raw>> held;
    for (int i = 0; i < 8; ++i) {
        held.push_back(std::make_unique<Raw>(board.port, "127.0.0.2"));
        held.back()->send("GET /board?action=top&cup=0 HTTP/1.1\r\n");
    }
    for (const auto& h : held) EXPECT_FALSE(h->closed_within(50));
    Raw ninth(board.port, "127.0.0.2");
    EXPECT_TRUE(ninth.closed_within(1000));
    Raw elsewhere(board.port, "127.0.0.3");
    elsewhere.send(request("GET", "/board?action=top&cup=0", ""));
    EXPECT_EQ(status_of(elsewhere.receive()), 200);
    // A freed place is given again.
    held.pop_back();
    int code = 0;
    for (int tries = 0; tries < 40 && code != 200; ++tries) {
        Raw again(board.port, "127.0.0.2");
        again.send(request("GET", "/board?action=top&cup=0", ""));
        code = status_of(again.receive(1000));
        if (code != 200) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_EQ(code, 200);
}

class BoardLogTest : public BoardTest {
protected:
    std::vector<std::string> extra_args() const override { return {"--log", game.dir() + "requests.log"}; }
};

TEST_P(BoardLogTest, DatabaseAndLogAreTheOwnersAloneAndTheLogHoldsNoBody) {
    online_submit(1, "ANN", 4321, 2, 3);
    ASSERT_TRUE(pump_until([] { return online_reqs.empty(); }));
    Raw r(board.port);
    r.send(request("GET", "/board?action=top&cup=1&x=%0A2027-01-01T00:00:00Z%20forged", ""));
    EXPECT_EQ(status_of(r.receive()), 200);
    // The service runs under umask 0 here (see BoardProcess).
    for (const char* f : {"board.sqlite", "board.sqlite-wal", "board.sqlite-shm", "requests.log"}) {
        struct stat st{};
        ASSERT_EQ(stat((game.dir() + f).c_str(), &st), 0) << f;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << f;
    }
    const std::string text = slurp(game.dir() + "requests.log");
    EXPECT_EQ(count(text, "\n"), 2u) << text;
    EXPECT_NE(text.find(" 127.0.0.1 POST /board?action=submit 200\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("sig="), std::string::npos) << text;
    EXPECT_EQ(text.find("ANN"), std::string::npos) << text;
    EXPECT_EQ(text.find(board_key), std::string::npos) << text;
}

DV_BOTH_STORES(BoardTest);
DV_BOTH_STORES(BoardUnlimitedTest);
DV_BOTH_STORES(BoardFailLimitTest);
DV_BOTH_STORES(BoardProxyTest);
DV_BOTH_STORES(BoardUntrustedProxyTest);
DV_BOTH_STORES(BoardPairTest);
INSTANTIATE_TEST_SUITE_P(Store, BoardClientTest, ::testing::Values(Db::sqlite), db_name);
INSTANTIATE_TEST_SUITE_P(Store, BoardEdgeTest, ::testing::Values(Db::sqlite), db_name);
INSTANTIATE_TEST_SUITE_P(Store, BoardLogTest, ::testing::Values(Db::sqlite), db_name);
