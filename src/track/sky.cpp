// Sky events: the sky record and its reset.
#include "track/sky.h"

#include "platform/sys.h"

SkyState sky;

void sky_event_reset() {
    sky = SkyState{};
    sky.delay = 5 + rng_real(14);
}
