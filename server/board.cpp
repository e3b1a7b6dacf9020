// dashvane-board: what a report must be to be stored, and the answers to both requests.
#include "board.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cctype>
#include <ctime>
#include <iterator>
#include <nlohmann/json.hpp>

namespace board {

namespace {

using json = nlohmann::json;

// Gives 0 to 15, or -1 for any other character, so callers must test the sign before combining two
// digits.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Hashes the bytes of the text into 40 lower-case hex digits. A failed digest gives an empty
// string, which signature_ok turns down by its length test.
std::string sha1_hex(const std::string& text) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(text.data(), text.size(), md, &len, EVP_sha1(), nullptr) != 1) return "";
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        out += hex[md[i] >> 4];
        out += hex[md[i] & 15];
    }
    return out;
}

// Today's date as the lists show it, DD.MM.YY, in UTC.
std::string today() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    // gmtime_r fills the local tm, where plain gmtime would return a buffer shared between
    // threads.
    gmtime_r(&t, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%d.%m.%y", &tm);
    return buf;
}

// The json is taken by value, so the added key lands in this function's own copy. With the replace
// handler, invalid UTF-8 in a stored text becomes a replacement character; the default handler
// would throw.
Reply ok_reply(json j) {
    j["ok"] = true;
    return {200, j.dump(-1, ' ', false, json::error_handler_t::replace)};
}

}  // namespace

// Undoes form encoding: "%41+b" becomes "A b". On false, out holds only the part decoded before
// the bad escape.
bool form_decode(std::string_view in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both hex digits must lie inside the input: "%41" has i + 2 = 2 below size 3 and
            // passes, "%4" does not.
            if (i + 2 >= in.size()) return false;
            const int hi = hex_digit(in[i + 1]), lo = hex_digit(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out += char(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

// Counts code points, not bytes, and gives -1 for text that is not well-formed UTF-8 or holds a
// control character. The bytes C3 A9 count as one; an empty text gives 0.
int name_chars(std::string_view s) {
    int n = 0;
    for (size_t i = 0; i < s.size(); ++n) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte sets the length. Stray continuation bytes, C0 and C1 (which could only
        // start overlong forms) and F5 upwards get 0 and are refused.
        const size_t len = c < 0x80 ? 1 : c >= 0xC2 && c < 0xE0 ? 2 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xF0 && c < 0xF5 ? 4 : 0;
        if (len == 0 || i + len > s.size()) return -1;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return -1;
        const auto c1 = static_cast<unsigned char>(len > 1 ? s[i + 1] : 0);
        if (len == 1 && (c < 0x20 || c == 0x7F)) return -1;
        // C1 controls (U+0080..U+009F).
        if (len == 2 && c == 0xC2 && c1 < 0xA0) return -1;
        // The second byte's range decides the rest: E0 and F0 below it are overlong
        // forms, ED above it a surrogate half, F4 above it past U+10FFFF.
        if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) || (c == 0xF0 && c1 < 0x90) ||
            (c == 0xF4 && c1 >= 0x90))
            return -1;
        i += len;
    }
    return n;
}

// Compares the media type without its parameters, surrounding blanks or letter case, so
// "Application/X-WWW-Form-Urlencoded; charset=utf-8" passes.
bool is_form_type(std::string_view t) {
    t = t.substr(0, t.find(';'));
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    constexpr std::string_view form_type = "application/x-www-form-urlencoded";
    if (t.size() != form_type.size()) return false;
    for (size_t i = 0; i < t.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(t[i])) != form_type[i]) return false;
    return true;
}

