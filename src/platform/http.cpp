// HTTP client on libcurl's multi interface. The transfers run on one worker thread of
// their own: name lookups, connects and above all the TLS set-up (loading the system's
// certificates takes about 100 ms) never cost the game a frame. The game thread only
// hands requests over and collects finished ones once a frame.
#include "platform/http.h"

#include <curl/curl.h>

#include <cctype>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace {

struct Request {
    int id = 0;
    std::string url;
    bool post = false;
    std::string body;
};

struct Transfer {
    int id = 0;
    CURL* easy = nullptr;
    std::string body;
    std::string post;  // kept alive for the whole transfer
    bool too_long = false;
};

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

bool is_https(const std::string& url) { return url.size() > 8 && (url[4] == 's' || url[4] == 'S'); }

// A curl handle for the request, or nullptr when one of its settings is refused.
CURL* make_easy(Transfer& t, const Request& r) {
    CURL* e = curl_easy_init();
    if (!e) return nullptr;
    // The scheme a redirect may lead to is the one asked for: an https request never
    // drops to plain http.
    const char* scheme = is_https(r.url) ? "https" : "http";
    bool ok = curl_easy_setopt(e, CURLOPT_URL, r.url.c_str()) == CURLE_OK;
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
    ok = ok && curl_easy_setopt(e, CURLOPT_WRITEDATA, &t) == CURLE_OK;
    if (r.post) {
        t.post = r.body;
        ok = ok && curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t.post.size())) == CURLE_OK;
        // curl sends application/x-www-form-urlencoded for these fields.
        ok = ok && curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.post.data()) == CURLE_OK;
    }
    if (!ok) {
        curl_easy_cleanup(e);
        return nullptr;
    }
    return e;
}

// The worker: owns the multi handle and every transfer; talks to the game thread only
// through the two queues under mu.
class Worker {
public:
    Worker() {
        multi_ = curl_multi_init();
        if (!multi_) return;
        // The game talks to one service; a burst of requests queues instead of opening
        // a connection each.
        curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, 4L);
        thread_ = std::thread([this] { run(); });
    }
    ~Worker() {
        if (!multi_) return;
        {
            std::lock_guard lock(mu_);
            stop_ = true;
        }
        curl_multi_wakeup(multi_);
        thread_.join();
        curl_multi_cleanup(multi_);
    }
    bool ok() const { return multi_ != nullptr; }
    void add(Request r) {
        {
            std::lock_guard lock(mu_);
            todo_.push_back(std::move(r));
        }
        curl_multi_wakeup(multi_);
    }
    std::vector<HttpEvent> take() {
        std::lock_guard lock(mu_);
        std::vector<HttpEvent> out;
        out.swap(done_);
        return out;
    }

private:
    void finish(int id, int status, int code, std::string body) {
        std::lock_guard lock(mu_);
        done_.push_back({id, status, code, std::move(body)});
    }

    void run() {
        std::map<CURL*, std::unique_ptr<Transfer>> open;
        for (;;) {
            std::vector<Request> todo;
            {
                std::lock_guard lock(mu_);
                if (stop_) break;
                todo.swap(todo_);
            }
            for (Request& r : todo) {
                auto t = std::make_unique<Transfer>();
                t->id = r.id;
                t->easy = make_easy(*t, r);
                if (!t->easy || curl_multi_add_handle(multi_, t->easy) != CURLM_OK) {
                    if (t->easy) curl_easy_cleanup(t->easy);
                    finish(r.id, -1, 0, "");
                    continue;
                }
                open[t->easy] = std::move(t);
            }
            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
                if (m->msg != CURLMSG_DONE) continue;
                const auto it = open.find(m->easy_handle);
                if (it == open.end()) continue;
                Transfer& t = *it->second;
                long code = 0;
                curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
                const bool good = m->data.result == CURLE_OK && !t.too_long;
                finish(t.id, good ? 0 : -1, int(code), good ? std::move(t.body) : std::string());
                curl_multi_remove_handle(multi_, t.easy);
                curl_easy_cleanup(t.easy);
                open.erase(it);
            }
            // Sleeps until a socket is ready, a timeout of curl's is due or the game
            // thread wakes it with a new request or the stop.
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        for (auto& [easy, t] : open) {
            curl_multi_remove_handle(multi_, easy);
            curl_easy_cleanup(easy);
        }
    }

    CURLM* multi_ = nullptr;
    std::thread thread_;
    std::mutex mu_;
    bool stop_ = false;
    std::vector<Request> todo_;
    std::vector<HttpEvent> done_;
};

// Game-thread side: the worker (started with the first request) and the ids handed out.
struct Client {
    std::unique_ptr<Worker> worker;
    std::set<int> open;
    int next_id = 1;

    Worker* ready() {
        if (worker) return worker.get();
        static const bool global_ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!global_ok) return nullptr;
        auto w = std::make_unique<Worker>();
        if (!w->ok()) return nullptr;
        worker = std::move(w);
        return worker.get();
    }
};

Client& client() {
    static Client c;
    return c;
}

int start(const std::string& url, const std::string* post) {
    if (!http_url_allowed(url)) return -1;
    Client& c = client();
    Worker* w = c.ready();
    if (!w) return -1;
    const int id = c.next_id++;
    if (c.next_id <= 0) c.next_id = 1;
    c.open.insert(id);
    w->add({id, url, post != nullptr, post ? *post : std::string()});
    return id;
}

}  // namespace

bool http_url_allowed(const std::string& url) {
    for (const char ch : url) {
        const auto b = static_cast<unsigned char>(ch);
        if (b <= 0x20 || b >= 0x7F) return false;
    }
    // The address must start with its scheme as written: curl would guess one for
    // "host/path", the game does not.
    std::string head = url.substr(0, 8);
    for (char& ch : head) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (head.rfind("http://", 0) != 0 && head.rfind("https://", 0) != 0) return false;
    CURLU* u = curl_url();
    if (!u) return false;
    char* host = nullptr;
    bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
              curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host && host[0] != '\0';
    curl_free(host);
    curl_url_cleanup(u);
    return ok;
}

int http_get(const std::string& url) { return start(url, nullptr); }

int http_post_form(const std::string& url, const std::string& body) { return start(url, &body); }

std::vector<HttpEvent> http_poll() {
    Client& c = client();
    std::vector<HttpEvent> events;
    if (!c.worker) return events;
    for (HttpEvent& e : c.worker->take()) {
        // Only transfers still counted as open are reported (none from before a reset).
        if (c.open.erase(e.id) == 0) continue;
        events.push_back(std::move(e));
    }
    return events;
}

int http_open_count() { return int(client().open.size()); }

void http_reset() {
    Client& c = client();
    // The worker goes, and with it every transfer and every connection kept for reuse.
    c.worker.reset();
    c.open.clear();
}
