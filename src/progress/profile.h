// Profile: the driver's name (profile_name, kept with the save file) and the social link.
#pragma once
#include "progress/save.h"

// Start-up, before the save file is read: no driver name.
void profile_init();
// The title screen's social button works only with an address longer than 4 characters.
bool like_enabled();
// Opens fb_url in the browser when like_enabled(); false and nothing done otherwise.
bool like_open();
