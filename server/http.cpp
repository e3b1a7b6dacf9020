// dashvane-board: the HTTP edge on Boost.Beast. One session per connection, driven by
// completions on a small pool of threads; a request is read under one deadline from its
// first byte to its last and refused as soon as it breaks a limit.
#include "http.h"
#include "cors.h"

#include <arpa/inet.h>
#include <sys/resource.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <csignal>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace board {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

bool is_ip(const std::string& s) {
    unsigned char buf[sizeof(in6_addr)];
    return inet_pton(AF_INET, s.c_str(), buf) == 1 || inet_pton(AF_INET6, s.c_str(), buf) == 1;
}

std::string trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return std::string(s);
}

std::string peer_text(const tcp::endpoint& ep) {
    net::ip::address a = ep.address();
    if (a.is_v6() && a.to_v6().is_v4_mapped()) a = net::ip::make_address_v4(net::ip::v4_mapped, a.to_v6());
    return a.to_string();
}

// As many open files as the hard limit allows: each connection is one.
void raise_file_limit() {
    rlimit r{};
    if (getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
        r.rlim_cur = r.rlim_max;
        setrlimit(RLIMIT_NOFILE, &r);
    }
}

}  // namespace

std::string client_address(const std::string& peer, const std::string& trust_proxy, std::string_view xff) {
    if (trust_proxy.empty() || peer != trust_proxy || xff.empty()) return peer;
    const size_t comma = xff.rfind(',');
    const std::string last = trim(comma == std::string_view::npos ? xff : xff.substr(comma + 1));
    return is_ip(last) ? last : peer;
}

// Sessions still queued when the server goes are freed with the queues and release
// their count then: the counts are declared first, so they are destroyed last.
struct HttpServer::Impl {
    HttpLimits limits;
    std::string trust;
    HttpHandler handler;
    std::vector<std::string> cors;
    std::mutex mu;
    std::unordered_map<std::string, int> per_addr;
    int open = 0;
    net::io_context ioc;
    tcp::acceptor acceptor{ioc};
    net::steady_timer accept_pause{ioc};
    net::signal_set signals{ioc, SIGINT, SIGTERM};
    // Reports wait for the database's sync; they wait here, off the threads that read
    // and answer every connection.
    std::unique_ptr<net::thread_pool> blocking;

    void accept();
    // Counts a new connection of peer; false when it is one too many.
    bool admit(const std::string& peer) {
        std::lock_guard lock(mu);
        if (open >= limits.connections_max) return false;
        if (peer != trust) {
            int& n = per_addr[peer];
            if (n >= limits.per_addr) {
                if (n == 0) per_addr.erase(peer);
                return false;
            }
            ++n;
        }
        ++open;
        return true;
    }
    void release(const std::string& peer) {
        std::lock_guard lock(mu);
        --open;
        if (peer == trust) return;
        const auto it = per_addr.find(peer);
        if (it != per_addr.end() && --it->second <= 0) per_addr.erase(it);
    }
};

namespace {

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket s, HttpServer::Impl& srv, std::string peer)
        : stream_(std::move(s)), srv_(srv), peer_(std::move(peer)),
          // Room for one whole request: what is read past it waits for the next.
          buf_(srv.limits.header_max + srv.limits.body_max + 1024) {}
    ~Session() { srv_.release(peer_); }

    void next() {
        deadline_ = Clock::now() + srv_.limits.deadline;
        stream_.expires_at(deadline_);
        parser_.emplace();
        parser_->header_limit(std::uint32_t(srv_.limits.header_max));
        parser_->body_limit(std::uint64_t(srv_.limits.body_max));
        http::async_read_header(stream_, buf_, *parser_,
                                [self = shared_from_this()](beast::error_code ec, size_t) { self->on_header(ec); });
    }

