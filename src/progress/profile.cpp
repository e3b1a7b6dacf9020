// Profile: the driver's name at start-up and the social page link.
#include "progress/profile.h"

#include "platform/sys.h"

void profile_init() { profile_name.clear(); }

bool like_enabled() { return fb_url.size() > 4; }

bool like_open() {
    if (!like_enabled()) return false;
    sys_open_url(fb_url);
    return true;
}
