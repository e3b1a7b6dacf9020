// The high-score screen's rules apart from its drawing, for the screen and its tests.
#pragma once
#include <string>

#include "progress/save.h"

// Two cups to a page, at least one page.
int scores_page_count(int cup_total);
// The line that replaces a cup's rows in the online view ("" when the rows show).
std::string scores_online_message(int cup);
// One table row as shown: an absent or nameless entry is empty.
struct ScoreRow {
    bool empty = true;
    std::string goal, name, veh, score, date;
};
ScoreRow scores_row(const ScoreEntry* e);
