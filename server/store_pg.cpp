// dashvane-board: the runs in PostgreSQL, for several instances on one database. The
// schema matches the SQLite one; a report is stored by one server-side function, so the
// count of an address's recent runs and the insert happen under one lock per address in
// one transaction, whichever instance takes the report. Every value travels as a
// parameter of a prepared statement, never inside SQL text.
#include <libpq-fe.h>
#include <poll.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "store.h"

namespace board {

namespace {

// Runs under a session-level advisory lock, so instances starting together do not
// trip over each other's CREATE statements.
constexpr const char* schema =
    "CREATE TABLE IF NOT EXISTS runs ("
    " id BIGSERIAL PRIMARY KEY,"
    " cup INTEGER NOT NULL, name TEXT NOT NULL, score BIGINT NOT NULL,"
    " goal INTEGER NOT NULL, veh INTEGER NOT NULL,"
    " version TEXT NOT NULL, build TEXT NOT NULL, sig TEXT NOT NULL UNIQUE,"
    " datum TEXT NOT NULL, created BIGINT NOT NULL, addr TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS runs_best ON runs (cup, score DESC, id);"
    "CREATE INDEX IF NOT EXISTS runs_addr ON runs (addr, created);"
    // 0 stored, 1 a duplicate signature, 2 the address's limit reached.
    "CREATE OR REPLACE FUNCTION board_add(p_cup INTEGER, p_name TEXT, p_score BIGINT, p_goal INTEGER,"
    " p_veh INTEGER, p_version TEXT, p_build TEXT, p_sig TEXT, p_datum TEXT, p_addr TEXT, p_limit INTEGER)"
    " RETURNS INTEGER LANGUAGE plpgsql AS $$"
    " DECLARE now_s BIGINT := extract(epoch FROM clock_timestamp())::BIGINT; n INTEGER;"
    " BEGIN"
    "  PERFORM pg_advisory_xact_lock(hashtext('dashvane-board rate ' || p_addr));"
    "  SELECT count(*) INTO n FROM runs WHERE addr = p_addr AND created > now_s - 60;"
    "  IF n >= p_limit THEN RETURN 2; END IF;"
    "  INSERT INTO runs (cup, name, score, goal, veh, version, build, sig, datum, created, addr)"
    "   VALUES (p_cup, p_name, p_score, p_goal, p_veh, p_version, p_build, p_sig, p_datum, now_s, p_addr)"
    "   ON CONFLICT (sig) DO NOTHING;"
    "  IF NOT FOUND THEN RETURN 1; END IF;"
    "  RETURN 0;"
    " END $$;";

constexpr long long schema_lock = 0x64617368626f6172;  // "dashboar"

bool ok(PGresult* r, ExecStatusType want) { return r && PQresultStatus(r) == want; }

struct Result {
    PGresult* r;
    explicit Result(PGresult* res) : r(res) {}
    ~Result() { PQclear(r); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
};

bool run(PGconn* c, const char* sql, std::string& err) {
    Result r(PQexec(c, sql));
    if (ok(r.r, PGRES_COMMAND_OK) || ok(r.r, PGRES_TUPLES_OK)) return true;
    err = PQerrorMessage(c);
    return false;
}

// One connection with the service's statements prepared on it.
PGconn* connect(const std::string& uri, std::string& err) {
    PGconn* c = PQconnectdb(uri.c_str());
    if (!c || PQstatus(c) != CONNECTION_OK) {
        err = c ? PQerrorMessage(c) : "out of memory";
        PQfinish(c);
        return nullptr;
    }
    const auto prep = [&](const char* name, const char* sql, int n) {
        Result r(PQprepare(c, name, sql, n, nullptr));
        if (!ok(r.r, PGRES_COMMAND_OK)) err = PQerrorMessage(c);
        return ok(r.r, PGRES_COMMAND_OK);
    };
    if (!prep("add", "SELECT board_add($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11)", 11) ||
        // Commits that notify are serialized by PostgreSQL, up to their sync: the notice
        // goes in a transaction of its own that does not wait for the disk, after the
        // report's commit, so reports still share their syncs.
        !prep("notify", "SELECT set_config('synchronous_commit', 'off', true), pg_notify('dashvane_board_runs', $1)",
              1) ||
        !prep("best", "SELECT name, score, datum, goal, veh FROM runs WHERE cup = $1 ORDER BY score DESC, id ASC"
                      " LIMIT $2", 2)) {
        PQfinish(c);
        return nullptr;
    }
    return c;
}

class PgStore final : public Store {
public:
    ~PgStore() override {
        stop_ = true;
        if (listener_.joinable()) listener_.join();
        for (PGconn* c : idle_)
            if (c) PQfinish(c);
    }

