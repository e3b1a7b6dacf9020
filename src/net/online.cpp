// Online leaderboard client: signed reports, list requests and their answers.
#include "net/online.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/font.h"
#include "platform/digest.h"
#include "platform/http.h"
#include "present/devlog.h"
#include "progress/cheats.h"

// Reports finished runs to a web service and keeps a short score list per cup for display.
// online_init must come first, because it sizes the per-cup vectors and clears the address and
// key, and without those two nothing is sent. online_submit and online_fetch start a transfer and
// file its id in online_reqs; online_poll later feeds each HTTP event to online_result, which
// looks the id up and updates the cup's list or state. Everything read from an answer passes
// through entry_from and online_clean_text before it is stored.
std::map<int, OnlineReq> online_reqs;
std::vector<std::vector<ScoreEntry>> online_top;
std::vector<int> online_state;

namespace {

using json = nlohmann::json;

constexpr int online_list_rows = 3;

// Tests against online_state alone, yet it also guards indexing into online_top: both vectors must
// keep the same length, as online_init gives them.
bool cup_ok(int cup) { return cup >= 0 && size_t(cup) < online_state.size(); }

// A body for the log: outside input may be long, so only its start is written.
std::string log_body(const std::string& body) {
    if (body.size() <= online_log_body_max) return body;
    return body.substr(0, online_log_body_max) + " ... (" + std::to_string(body.size()) + " Bytes)";
}

// Length of the UTF-8 sequence at s[i], 0 when it is not a well-formed one.
size_t utf8_seq(std::string_view s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Bytes 0x80..0xC1 and 0xF5..0xFF cannot start a sequence and give 0, so a stray continuation
    // byte is reported as broken.
    size_t n = c < 0x80 ? 1 : c >= 0xC2 && c < 0xE0 ? 2 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xF0 && c < 0xF5 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    return n;
}

bool in_font(std::string_view ch) {
    if (ch.empty()) return false;
    for (size_t i = 0; i < font_map.size();) {
        // Steps by whole characters, so ch can match only at a character boundary, never across
        // two neighbours. The minimum of 1 keeps the loop moving over a broken byte.
        const size_t n = std::max<size_t>(1, utf8_seq(font_map, i));
        if (font_map.substr(i, n) == ch) return true;
        i += n;
    }
    return false;
}

// The value of an integer field within lo..hi, or fallback.
int whole_in(const json& o, const char* key, int lo, int hi, int fallback) {
    // A number written as 3.0 passes as 3, while 2.5, a string or a missing field gives the
    // fallback. The range is tested on the double, before the cast, because casting a value too
    // large for int is undefined.
    const auto it = o.find(key);
    if (it == o.end() || !it->is_number()) return fallback;
    const double v = it->get<double>();
    if (!std::isfinite(v) || v != std::floor(v) || v < lo || v > hi) return fallback;
    return int(v);
}

// Each early return hands back a default row rather than dropping it, so later entries keep their
// place in the list.
ScoreEntry entry_from(const json& e) {
    ScoreEntry out;
    if (!e.is_object()) return out;
    const auto name = e.find("name");
    const auto score = e.find("score");
    if (name == e.end() || !name->is_string() || score == e.end() || !score->is_number()) return out;
    const double s = score->get<double>();
    if (!std::isfinite(s)) return out;
    out.name = online_clean_text(name->get_ref<const std::string&>(), score_name_max);
    // Also true for an empty name. The score is not set yet here, so a nameless entry comes out as
    // an empty row.
    if (out.name.find_first_not_of(' ') == std::string::npos) {
        out.name.clear();
        return out;
    }
    // Rounded down, then limited: 1500.7 becomes 1500, -5 becomes 0 and 12345678 becomes 9999999.
    out.score = std::clamp(std::floor(s), 0.0, online_score_max);
    const auto datum = e.find("datum");
    if (datum != e.end() && datum->is_string())
        out.datum = online_clean_text(datum->get_ref<const std::string&>(), online_date_max);
    out.goal = whole_in(e, "goal", 0, 4, -1);
    out.veh = whole_in(e, "veh", 0, 5, -1);
    return out;
}

// The cup's list from a list answer's body; false when the answer is not a usable list.
bool list_from(const std::string& body, std::vector<ScoreEntry>& out) {
    if (body.size() > http_body_max) return false;
    // With exceptions switched off, malformed JSON comes back as a discarded value, which the next
    // line tests.
    const json doc = json::parse(body, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    const auto ok = doc.find("ok");
    if (ok == doc.end() || !ok->is_boolean() || !ok->get<bool>()) return false;
    const auto liste = doc.find("liste");
    if (liste == doc.end() || !liste->is_array()) return false;
    out.clear();
    for (const json& e : *liste) {
        if (int(out.size()) == online_list_rows) break;
        out.push_back(entry_from(e));
    }
    return true;
}

std::string num(long long v) { return std::to_string(v); }

// The first max_chars characters of a UTF-8 text (a broken byte counts as one).
std::string clip_chars(const std::string& s, int max_chars) {
    size_t i = 0;
    // Counts characters but advances in bytes, so a cut never splits a character: "Jörg" clipped
    // to 2 keeps the three bytes of "Jö".
    for (int n = 0; i < s.size() && n < max_chars; ++n) i += std::max<size_t>(1, utf8_seq(s, i));
    return s.substr(0, std::min(i, s.size()));
}

}  // namespace

void online_init(int cups) {
    const size_t n = size_t(std::max(0, cups));
    online_url.clear();
    online_key.clear();
    // Forgetting the ids means an answer to an earlier request finds no entry in online_result and
    // is ignored.
    online_reqs.clear();
    http_reset();
    online_top.assign(n, {});
    online_state.assign(n, int(OnlineState::never));
}

bool online_on() { return !online_url.empty() && !online_key.empty(); }

std::string online_sig(const std::string& payload) { return digest_sha1_hex(payload + "|" + online_key); }

std::string online_form_encode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        // Unsigned, so that bytes from 0x80 up give a valid index into hex: "ä" (C3 A4) becomes
        // "%C3%A4".
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '.') {
            out += ch;
        } else if (b == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out;
}

