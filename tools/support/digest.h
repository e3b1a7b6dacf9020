// State digest of a run: one 64-bit hash each of the player's car, the race screen's
// record, the traffic pool, the run state, the progress (save state and awards) and the
// LAN duel, so that a replay can say which part drifted.
#pragma once
#include <array>
#include <cstdint>
#include <string>

struct StateDigest {
    static constexpr int part_count = 6;
    static constexpr std::array<const char*, part_count> part_names{"player", "race",     "traffic",
                                                                    "run",    "progress", "net"};
    std::array<uint64_t, part_count> part{};
    bool operator==(const StateDigest&) const = default;
};

// The digest of the state now. Every field is hashed by value, doubles by their exact bits,
// so equal states give equal digests in any build of the same code.
StateDigest state_digest();

// "player=0123456789abcdef race=... traffic=... run=... progress=... net=...", the form a
// recording keeps.
std::string digest_format(const StateDigest& d);
// Reads that form back; false when a part is missing, unknown or not 16 hex digits.
bool digest_parse(const std::string& text, StateDigest& out);