    bool open(const std::string& uri, int connections, std::string& err) {
        uri_ = uri;
        PGconn* c = PQconnectdb(uri.c_str());
        if (!c || PQstatus(c) != CONNECTION_OK) {
            err = c ? PQerrorMessage(c) : "out of memory";
            PQfinish(c);
            return false;
        }
        const std::string lock = "SELECT pg_advisory_lock(" + std::to_string(schema_lock) + ")";
        const std::string unlock = "SELECT pg_advisory_unlock(" + std::to_string(schema_lock) + ")";
        const bool made = run(c, "SET client_min_messages = warning", err) && run(c, lock.c_str(), err) &&
                          run(c, schema, err);
        std::string ignored;
        run(c, unlock.c_str(), ignored);
        PQfinish(c);
        if (!made) return false;
        for (int i = 0; i < connections; ++i) {
            PGconn* pc = connect(uri, err);
            if (!pc) return false;
            idle_.push_back(pc);
        }
        listener_ = std::thread([this] { listen(); });
        return true;
    }

    Added add(const NewRun& r, int per_minute) override {
        Lease l(*this);
        if (!l.c) return Added::failed;
        const std::string cup = std::to_string(r.cup), score = std::to_string(r.score), goal = std::to_string(r.goal),
                          veh = std::to_string(r.veh), limit = std::to_string(per_minute);
        const char* v[] = {cup.c_str(), r.name.c_str(), score.c_str(), goal.c_str(), veh.c_str(), r.version.c_str(),
                           r.build.c_str(), r.sig.c_str(), r.datum.c_str(), r.addr.c_str(), limit.c_str()};
        Result res(PQexecPrepared(l.c, "add", 11, v, nullptr, nullptr, 0));
        if (!ok(res.r, PGRES_TUPLES_OK) || PQntuples(res.r) != 1) {
            l.broken = PQstatus(l.c) != CONNECTION_OK;
            return Added::failed;
        }
        switch (std::atoi(PQgetvalue(res.r, 0, 0))) {
        case 0: {
            ++own_writes_[r.cup];
            const char* n[] = {cup.c_str()};
            Result told(PQexecPrepared(l.c, "notify", 1, n, nullptr, nullptr, 0));
            return Added::ok;
        }
        case 1: return Added::duplicate;
        case 2: return Added::limited;
        default: return Added::failed;
        }
    }

    bool best(int cup, int n, std::vector<Run>& out) override {
        out.clear();
        Lease l(*this);
        if (!l.c) return false;
        const std::string c = std::to_string(cup), k = std::to_string(n);
        const char* v[] = {c.c_str(), k.c_str()};
        Result res(PQexecPrepared(l.c, "best", 2, v, nullptr, nullptr, 0));
        if (!ok(res.r, PGRES_TUPLES_OK)) {
            l.broken = PQstatus(l.c) != CONNECTION_OK;
            return false;
        }
        for (int i = 0; i < PQntuples(res.r); ++i) {
            Run run;
            run.name.assign(PQgetvalue(res.r, i, 0), size_t(PQgetlength(res.r, i, 0)));
            run.score = std::atoll(PQgetvalue(res.r, i, 1));
            run.datum = PQgetvalue(res.r, i, 2);
            run.goal = std::atoi(PQgetvalue(res.r, i, 3));
            run.veh = std::atoi(PQgetvalue(res.r, i, 4));
            out.push_back(std::move(run));
        }
        return true;
    }