// Field order is part of the signature. Cup 2, name ADA, score 1500, goal 1 and vehicle 3 give
// "2|ADA|1500|1|3|0.2.0|47".
std::string online_payload(int cup, const std::string& name, long long score, int goal, int veh) {
    return num(cup) + "|" + name + "|" + num(score) + "|" + num(goal) + "|" + num(veh) + "|" + online_version +
           "|" + online_build;
}

// The signature covers the raw name, whereas the form carries the encoded one; both must come from
// the same already clipped name.
std::string online_report_body(int cup, const std::string& name, long long score, int goal, int veh) {
    return "cup=" + num(cup) + "&name=" + online_form_encode(name) + "&score=" + num(score) + "&goal=" + num(goal) +
           "&veh=" + num(veh) + "&version=" + online_version + "&build=" + online_build +
           "&sig=" + online_sig(online_payload(cup, name, score, goal, veh));
}

void online_submit(int cup, const std::string& name, double score, int goal, int veh) {
    if (!online_on()) {
        dev_log("online_submit: url/key fehlt, keine Meldung");
        return;
    }
    if (cheat_any()) {
        dev_log("online_submit: Cheat aktiv, keine Meldung");
        return;
    }
    // A score the wire cannot carry as a whole decimal number is not sent at all.
    if (!std::isfinite(score) || std::fabs(score) > 1e15) {
        dev_log("online_submit: Punktzahl ungueltig, keine Meldung");
        return;
    }
    // The limit above keeps this cast within long long. Floor rounds towards minus infinity, so
    // -0.5 is sent as -1.
    const long long whole = static_cast<long long>(std::floor(score));
    // Sent as the local table keeps it: a longer profile name would only be refused.
    const std::string body = online_report_body(cup, clip_chars(name, score_name_max), whole, goal, veh);
    const int id = http_post_form(online_url + "?action=submit", body);
    if (id <= 0) {
        dev_log("online_submit: Adresse abgelehnt oder Anfrage nicht gestartet, keine Meldung");
        return;
    }
    online_reqs[id] = {"submit", cup};
    dev_log("online_submit: Anfrage " + std::to_string(id) + " -> " + body);
}

