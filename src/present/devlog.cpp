// Developer log: entries are appended and the file closed at once, so each is on disk.
#include "present/devlog.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "core/hooks.h"

bool dev_mode = false;
std::string dev_file;

namespace {

size_t dev_bytes = 0;   // bytes this run's file holds
bool dev_full = false;  // the closing line is written; further entries are dropped

std::string work_dir() {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::current_path(ec);
    return ec ? std::string(".") : p.string();
}

// One entry is one line: line breaks and other control characters in a message (an
// online answer, a file name) become blanks.
std::string one_line(const std::string& message) {
    std::string out = message;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return out;
}

}  // namespace

std::string dev_pad2(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

std::string dev_stamp_of(const LocalTime& t) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buf;
}

namespace {
// Time stamp of an entry made now.
std::string dev_stamp() { return dev_stamp_of(sys_local_time()); }
}  // namespace

std::string dev_file_name(const LocalTime& t) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "dashvane_developer_%04d%02d%02d-%02d%02d%02d.log", t.year, t.month,
                  t.day, t.hour, t.minute, t.second);
    return buf;
}

void dev_log(const std::string& message) {
    if (!dev_mode) return;
    if (dev_file.empty()) {
        // A relative name: the log lies in the working directory the game was started in.
        const std::string name = dev_file_name(sys_local_time());
        const std::string header = "KRELLO: Dashvane Entwicklerprotokoll - ALPHA 0.2.0 BUILD 47\n"
                                   "Verzeichnis: " + work_dir() + "\n";
        // A file that cannot be made leaves the name unset, so the next entry tries again.
        if (!file_write_atomic(name, header)) return;
        dev_file = name;
        dev_bytes = header.size();
        dev_full = false;
    }
    if (dev_full) return;
    std::string line = dev_stamp() + "  " + one_line(message) + "\n";
    if (dev_bytes + line.size() > dev_log_max_bytes - dev_log_tail_bytes) {
        line = dev_stamp() + "  Protokoll voll, weitere Eintraege werden nicht geschrieben\n";
        dev_full = true;
    }
    if (file_append_text(dev_file, line)) dev_bytes += line.size();
}

void dev_init() {
    dev_mode = false;
    dev_file.clear();
}

void dev_toggle() {
    dev_mode = !dev_mode;
    if (dev_mode) dev_log("Developer-Modus AN");
    if (core_hooks.settings_changed) core_hooks.settings_changed();
}
