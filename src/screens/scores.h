// The high-score screen's rules apart from its drawing, for the screen and its tests.
#pragma once
#include <string>

#include "progress/save.h"

// Two cups to a page, at least one page.
int scores_page_count(int cup_total);
// Asks the leaderboard for the page's cups that were never asked or failed; a list that
// is loaded or loading is not asked again.
void scores_fetch_page(int page);
// The line that replaces a cup's rows in the online view ("" when the rows show).
std::string scores_online_message(int cup);
// One table row as shown: an absent or nameless entry is empty.
struct ScoreRow {
    bool empty = true;
    std::string goal, name, veh, score, date;
};
ScoreRow scores_row(const ScoreEntry* e);