    // Notices from every instance (this one's own among them) move the cup's count;
    // while the listening connection is down every call gives a new number, so
    // nothing cached is trusted.
    std::uint64_t version(int cup) override {
        if (!listening_) return (std::uint64_t(1) << 63) | ++unknown_;
        return (epoch_.load() << 40) + (changes_[cup].load() << 20) + own_writes_[cup].load();
    }

    bool check(std::string& result, long long& runs) override {
        runs = -1;
        Lease l(*this);
        if (!l.c) return result = "no connection", false;
        Result n(PQexec(l.c, "SELECT count(*), count(DISTINCT sig) FROM runs"));
        Result valid(PQexec(l.c, "SELECT bool_and(indisvalid) FROM pg_index WHERE indrelid = 'runs'::regclass"));
        if (!ok(n.r, PGRES_TUPLES_OK) || !ok(valid.r, PGRES_TUPLES_OK)) return result = PQerrorMessage(l.c), false;
        runs = std::atoll(PQgetvalue(n.r, 0, 0));
        const bool unique = runs == std::atoll(PQgetvalue(n.r, 0, 1));
        const bool indexes = std::string(PQgetvalue(valid.r, 0, 0)) == "t";
        result = unique && indexes ? "ok" : !unique ? "duplicate signatures" : "an index is not valid";
        return result == "ok";
    }

private:
    // One connection taken from the pool for one call; a broken one is replaced.
    struct Lease {
        PgStore& s;
        PGconn* c = nullptr;
        bool broken = false;
        explicit Lease(PgStore& store) : s(store) {
            std::unique_lock lock(s.mu_);
            s.free_.wait(lock, [&] { return !s.idle_.empty(); });
            c = s.idle_.back();
            s.idle_.pop_back();
            if (!c || PQstatus(c) != CONNECTION_OK) {
                lock.unlock();
                reconnect();
            }
        }
        void reconnect() {
            std::string err;
            PQfinish(c);
            c = connect(s.uri_, err);
        }
        ~Lease() {
            if (broken) reconnect();
            std::lock_guard lock(s.mu_);
            // A connection that could not be made again (null) is tried anew by the next call.
            s.idle_.push_back(c);
            s.free_.notify_one();
        }
    };

    void listen() {
        while (!stop_) {
            PGconn* c = PQconnectdb(uri_.c_str());
            std::string err;
            if (c && PQstatus(c) == CONNECTION_OK && run(c, "LISTEN dashvane_board_runs", err)) {
                listening_ = true;
                // Whatever was stored while no one listened counts as a change.
                ++epoch_;
                while (!stop_) {
                    pollfd p{PQsocket(c), POLLIN, 0};
                    if (poll(&p, 1, 200) < 0) break;
                    if (PQconsumeInput(c) == 0) break;
                    while (PGnotify* n = PQnotifies(c)) {
                        const int cup = n->extra ? std::atoi(n->extra) : -1;
                        if (cup >= 0 && cup < cups_max) ++changes_[cup];
                        else ++epoch_;
                        PQfreemem(n);
                    }
                }
                listening_ = false;
            }
            PQfinish(c);
            for (int i = 0; i < 10 && !stop_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    std::string uri_;
    std::mutex mu_;
    std::condition_variable free_;
    std::vector<PGconn*> idle_;
    std::thread listener_;
    std::atomic<bool> stop_{false}, listening_{false};
    static constexpr int cups_max = 4;
    std::atomic<std::uint64_t> epoch_{0}, unknown_{0};
    std::atomic<std::uint64_t> changes_[cups_max] = {}, own_writes_[cups_max] = {};
};

}  // namespace

std::unique_ptr<Store> store_open_postgres(const std::string& uri, int connections, std::string& err) {
    auto s = std::make_unique<PgStore>();
    if (!s->open(uri, connections < 1 ? 1 : connections, err)) return nullptr;
    return s;
}

}  // namespace board
