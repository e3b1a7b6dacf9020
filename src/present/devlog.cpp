// Developer log: entries are appended and the file closed at once, so each is on disk.
#include "present/devlog.h"

#include <cstdio>

#include "platform/files.h"
#include "core/hooks.h"

bool dev_mode = false;
std::string dev_file;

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

std::string dev_stamp() { return dev_stamp_of(sys_local_time()); }

std::string dev_file_name(const LocalTime& t) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "dashvane_developer_%04d%02d%02d-%02d%02d%02d.log", t.year, t.month,
                  t.day, t.hour, t.minute, t.second);
    return buf;
}

void dev_log(const std::string& message) {
    if (!dev_mode) return;
    if (dev_file.empty()) {
        const std::string dir = save_dir();
        const std::string path = path_join(dir, dev_file_name(sys_local_time()));
        const std::string header = "KRELLO: Dashvane Entwicklerprotokoll - ALPHA 0.2.0 BUILD 47\n"
                                   "Verzeichnis: " + dir + "\n";
        // A file that cannot be made leaves the name unset, so the next entry tries again.
        if (!file_write_atomic(path, header)) return;
        dev_file = path;
    }
    file_append_text(dev_file, dev_stamp() + "  " + message + "\n");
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
