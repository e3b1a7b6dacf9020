// Touch controls: their state and the per-zone touch queries.
#include "input/touch.h"

bool touch_on = true;
bool touch_dbg = false;
std::map<std::string, bool> touch_now, touch_prev;

void touch_init() {
    touch_on = true;
    touch_dbg = false;
    touch_now.clear();
    touch_prev.clear();
}

bool touch_active() { return touch_on || touch_dbg; }

namespace {
bool touched(const std::map<std::string, bool>& set, const std::string& id) {
    auto it = set.find(id);
    return it != set.end() && it->second;
}
}  // namespace

bool touch_down(const std::string& id) { return touched(touch_now, id); }

bool touch_edge(const std::string& id) { return touched(touch_now, id) && !touched(touch_prev, id); }
