// dashvane-board: the runs in SQLite. Every statement is prepared once with placeholders;
// no value a client sent is ever part of SQL text.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "store.h"

namespace board {

namespace {

bool exec(sqlite3* db, const char* sql, std::string& err) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
    err = msg ? msg : sqlite3_errmsg(db);
    sqlite3_free(msg);
    return false;
}

constexpr const char* schema =
    "CREATE TABLE IF NOT EXISTS runs ("
    " id INTEGER PRIMARY KEY,"
    " cup INTEGER NOT NULL, name TEXT NOT NULL, score INTEGER NOT NULL,"
    " goal INTEGER NOT NULL, veh INTEGER NOT NULL,"
    " version TEXT NOT NULL, build TEXT NOT NULL, sig TEXT NOT NULL UNIQUE,"
    " datum TEXT NOT NULL, created INTEGER NOT NULL, addr TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS runs_best ON runs (cup, score DESC, id);"
    "CREATE INDEX IF NOT EXISTS runs_addr ON runs (addr, created);";

class SqliteStore final : public Store {
public:
    ~SqliteStore() override {
        for (sqlite3_stmt* st : {begin_, commit_, rollback_, recent_, insert_, best_, data_version_})
            sqlite3_finalize(st);
        if (db_) sqlite3_close(db_);
        if (reader_) sqlite3_close(reader_);
    }

    bool open(const std::string& path, std::string& err) {
        // The runs hold client addresses: the file (and its -wal and -shm, which SQLite
        // creates with the same mode) is the owner's alone.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return err = "cannot create the file", false;
        struct stat fst{};
        if (fstat(fd, &fst) == 0 && (fst.st_mode & 077) != 0)
            std::fprintf(stderr, "dashvane-board: warning: %s can be read by other users (chmod 600 it)\n",
                         path.c_str());
        ::close(fd);
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            err = db_ ? sqlite3_errmsg(db_) : "out of memory";
            return false;
        }
        sqlite3_busy_timeout(db_, 5000);
        // WAL keeps every committed run through a crash of the process; FULL syncs each
        // commit, so a power cut loses none either.
        if (!exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", err)) return false;
        if (!exec(db_, schema, err)) return false;
        // Lists are read on a connection of their own: in WAL mode a read never waits
        // for a commit's sync.
        if (sqlite3_open_v2(path.c_str(), &reader_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            err = reader_ ? sqlite3_errmsg(reader_) : "out of memory";
            return false;
        }
        sqlite3_busy_timeout(reader_, 5000);
        const auto prep_on = [&](sqlite3* db, const char* sql, sqlite3_stmt** st) {
            if (sqlite3_prepare_v2(db, sql, -1, st, nullptr) == SQLITE_OK) return true;
            err = sqlite3_errmsg(db);
            return false;
        };
        const auto prep = [&](const char* sql, sqlite3_stmt** st) { return prep_on(db_, sql, st); };
        // BEGIN IMMEDIATE takes the write lock at once, so the count and the insert see
        // the same runs even with another process on the file.
        if (!prep("BEGIN IMMEDIATE", &begin_) || !prep("COMMIT", &commit_) || !prep("ROLLBACK", &rollback_) ||
            !prep("SELECT COUNT(*) FROM runs WHERE addr = ? AND created > CAST(strftime('%s','now') AS INTEGER) - 60",
                  &recent_) ||
            !prep("INSERT INTO runs (cup, name, score, goal, veh, version, build, sig, datum, created, addr)"
                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, CAST(strftime('%s','now') AS INTEGER), ?)",
                  &insert_) ||
            !prep_on(reader_,
                     "SELECT name, score, datum, goal, veh FROM runs WHERE cup = ? ORDER BY score DESC, id ASC LIMIT ?",
                     &best_) ||
            !prep_on(reader_, "PRAGMA data_version", &data_version_))
            return false;
        return true;
    }

    // Reports that arrive while others are being written wait, and whoever writes next
    // takes all of them into one transaction: one sync for the lot, each still answered
    // only once its transaction is committed.
    Added add(const NewRun& r, int per_minute) override {
        Pending me{&r, per_minute};
        {
            std::lock_guard queue(queue_mu_);
            queue_.push_back(&me);
        }
        std::lock_guard lock(mu_);
        // Written (and its result set) by the thread that held the writer before.
        if (me.done) return me.result;
        std::vector<Pending*> batch;
        {
            std::lock_guard queue(queue_mu_);
            batch.swap(queue_);
        }
        write(batch);
        return me.result;
    }

    bool best(int cup, int n, std::vector<Run>& out) override {
        std::lock_guard lock(read_mu_);
        out.clear();
        sqlite3_reset(best_);
        sqlite3_bind_int(best_, 1, cup);
        sqlite3_bind_int(best_, 2, n);
        int rc;
        while ((rc = sqlite3_step(best_)) == SQLITE_ROW) {
            Run r;
            r.name = text(best_, 0);
            r.score = sqlite3_column_int64(best_, 1);
            r.datum = text(best_, 2);
            r.goal = sqlite3_column_int(best_, 3);
            r.veh = sqlite3_column_int(best_, 4);
            out.push_back(std::move(r));
        }
        sqlite3_reset(best_);
        return rc == SQLITE_DONE;
    }