private:
    void on_header(beast::error_code ec) {
        if (ec) return refuse_broken(ec);
        const auto& req = parser_->get();
        if (req.target().size() > srv_.limits.line_max) return answer(error(414, "request line too long"), false);
        size_t fields = 0;
        for (const auto& f : req) {
            if (++fields > srv_.limits.fields_max) return answer(error(431, "too many header lines"), false);
            if (f.name_string().size() + f.value().size() + 4 > srv_.limits.line_max)
                return answer(error(431, "header line too long"), false);
        }
        if (req.method() != http::verb::get && req.method() != http::verb::post)
            return answer(error(405, "only GET and POST"), false);
        if (parser_->is_done()) return on_body({});
        const auto expect = req.find(http::field::expect);
        if (expect != req.end() && beast::iequals(expect->value(), "100-continue")) {
            static constexpr char go_on[] = "HTTP/1.1 100 Continue\r\n\r\n";
            net::async_write(stream_, net::buffer(go_on, sizeof go_on - 1),
                             [self = shared_from_this()](beast::error_code e, size_t) {
                                 if (e) return;
                                 self->read_body();
                             });
            return;
        }
        read_body();
    }

    void read_body() {
        stream_.expires_at(deadline_);
        http::async_read(stream_, buf_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, size_t) { self->on_body(ec); });
    }

    void on_body(beast::error_code ec) {
        if (ec) return refuse_broken(ec);
        auto& req = parser_->get();
        HttpRequest r;
        r.post = req.method() == http::verb::post;
        r.target = std::string(req.target());
        const auto ct = req.find(http::field::content_type);
        if (ct != req.end()) r.content_type = std::string(ct->value());
        // Only the last X-Forwarded-For line can be the proxy's own.
        std::string_view xff;
        for (const auto& f : req)
            if (beast::iequals(f.name_string(), "X-Forwarded-For")) xff = {f.value().data(), f.value().size()};
        r.client = client_address(peer_, srv_.trust, xff);
        const auto origin = req.find(http::field::origin);
        allow_origin_ = origin == req.end() ? std::string() : cors::allow(srv_.cors, std::string(origin->value()));
        r.body = std::move(req.body());
        const bool keep = req.keep_alive() && ++served_ < srv_.limits.requests_per_connection;
        if (!r.post) return answer(srv_.handler(r), keep);
        net::post(*srv_.blocking, [self = shared_from_this(), r = std::move(r), keep] {
            Reply reply = self->srv_.handler(r);
            net::post(self->stream_.get_executor(),
                      [self, reply = std::move(reply), keep] { self->answer(reply, keep); });
        });
    }

    // A request that broke a limit is answered once and its connection closed; one that
    // timed out or was cut off is dropped without a word.
    void refuse_broken(beast::error_code ec) {
        if (ec == http::error::header_limit) return answer(error(431, "headers too large"), false);
        if (ec == http::error::body_limit) return answer(error(413, "body too large"), false);
        if (ec.category() == http::make_error_code(http::error::bad_method).category() &&
            ec != http::error::end_of_stream && ec != http::error::partial_message)
            return answer(error(400, "malformed request"), false);
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    }

    void answer(const Reply& reply, bool keep) {
        res_ = {};
        res_.version(11);
        res_.result(unsigned(reply.status));
        res_.set(http::field::content_type, "application/json");
        if (!allow_origin_.empty()) {
            res_.set(http::field::access_control_allow_origin, allow_origin_);
            res_.set(http::field::vary, "Origin");
            allow_origin_.clear();  // the next request on the connection names its own
        }
        res_.body() = reply.body;
        res_.keep_alive(keep);
        res_.prepare_payload();
        stream_.expires_after(std::chrono::seconds(5));
        http::async_write(stream_, res_, [self = shared_from_this(), keep](beast::error_code ec, size_t) {
            if (!ec && keep) return self->next();
            beast::error_code ignored;
            self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        });
    }

    beast::tcp_stream stream_;
    HttpServer::Impl& srv_;
    std::string peer_;
    beast::flat_buffer buf_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::string_body> res_;
    Clock::time_point deadline_{};
    int served_ = 0;
    std::string allow_origin_;  // of the request being answered, "" for none
};

}  // namespace

void HttpServer::Impl::accept() {
    acceptor.async_accept(net::make_strand(ioc), [this](beast::error_code ec, tcp::socket s) {
        if (ec == net::error::operation_aborted || !acceptor.is_open()) return;
        if (ec) {
            // Out of file descriptors or the like: try again shortly instead of spinning.
            accept_pause.expires_after(std::chrono::milliseconds(50));
            accept_pause.async_wait([this](beast::error_code) { accept(); });
            return;
        }
        beast::error_code pe;
        const tcp::endpoint ep = s.remote_endpoint(pe);
        if (!pe) {
            std::string peer = peer_text(ep);
            if (admit(peer)) {
                s.set_option(tcp::no_delay(true), pe);
                std::make_shared<Session>(std::move(s), *this, std::move(peer))->next();
            }
        }
        accept();
    });
}

HttpServer::HttpServer(HttpLimits limits, std::string trust_proxy, HttpHandler handler)
    : impl_(std::make_unique<Impl>()) {
    impl_->limits = limits;
    impl_->trust = std::move(trust_proxy);
    impl_->handler = std::move(handler);
}

HttpServer::~HttpServer() = default;

void HttpServer::allow_origins(std::vector<std::string> origins) { impl_->cors = std::move(origins); }

int HttpServer::bind(const std::string& host, int port, std::string& err) {
    raise_file_limit();
    beast::error_code ec;
    const net::ip::address addr = net::ip::make_address(host, ec);
    if (ec) return err = "not an IP address: " + host, -1;
    const tcp::endpoint ep(addr, static_cast<unsigned short>(port));
    auto& a = impl_->acceptor;
    if (a.open(ep.protocol(), ec) || a.set_option(net::socket_base::reuse_address(true), ec) || a.bind(ep, ec) ||
        a.listen(net::socket_base::max_listen_connections, ec))
        return err = ec.message(), -1;
    return a.local_endpoint().port();
}

void HttpServer::run(int io_threads, int blocking_threads) {
    impl_->blocking = std::make_unique<net::thread_pool>(size_t(blocking_threads));
    impl_->signals.async_wait([this](beast::error_code, int) { stop(); });
    impl_->accept();
    std::vector<std::thread> pool;
    for (int i = 1; i < io_threads; ++i) pool.emplace_back([this] { impl_->ioc.run(); });
    impl_->ioc.run();
    for (auto& t : pool) t.join();
    impl_->blocking->stop();
    impl_->blocking->join();
}

void HttpServer::stop() {
    net::post(impl_->ioc, [this] {
        beast::error_code ignored;
        impl_->acceptor.close(ignored);
        impl_->ioc.stop();
    });
}

}  // namespace board
