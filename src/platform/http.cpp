// HTTP client on libcurl's multi interface: one multi handle, polled once a frame, so no
// call here ever waits for the network.
#include "platform/http.h"

#include <curl/curl.h>

#include <cctype>
#include <map>
#include <memory>

namespace {

struct Transfer {
    int id = 0;
    CURL* easy = nullptr;
    std::string body;
    std::string post;  // kept alive for the whole transfer
    bool too_long = false;
};

struct Client {
    CURLM* multi = nullptr;
    std::map<int, std::unique_ptr<Transfer>> open;
    int next_id = 1;

    bool ready() {
        if (multi) return true;
        static const bool global_ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!global_ok) return false;
        multi = curl_multi_init();
        if (!multi) return false;
        // The game talks to one service; a burst of requests queues instead of opening
        // a connection each.
        curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, 4L);
        return true;
    }
    void drop(Transfer& t) {
        curl_multi_remove_handle(multi, t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    void cancel_all() {
        for (auto& [id, t] : open) drop(*t);
        open.clear();
    }
    ~Client() {
        if (!multi) return;
        cancel_all();
        curl_multi_cleanup(multi);
    }
};

Client& client() {
    static Client c;
    return c;
}

size_t on_data(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (n > http_body_max - t->body.size()) {
        t->too_long = true;
        return 0;  // curl ends the transfer with a write error
    }
    t->body.append(data, n);
    return n;
}

bool is_https(const std::string& url) {
    return url.size() > 8 && (url[4] == 's' || url[4] == 'S');
}

int start(const std::string& url, const std::string* post) {
    if (!http_url_allowed(url)) return -1;
    Client& c = client();
    if (!c.ready()) return -1;
    auto t = std::make_unique<Transfer>();
    t->easy = curl_easy_init();
    if (!t->easy) return -1;
    CURL* e = t->easy;
    // The scheme a redirect may lead to is the one asked for: an https request never
    // drops to plain http.
    const char* scheme = is_https(url) ? "https" : "http";
    bool ok = curl_easy_setopt(e, CURLOPT_URL, url.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, scheme) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_MAXREDIRS, http_max_redirects) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, http_connect_timeout_ms) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, http_total_timeout_ms) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(http_body_max)) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_USERAGENT, "dashvane") == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_data) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get()) == CURLE_OK;
    if (post) {
        t->post = *post;
        ok = ok && curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t->post.size())) == CURLE_OK;
        // curl sends application/x-www-form-urlencoded for these fields.
        ok = ok && curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->post.data()) == CURLE_OK;
    }
    if (!ok || curl_multi_add_handle(c.multi, e) != CURLM_OK) {
        curl_easy_cleanup(e);
        return -1;
    }
    t->id = c.next_id++;
    if (c.next_id <= 0) c.next_id = 1;
    const int id = t->id;
    c.open[id] = std::move(t);
    return id;
}

}  // namespace

bool http_url_allowed(const std::string& url) {
    for (const char ch : url) {
        const auto b = static_cast<unsigned char>(ch);
        if (b <= 0x20 || b >= 0x7F) return false;
    }
    CURLU* u = curl_url();
    if (!u) return false;
    bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    char* scheme = nullptr;
    char* host = nullptr;
    ok = ok && curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK;
    ok = ok && curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK;
    if (ok) {
        const std::string s = scheme;
        ok = (s == "http" || s == "https") && host[0] != '\0';
    }
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(u);
    // The address must also start with its scheme as written: curl would guess one for
    // "host/path", the game does not.
    std::string head = url.substr(0, 8);
    for (char& ch : head) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return ok && (head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0);
}

int http_get(const std::string& url) { return start(url, nullptr); }

int http_post_form(const std::string& url, const std::string& body) { return start(url, &body); }

std::vector<HttpEvent> http_poll() {
    std::vector<HttpEvent> events;
    Client& c = client();
    if (!c.multi || c.open.empty()) return events;
    int running = 0;
    curl_multi_perform(c.multi, &running);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(c.multi, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        auto it = c.open.begin();
        while (it != c.open.end() && it->second->easy != m->easy_handle) ++it;
        if (it == c.open.end()) continue;
        Transfer& t = *it->second;
        HttpEvent ev;
        ev.id = t.id;
        long code = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
        ev.code = int(code);
        if (m->data.result == CURLE_OK && !t.too_long) {
            ev.status = 0;
            ev.body = std::move(t.body);
        } else {
            ev.status = -1;
        }
        c.drop(t);
        c.open.erase(it);
        events.push_back(std::move(ev));
    }
    return events;
}

int http_open_count() { return int(client().open.size()); }

void http_reset() {
    Client& c = client();
    if (!c.multi) return;
    // The multi handle goes too, and with it every connection kept open for reuse.
    c.cancel_all();
    curl_multi_cleanup(c.multi);
    c.multi = nullptr;
}