    // data_version moves when another connection to the file commits: the writer of
    // this instance or any other process on the file. One number for every cup.
    std::uint64_t version(int) override {
        std::lock_guard lock(read_mu_);
        sqlite3_reset(data_version_);
        const bool read = sqlite3_step(data_version_) == SQLITE_ROW;
        const auto v = std::uint64_t(read ? sqlite3_column_int64(data_version_, 0) : 0);
        sqlite3_reset(data_version_);
        // Unknown: a number never given before, so nothing cached is taken for new.
        if (!read) return (std::uint64_t(1) << 63) | ++unknown_;
        return v;
    }

    bool check(std::string& result, long long& runs) override {
        std::lock_guard lock(mu_);
        result.clear();
        runs = -1;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK) return false;
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (!result.empty()) result += "; ";
            result += text(st, 0);
        }
        sqlite3_finalize(st);
        if (sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM runs", -1, &st, nullptr) != SQLITE_OK) return false;
        if (sqlite3_step(st) == SQLITE_ROW) runs = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return result == "ok" && runs >= 0;
    }

private:
    static std::string text(sqlite3_stmt* st, int col) {
        const unsigned char* p = sqlite3_column_text(st, col);
        return p ? std::string(reinterpret_cast<const char*>(p), size_t(sqlite3_column_bytes(st, col))) : std::string();
    }
    static bool step_once(sqlite3_stmt* st) {
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        return rc == SQLITE_DONE;
    }
    static void bind(sqlite3_stmt* st, int i, const std::string& s) {
        sqlite3_bind_text(st, i, s.data(), int(s.size()), SQLITE_TRANSIENT);
    }

    struct Pending {
        const NewRun* run;
        int per_minute;
        Added result = Added::failed;
        bool done = false;
    };

    // Under mu_. The count of an address's recent runs sees the runs stored before it
    // in the same transaction, so the limit holds within a batch as well.
    void write(const std::vector<Pending*>& batch) {
        const bool begun = step_once(begin_);
        for (Pending* p : batch) p->result = begun ? add_in_transaction(*p->run, p->per_minute) : Added::failed;
        if (begun && !step_once(commit_)) {
            step_once(rollback_);
            for (Pending* p : batch)
                if (p->result == Added::ok) p->result = Added::failed;
        }
        for (Pending* p : batch) p->done = true;
    }

    Added add_in_transaction(const NewRun& r, int per_minute) {
        sqlite3_reset(recent_);
        bind(recent_, 1, r.addr);
        const bool counted = sqlite3_step(recent_) == SQLITE_ROW;
        const long long recent = counted ? sqlite3_column_int64(recent_, 0) : 0;
        sqlite3_reset(recent_);
        if (!counted) return Added::failed;
        if (recent >= per_minute) return Added::limited;
        sqlite3_reset(insert_);
        sqlite3_clear_bindings(insert_);
        sqlite3_bind_int(insert_, 1, r.cup);
        bind(insert_, 2, r.name);
        sqlite3_bind_int64(insert_, 3, r.score);
        sqlite3_bind_int(insert_, 4, r.goal);
        sqlite3_bind_int(insert_, 5, r.veh);
        bind(insert_, 6, r.version);
        bind(insert_, 7, r.build);
        bind(insert_, 8, r.sig);
        bind(insert_, 9, r.datum);
        bind(insert_, 10, r.addr);
        const int rc = sqlite3_step(insert_);
        const int ext = sqlite3_extended_errcode(db_);
        sqlite3_reset(insert_);
        if (rc == SQLITE_DONE) return Added::ok;
        return ext == SQLITE_CONSTRAINT_UNIQUE ? Added::duplicate : Added::failed;
    }

    std::mutex mu_, read_mu_, queue_mu_;  // the writer's, the reader's, the queue's
    std::vector<Pending*> queue_;         // reports waiting for the writer
    sqlite3* db_ = nullptr;
    sqlite3* reader_ = nullptr;
    sqlite3_stmt *begin_ = nullptr, *commit_ = nullptr, *rollback_ = nullptr, *recent_ = nullptr, *insert_ = nullptr,
                 *best_ = nullptr, *data_version_ = nullptr;
    std::uint64_t unknown_ = 0;
};

}  // namespace

std::unique_ptr<Store> store_open_sqlite(const std::string& path, std::string& err) {
    auto s = std::make_unique<SqliteStore>();
    if (!s->open(path, err)) return nullptr;
    return s;
}

std::unique_ptr<Store> store_open(const std::string& db, int connections, std::string& err) {
    if (db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0)
        return store_open_postgres(db, connections, err);
    return store_open_sqlite(db, err);
}

}  // namespace board
