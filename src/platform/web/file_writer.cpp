// The browser build's file writes: the page has one thread, and its files live in memory
// until the frame's storage sync, so a write "later" is done at once and never waits for
// a disk.
#include "platform/files.h"

namespace {
std::vector<FileWriteResult> done;
}  // namespace

void file_write_later(const std::string& path, const std::string& text, unsigned mode) {
    done.push_back({path, file_write_atomic(path, text, mode)});
}

bool file_write_pending(const std::string&, std::string&) { return false; }

std::vector<FileWriteResult> file_writes_collect() {
    std::vector<FileWriteResult> out;
    out.swap(done);
    return out;
}

void file_writes_wait() {}