// The first pair whose decoded name matches wins. A missing key, a key without "=" and a value
// that does not decode all give an empty string, so callers cannot tell them apart.
std::string query_value(std::string_view target, std::string_view key) {
    const size_t q = target.find('?');
    if (q == std::string_view::npos) return "";
    std::string_view rest = target.substr(q + 1);
    rest = rest.substr(0, rest.find('#'));
    while (!rest.empty()) {
        const size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        const size_t eq = pair.find('=');
        std::string name, value;
        if (form_decode(pair.substr(0, eq), name) && name == key) {
            if (eq == std::string_view::npos || !form_decode(pair.substr(eq + 1), value)) return "";
            return value;
        }
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return "";
}

// Accepts just one spelling for each number: no plus sign, blanks, leading zeros or "-0". The text
// sent therefore equals what std::to_string makes of the value when the signature is rebuilt. out
// is left alone on failure.
bool decimal_in(std::string_view t, long long lo, long long hi, long long& out) {
    size_t i = 0;
    const bool neg = !t.empty() && t[0] == '-';
    if (neg) i = 1;
    // Eighteen digits always fit a long long, so the multiplication below cannot overflow. A lone
    // "-" also stops here.
    if (i >= t.size() || t.size() - i > 18) return false;
    if (t[i] == '0' && (t.size() - i > 1 || neg)) return false;
    long long v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        v = v * 10 + (t[i] - '0');
    }
    v = neg ? -v : v;
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

// Fields may come in any order, but each exactly once. On false, err says why and r may be partly
// filled, so it must not be used.
bool parse_report(std::string_view body, Report& r, std::string& err) {
    // The positions in this table are the indexes into values below; reordering it means changing
    // those too.
    static constexpr const char* fields[] = {"cup", "name", "score", "goal", "veh", "version", "build", "sig"};
    constexpr size_t nfields = std::size(fields);
    std::string values[nfields];
    bool seen[nfields] = {};
    size_t pos = 0;
    // The test is <= so that an empty body, or one ending in "&", still yields an empty pair and
    // is refused as malformed. After the last pair pos is size + 1, which ends the loop.
    while (pos <= body.size()) {
        size_t amp = body.find('&', pos);
        if (amp == std::string_view::npos) amp = body.size();
        const std::string_view pair = body.substr(pos, amp - pos);
        const size_t eq = pair.find('=');
        if (eq == std::string_view::npos) return err = "malformed form", false;
        const std::string_view key = pair.substr(0, eq);
        size_t k = 0;
        while (k < nfields && key != fields[k]) ++k;
        if (k == nfields) return err = "unknown field", false;
        if (seen[k]) return err = "field given twice", false;
        seen[k] = true;
        if (!form_decode(pair.substr(eq + 1), values[k])) return err = "malformed form", false;
        pos = amp + 1;
    }
    for (size_t k = 0; k < nfields; ++k)
        if (!seen[k]) return err = std::string("missing field ") + fields[k], false;
    long long v = 0;
    if (!decimal_in(values[0], 0, cups - 1, v)) return err = "cup out of range", false;
    r.cup = int(v);
    const int chars = name_chars(values[1]);
    if (chars < 1 || chars > name_max_chars) return err = "bad name", false;
    r.name = values[1];
    if (!decimal_in(values[2], 0, score_max, r.score)) return err = "score out of range", false;
    if (!decimal_in(values[3], 0, goals - 1, v)) return err = "goal out of range", false;
    r.goal = int(v);
    if (!decimal_in(values[4], 0, vehicles - 1, v)) return err = "vehicle out of range", false;
    r.veh = int(v);
    bool known = false;
    for (const char* ver : versions) known = known || values[5] == ver;
    if (!known) return err = "unknown version", false;
    r.version = values[5];
    if (!decimal_in(values[6], 0, 999999, v)) return err = "bad build", false;
    // Kept as text once its range is checked, because the signature takes it as text.
    r.build = values[6];
    if (values[7].size() != 40) return err = "bad signature", false;
    for (char& c : values[7]) {
        if (hex_digit(c) < 0) return err = "bad signature", false;
        // sha1_hex writes lower case and signature_ok compares bytes, so upper-case digits are
        // folded here.
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    r.sig = values[7];
    return true;
}

// Field order, separators and the key at the end are part of the agreement with the sender:
// changing any of them makes existing signatures fail.
std::string signature(const Report& r, const std::string& key) {
    const std::string payload = std::to_string(r.cup) + "|" + r.name + "|" + std::to_string(r.score) + "|" +
                                std::to_string(r.goal) + "|" + std::to_string(r.veh) + "|" + r.version + "|" +
                                r.build;
    return sha1_hex(payload + "|" + key);
}

bool signature_ok(const Report& r, const std::string& key) {
    const std::string want = signature(r, key);
    // The length tests come first because the comparison reads 40 bytes from both sides.
    // CRYPTO_memcmp takes the same time wherever the first difference lies.
    return want.size() == 40 && r.sig.size() == 40 && CRYPTO_memcmp(want.data(), r.sig.data(), 40) == 0;
}

// Counts one refused request for the address and returns true, or returns false without counting
// once the sliding minute is full.
bool FailureLimit::note(const std::string& addr, std::chrono::steady_clock::time_point now) {
    using namespace std::chrono;
    const long long ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
    const long long minute = ms / 60000;
    std::lock_guard lock(mu_);
    // Addresses quiet for two minutes are forgotten.
    if (minute > swept_ + 1) {
        for (auto it = seen_.begin(); it != seen_.end();)
            it = it->second.minute + 1 < minute ? seen_.erase(it) : std::next(it);
        swept_ = minute;
    }
    auto it = seen_.find(addr);
    // When the table is full, new addresses share a single entry, which bounds the map's size.
    if (it == seen_.end()) it = seen_.try_emplace(seen_.size() < addresses_max ? addr : std::string()).first;
    Count& c = it->second;
    if (c.minute != minute) {
        // Only the directly preceding minute carries over; after a longer gap both counts start
        // from zero.
        c.before = c.minute + 1 == minute ? c.now : 0;
        c.now = 0;
        c.minute = minute;
    }
    // The last minute's count weighs as much as it still overlaps the sliding minute.
    const double weight = 1.0 - double(ms % 60000) / 60000.0;
    // With a limit of 10, 8 refusals last minute and 6 in this one: 15 seconds in, 6 + 8 * 0.75 =
    // 12 is over; 45 seconds in, 6 + 8 * 0.25 = 8 is allowed.
    if (double(c.now) + double(c.before) * weight >= double(per_minute_)) return false;
    ++c.now;
    return true;
}

// The reason must be valid UTF-8, as dump throws on anything else here.
Reply error(int status, const std::string& why) {
    return {status, json{{"ok", false}, {"error", why}}.dump()};
}

Reply Service::submit(const std::string& addr, std::string_view content_type, std::string_view body) {
    // Only refusals made through this lambda count against the address, so an address over the
    // limit can still hand in a correct report.
    const auto refuse = [&](int status, const char* why) {
        if (!failures.note(addr, std::chrono::steady_clock::now())) return error(429, "too many refused requests");
        return error(status, why);
    };
    if (!is_form_type(content_type)) return refuse(415, "form body expected");
    if (body.size() > body_max) return refuse(413, "body too large");
    Report r;
    std::string why;
    if (!parse_report(body, r, why)) return refuse(400, why.c_str());
    if (!signature_ok(r, key)) return refuse(403, "bad signature");
    NewRun run{r.cup, r.goal, r.veh, r.score, r.name, r.version, r.build, r.sig, today(), addr};
    switch (store.add(run, reports_per_minute)) {
    case Store::Added::ok: return ok_reply(json::object());
    case Store::Added::duplicate: return refuse(409, "report already stored");
    case Store::Added::limited: return error(429, "too many reports");
    case Store::Added::failed: break;
    }
    return error(500, "could not store the report");
}

Reply ListCache::top(Store& store, int cup) {
    // The version is read before the list: a run stored in between makes the next
    // request build the list again, never the reverse. Versions only grow; one with
    // the top bit set is unknown and matches nothing.
    const std::uint64_t v = store.version(cup);
    const bool known = (v >> 63) == 0;
    std::unique_lock lock(mu_);
    // This reference is used again after the lock was released, so entries of cups_ must stay in
    // place.
    Entry& e = cups_[cup];
    if (known) {
        // Under a stream of reports many requests want the same new list at once: one
        // reads it, the others wait for its answer when it is new enough for them.
        for (;;) {
            if (e.valid && e.version >= v) return {200, e.body};
            // A build of an older version is no use to this caller: if 7 is being read and v is 8,
            // it stops waiting and takes over as builder.
            if (!e.building || e.building_version < v) break;
            built_.wait(lock);
        }
        e.building = true;
        e.building_version = v;
    }
    // The store is read without the lock, so requests for other cups or for a cached list are not
    // held up.
    lock.unlock();
    std::vector<Run> runs;
    const bool read = store.best(cup, 3, runs);
    Reply reply = error(500, "could not read the list");
    if (read) {
        json liste = json::array();
        for (const Run& run : runs)
            liste.push_back({{"name", run.name}, {"score", run.score}, {"datum", run.datum}, {"goal", run.goal},
                             {"veh", run.veh}});
        reply = ok_reply(json{{"liste", liste}});
    }
    // With an unknown version nothing was marked as building, and the answer cannot be cached.
    if (!known) return reply;
    lock.lock();
    // A slow reader of version 7 must not overwrite a list already cached for 8. A failed read
    // keeps the old entry.
    if (read && (!e.valid || e.version < v)) {
        e.valid = true;
        e.version = v;
        e.body = reply.body;
    }
    // If a newer build took over meanwhile, the flag belongs to it and stays set.
    if (e.building_version == v) e.building = false;
    // Waiters are woken after a failed read too; one of them then finds no build running and reads
    // the list itself.
    built_.notify_all();
    return reply;
}

Reply Service::top(std::string_view cup_text) {
    long long cup = 0;
    // The range check also keeps the index into the cache's cups_ valid.
    if (!decimal_in(cup_text, 0, cups - 1, cup)) return error(400, "cup out of range");
    return lists.top(store, int(cup));
}

// The action comes from the query string for a POST as well; the body holds only the report.
Reply Service::handle(bool post, std::string_view target, const std::string& addr, std::string_view content_type,
                      std::string_view body) {
    const std::string action = query_value(target, "action");
    if (post) {
        if (action == "submit") return submit(addr, content_type, body);
        return error(400, "unknown action");
    }
    if (action == "top") return top(query_value(target, "cup"));
    if (action == "submit") return error(405, "a report is a POST");
    return error(400, "unknown action");
}

}  // namespace board
