// dashvane-board: where the runs are kept. One schema, two stores: SQLite for one machine
// (the default), PostgreSQL for several instances on one database. Both hold the same
// constraints (a signature is stored once) and answer alike; the limit of reports per
// client address is counted in the store, so it holds across every instance on it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace board {

struct Run {
    std::string name, datum;
    long long score = 0;
    int goal = 0, veh = 0;
};

// A checked, correctly signed report with what the service adds to it.
struct NewRun {
    int cup = 0, goal = 0, veh = 0;
    long long score = 0;
    std::string name, version, build, sig, datum, addr;
};

class Store {
public:
    virtual ~Store() = default;
    enum class Added { ok, duplicate, limited, failed };
    // Stores one run unless its signature is stored already (duplicate) or its address
    // stored per_minute runs in the last minute (limited). Safe from any thread.
    virtual Added add(const NewRun& run, int per_minute) = 0;
    // The best runs of a cup, best first (equal scores: the earlier run first).
    virtual bool best(int cup, int n, std::vector<Run>& out) = 0;
    // A number that changes whenever a run of cup was stored, by this instance or
    // another one on the same database; a list read after asking it is at least that
    // new. Cheap: it never waits for a write.
    virtual std::uint64_t version(int cup) = 0;
    // The store's own consistency check and the number of runs; false when it fails.
    virtual bool check(std::string& result, long long& runs) = 0;
};

// Opens db: a "postgresql://" or "postgres://" connection URI, else a SQLite file
// (created 0600 when missing). connections: how many requests may use it at once.
// Null and why in err when it cannot be opened.
std::unique_ptr<Store> store_open(const std::string& db, int connections, std::string& err);

std::unique_ptr<Store> store_open_sqlite(const std::string& path, std::string& err);
std::unique_ptr<Store> store_open_postgres(const std::string& uri, int connections, std::string& err);

}  // namespace board
