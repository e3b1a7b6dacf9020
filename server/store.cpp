// dashvane-board: the runs in SQLite. Every statement is prepared once with placeholders;
// no value a client sent is ever part of SQL text.
#include "store.h"

#include <sqlite3.h>

namespace board {

namespace {

bool exec(sqlite3* db, const char* sql, std::string& err) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
    err = msg ? msg : sqlite3_errmsg(db);
    sqlite3_free(msg);
    return false;
}

// Runs at every start and leaves existing tables alone, so a column changed here does not reach an
// existing database. The unique signature lets add recognise a repeated report. The index has the
// filter and order of best's query, so the top runs are read without sorting the cup.
constexpr const char* schema =
    "CREATE TABLE IF NOT EXISTS runs ("
    " id INTEGER PRIMARY KEY,"
    " cup INTEGER NOT NULL, name TEXT NOT NULL, score INTEGER NOT NULL,"
    " goal INTEGER NOT NULL, veh INTEGER NOT NULL,"
    " version TEXT NOT NULL, build TEXT NOT NULL, sig TEXT NOT NULL UNIQUE,"
    " datum TEXT NOT NULL, created INTEGER NOT NULL, addr TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS runs_best ON runs (cup, score DESC, id);";

}  // namespace

// Statements go first, since sqlite3_close refuses a connection that still has some. Finalizing a
// null statement does nothing.
Store::~Store() {
    sqlite3_finalize(insert_);
    sqlite3_finalize(best_);
    if (db_) sqlite3_close(db_);
}

bool Store::open(const std::string& path, std::string& err) {
    // NOMUTEX turns off SQLite's own locking of the connection, so add, best and check each hold
    // mu_ while they use it.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still gives a handle, which carries the message and is closed by
        // the destructor. It is null only when memory ran out.
        err = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return false;
    }
    // Waits up to two seconds for another process's lock, such as that of a second instance,
    // before a statement fails as busy.
    sqlite3_busy_timeout(db_, 2000);
    // WAL keeps every committed run through a crash of the process; FULL syncs each
    // commit, so a power cut loses none either.
    if (!exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", err)) return false;
    if (!exec(db_, schema, err)) return false;
    if (sqlite3_prepare_v2(db_,
                           "INSERT INTO runs (cup, name, score, goal, veh, version, build, sig, datum, created, addr)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, strftime('%s','now'), ?)",
                           -1, &insert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "SELECT name, score, datum, goal, veh FROM runs WHERE cup = ?"
                                " ORDER BY score DESC, id ASC LIMIT ?",
                           -1, &best_, nullptr) != SQLITE_OK) {
        err = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

Store::Added Store::add(int cup, const std::string& name, long long score, int goal, int veh,
                        const std::string& version, const std::string& build, const std::string& sig,
                        const std::string& datum, const std::string& addr) {
    std::lock_guard lock(mu_);
    sqlite3_reset(insert_);
    sqlite3_clear_bindings(insert_);
    sqlite3_bind_int(insert_, 1, cup);
    sqlite3_bind_text(insert_, 2, name.data(), int(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert_, 3, score);
    sqlite3_bind_int(insert_, 4, goal);
    sqlite3_bind_int(insert_, 5, veh);
    sqlite3_bind_text(insert_, 6, version.data(), int(version.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 7, build.data(), int(build.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 8, sig.data(), int(sig.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 9, datum.data(), int(datum.size()), SQLITE_TRANSIENT);
    // Position 10 and not 11: strftime fills created inside the statement, so that column has no
    // placeholder.
    sqlite3_bind_text(insert_, 10, addr.data(), int(addr.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(insert_);
    // Read at once, because a later call on the connection can replace it. The extended code is
    // needed, as the plain one does not tell a repeated signature from another broken constraint
    // such as NOT NULL.
    const int ext = sqlite3_extended_errcode(db_);
    sqlite3_reset(insert_);
    if (rc == SQLITE_DONE) return Added::ok;
    return ext == SQLITE_CONSTRAINT_UNIQUE ? Added::duplicate : Added::failed;
}

// Equal scores keep the order of arrival, the lower id first. A cup without runs gives true and an
// empty list; after false, out may hold rows read before the error.
bool Store::best(int cup, int n, std::vector<Run>& out) {
    std::lock_guard lock(mu_);
    out.clear();
    sqlite3_reset(best_);
    sqlite3_bind_int(best_, 1, cup);
    sqlite3_bind_int(best_, 2, n);
    int rc;
    while ((rc = sqlite3_step(best_)) == SQLITE_ROW) {
        Run r;
        const auto text = [&](int col) {
            const unsigned char* p = sqlite3_column_text(best_, col);
            return p ? std::string(reinterpret_cast<const char*>(p), size_t(sqlite3_column_bytes(best_, col)))
                     : std::string();
        };
        r.name = text(0);
        r.score = sqlite3_column_int64(best_, 1);
        r.datum = text(2);
        r.goal = sqlite3_column_int(best_, 3);
        r.veh = sqlite3_column_int(best_, 4);
        out.push_back(std::move(r));
    }
    sqlite3_reset(best_);
    return rc == SQLITE_DONE;
}

bool Store::check(std::string& result, long long& runs) {
    std::lock_guard lock(mu_);
    result.clear();
    // Stays -1 when the count cannot be read, which makes the final test fail.
    runs = -1;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK) return false;
    // An intact database gives the single row "ok", a damaged one rows that describe the problems,
    // joined here into one line. Only the exact text "ok" passes at the end.
    while (sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* p = sqlite3_column_text(st, 0);
        if (!result.empty()) result += "; ";
        result += p ? reinterpret_cast<const char*>(p) : "";
    }
    sqlite3_finalize(st);
    if (sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM runs", -1, &st, nullptr) != SQLITE_OK) return false;
    if (sqlite3_step(st) == SQLITE_ROW) runs = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return result == "ok" && runs >= 0;
}

}  // namespace board
