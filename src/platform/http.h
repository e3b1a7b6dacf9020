// Asynchronous HTTP client: transfers run on a thread of their own and never hold up a
// frame; their completions are collected once a frame on the game thread.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// One event of a transfer, as http_poll hands it over.
struct HttpEvent {
    int id = 0;        // the id http_get / http_post_form returned
    int status = 0;    // > 0 still running, 0 finished, < 0 failed (no answer, timeout, refused)
    int code = 0;      // HTTP status code of the answer, 0 when none came
    std::string body;  // the answer's body ("" on failure)
};

// Bounds of every transfer: a dead or slow server costs at most these, never a frame.
constexpr long http_connect_timeout_ms = 5000;
constexpr long http_total_timeout_ms = 10000;
// An answer longer than this is cut off and the transfer fails: no service of the game
// needs more, and a hostile one cannot fill the memory.
constexpr size_t http_body_max = 256 * 1024;
constexpr long http_max_redirects = 3;

// Whether an address is one the client takes: http:// or https://, a host, no blanks or
// control characters.
bool http_url_allowed(const std::string& url);

// Starts a GET or a form POST (application/x-www-form-urlencoded; body already encoded).
// Returns the request's id (> 0), or -1 when the address is refused or the transfer could
// not be started; a refused request sends nothing and produces no event. https addresses
// have their certificate and host name verified; a redirect is followed only to an
// address of the same scheme, at most http_max_redirects times.
int http_get(const std::string& url);
int http_post_form(const std::string& url, const std::string& body);

// Called once a frame: moves every transfer on without waiting and returns the events
// since the previous call, in the order they happened.
std::vector<HttpEvent> http_poll();
// Transfers started and not yet reported as finished or failed.
int http_open_count();
// Cancels every open transfer without an event and closes the client's connections
// (start-up, tests). Waits for the transfer thread to stop, so not for the frame loop.
void http_reset();
