// dashvane-board: the runs in SQLite (WAL, prepared statements only).
#pragma once
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace board {

struct Run {
    std::string name, datum;
    long long score = 0;
    int goal = 0, veh = 0;
};

class Store {
public:
    Store() = default;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    ~Store();
    // Opens or creates the database; false and why in err.
    bool open(const std::string& path, std::string& err);
    enum class Added { ok, duplicate, failed };
    // Stores one run; a run whose signature is stored already is a duplicate.
    Added add(int cup, const std::string& name, long long score, int goal, int veh, const std::string& version,
              const std::string& build, const std::string& sig, const std::string& datum, const std::string& addr);
    // The best runs of a cup, best first (equal scores: the earlier run first).
    bool best(int cup, int n, std::vector<Run>& out);
    // PRAGMA integrity_check and the number of runs; false when the check fails.
    bool check(std::string& result, long long& runs);

private:
    std::mutex mu_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* best_ = nullptr;
};

}  // namespace board
