// The HTTP client on the browser's fetch: the page's own event loop runs the transfers, the
// game collects what finished once a frame. The browser follows redirects; one that
// changed the scheme is refused afterwards, and the answer's size and the time a transfer
// takes are held to the same bounds as on the desktop.
#include <emscripten.h>

#include <set>
#include <string>
#include <vector>

#include "platform/http.h"

namespace {
std::vector<HttpEvent> done;
std::set<int> open_ids;
int next_id = 1;
}  // namespace

extern "C" {
// A transfer ended: code > 0 with its body, or failed (code 0).
EMSCRIPTEN_KEEPALIVE void web_http_done(int id, int code, const char* body, int len) {
    if (!open_ids.erase(id)) return;  // cancelled by http_reset
    HttpEvent e;
    e.id = id;
    e.status = code > 0 ? 0 : -1;
    e.code = code;
    if (code > 0 && body && len > 0) e.body.assign(body, size_t(len));
    done.push_back(std::move(e));
}
}

// The browser's own parser decides what the address is; the game takes only http and
// https with a host.
EM_JS(int, web_url_ok, (const char* text), {
    try {
        var u = new URL(UTF8ToString(text));
        return (u.protocol == "http:" || u.protocol == "https:") && u.hostname.length > 0 ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, web_fetch, (int id, const char* url_text, const char* body_text, int body_max, int timeout_ms), {
    var url = UTF8ToString(url_text);
    var scheme = new URL(url).protocol;
    var abort = new AbortController();
    var web = Module.webHttp || (Module.webHttp = { open: {} });
    web.open[id] = abort;
    var timer = setTimeout(function() { abort.abort(); }, timeout_ms);
    var init = { signal: abort.signal, redirect: "follow", credentials: "omit", cache: "no-store" };
    if (body_text) {
        init.method = "POST";
        init.headers = { "Content-Type": "application/x-www-form-urlencoded" };
        init.body = UTF8ToString(body_text);
    }
    function finish(code, bytes) {
        clearTimeout(timer);
        if (!web.open[id]) return;
        delete web.open[id];
        var p = 0, n = bytes ? bytes.length : 0;
        if (n) { p = _malloc(n); HEAPU8.set(bytes, p); }
        _web_http_done(id, code, p, n);
        if (p) _free(p);
    }
    fetch(url, init).then(function(r) {
        if (r.url && new URL(r.url).protocol != scheme) { finish(0, null); return; }
        var len = Number(r.headers.get("Content-Length") || 0);
        if (len > body_max) { finish(0, null); return; }
        return r.arrayBuffer().then(function(buf) {
            if (buf.byteLength > body_max) { finish(0, null); return; }
            finish(r.status, new Uint8Array(buf));
        });
    }).catch(function() { finish(0, null); });
});

EM_JS(void, web_fetch_cancel_all, (), {
    var web = Module.webHttp;
    if (!web) return;
    var open = web.open;
    web.open = {};
    for (var id in open) open[id].abort();
});

bool http_url_allowed(const std::string& url) {
    for (const char ch : url) {
        const auto b = static_cast<unsigned char>(ch);
        if (b <= 0x20 || b >= 0x7F) return false;
    }
    std::string head = url.substr(0, 8);
    for (char& ch : head) ch = (ch >= 'A' && ch <= 'Z') ? char(ch - 'A' + 'a') : ch;
    if (head.rfind("http://", 0) != 0 && head.rfind("https://", 0) != 0) return false;
    return web_url_ok(url.c_str()) != 0;
}

namespace {
int start(const std::string& url, const std::string* body) {
    if (!http_url_allowed(url)) return -1;
    const int id = next_id++;
    if (next_id <= 0) next_id = 1;
    open_ids.insert(id);
    web_fetch(id, url.c_str(), body ? body->c_str() : nullptr, int(http_body_max), int(http_total_timeout_ms));
    return id;
}
}  // namespace

int http_get(const std::string& url) { return start(url, nullptr); }
int http_post_form(const std::string& url, const std::string& body) { return start(url, &body); }

std::vector<HttpEvent> http_poll() {
    std::vector<HttpEvent> out;
    out.swap(done);
    return out;
}

int http_open_count() { return int(open_ids.size()); }

void http_reset() {
    web_fetch_cancel_all();
    open_ids.clear();
    done.clear();
}