void online_fetch(int cup) {
    if (!online_on() || !cup_ok(cup)) return;
    int& st = online_state[size_t(cup)];
    // One list request per cup at a time; a loaded or failed list may be asked for again.
    if (st == int(OnlineState::loading)) return;
    st = int(OnlineState::loading);
    const int id = http_get(online_url + "?action=top&cup=" + std::to_string(cup) + "&version=" + online_version);
    if (id <= 0) {
        // An address the client refuses fails at once, as a dead server would later.
        st = int(OnlineState::failed);
        dev_log("online_fetch: Adresse abgelehnt oder Anfrage nicht gestartet, Cup " + std::to_string(cup));
        return;
    }
    online_reqs[id] = {"top", cup};
    dev_log("online_fetch: Anfrage " + std::to_string(id) + " Cup " + std::to_string(cup));
}

void online_result(int id, int status, int code, const std::string& body) {
    const auto it = online_reqs.find(id);
    // A running transfer keeps its entry, so its final event can still be matched.
    if (it == online_reqs.end() || status > 0) return;
    // Copied because erasing the entry invalidates the iterator.
    const OnlineReq req = it->second;
    online_reqs.erase(it);
    dev_log("online_result: Anfrage " + std::to_string(id) + " (" + req.art + ") HTTP " + std::to_string(code) +
            " Status " + std::to_string(status) + " Antwort: " + log_body(body));
    if (!cup_ok(req.cup)) return;
    if (req.art != "top") {
        // A run the service took makes the cup's loaded list old: the next visit of the
        // online view asks again instead of showing it without the new run.
        int& st = online_state[size_t(req.cup)];
        // Only a loaded list is reset. One still loading keeps its state, so online_fetch does not
        // start a second request beside it.
        if (status == 0 && code == 200 && st == int(OnlineState::loaded)) st = int(OnlineState::never);
        return;
    }
    std::vector<ScoreEntry> list;
    const bool good = status == 0 && code == 200 && list_from(body, list);
    // After a failure the previous list stays in online_top; only the state tells that it was not
    // renewed.
    if (good) online_top[size_t(req.cup)] = std::move(list);
    online_state[size_t(req.cup)] = int(good ? OnlineState::loaded : OnlineState::failed);
}

void online_poll() {
    for (const HttpEvent& ev : http_poll()) online_result(ev.id, ev.status, ev.code, ev.body);
}

std::string online_clean_text(std::string_view utf8, int max_chars) {
    std::string out;
    int chars = 0;
    for (size_t i = 0; i < utf8.size() && chars < max_chars; ++chars) {
        // A length of 0 marks a broken byte, which is consumed alone and becomes one "?", counting
        // towards max_chars.
        size_t n = utf8_seq(utf8, i);
        std::string ch(utf8.substr(i, std::max<size_t>(n, 1)));
        i += std::max<size_t>(n, 1);
        if (ch.size() == 1 && ch[0] >= 'a' && ch[0] <= 'z') ch[0] = char(ch[0] - 'a' + 'A');
        else if (ch == "\u00E4") ch = "\u00C4";
        else if (ch == "\u00F6") ch = "\u00D6";
        else if (ch == "\u00FC") ch = "\u00DC";
        // Looked up after raising, so a lower-case a to z or umlaut needs only its capital in the
        // font.
        out += n != 0 && in_font(ch) ? ch : "?";
    }
    return out;
}
