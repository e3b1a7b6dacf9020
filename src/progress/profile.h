// Profile: the driver's name (profile_name, kept with the save file) and the social link.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "progress/save.h"

// Start-up, before the save file is read: no driver name.
void profile_init();
// The title screen's social button works only with an address longer than 4 characters.
bool like_enabled();
// Opens fb_url in the browser when like_enabled(); false and nothing done otherwise.
bool like_open();

// How many goals of cup c have been found; 0 for a cup outside the save.
int profile_goals_found(int c);
// The seven statistics of the profile screen in order: label key and value as shown
// ("stats_km", "12 KM").
std::vector<std::pair<std::string, std::string>> profile_stat_rows();
