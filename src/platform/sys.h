// System services: clock, local time, language, browser, quitting, random numbers.
#pragma once
#include <cstdint>
#include <string>

double sys_ms();                   // milliseconds since program start (headless: simulated)
struct LocalTime { int year, month, day, hour, minute, second; };
// The machine's local date and time; headless, 15 June 2026 from noon on the simulated clock.
LocalTime sys_local_time();
// Tests: the local date reads as this day from now on, on either backend (the time of
// day runs on); month 0 gives the backend's own date back.
void sys_date_override(int year, int month, int day);
std::string sys_language();        // system language code such as "de-DE"; "" if unknown
void sys_language_override(const std::string& code);  // tests: pretend this one
bool sys_open_url(const std::string& url);  // opens http(s) addresses only
// Whether sys_open_url would take this address: http:// or https://, a host, no control
// characters. Headless, an accepted address is only remembered (sys_last_url), not opened.
bool sys_url_allowed(const std::string& url);
std::string sys_last_url();        // the last address sys_open_url accepted; "" for none
void sys_quit();                   // asks the frame loop to end after this frame
bool sys_quit_requested();
void sys_reset();                  // clock back to 0, no quit pending (tests)
void sys_clock_advance(double ms); // headless backend only
// What the calling thread has used: CPU milliseconds, and the times it gave up the CPU to
// wait (a disk, a lock, a sleep), for frame-time reports. -1 where the system cannot say.
double sys_thread_cpu_ms();
long sys_thread_waits();
// Wall-clock milliseconds since this process started (from /proc/self/stat, whose start
// time is rounded down to 10 ms, so an age is at worst that much too long); -1 unknown.
double sys_process_age_ms();

// Seeded pseudo-random generator, the same sequence on every machine.
void rng_seed(uint32_t seed);
int rng_int(int n);                // 0 .. n inclusive (0 when n <= 0)
double rng_real(double x);         // [0, x)
// The generator's whole state, to draw a side sequence and then go on exactly where the
// main one stood.
struct RngState { uint32_t s[4]; };
RngState rng_state();
void rng_restore(const RngState& st);
