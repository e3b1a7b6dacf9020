// The result screen that closes every run: goal or game over, route, score, time, rank;
// then the name entry when the run made the cup's table, else the title.
#pragma once
#include <memory>
#include <string>
#include <utility>

#include "core/game.h"

constexpr double result_input_delay = 0.7;  // seconds before a key leaves the screen

// The result screen's own record while it is shown.
struct ResultScreen {
    double blink = 0;        // seconds since the screen opened
    bool race_mode = false;  // the run was a cup race
    int rank = -1;           // 0..2 place in the current cup's table, -1 none
};
extern ResultScreen result;

std::unique_ptr<Screen> result_screen_create();

// The top of the open result screen for the run that ended, in the current language: the headline
// ("STAGE CLEAR", "GOAL C", "GAME OVER"), the reason under a failure ("" for none) and,
// after a chase or a LAN duel, its verdict ("" otherwise).
struct ResultHeadline {
    std::string title, reason, verdict;
    bool won = false;  // the verdict is a win
};
ResultHeadline result_headline();

// Whether the failure headline says the clock ran out: every failed run but a chase that
// was decided by its rams or by the runner's escape.
bool result_clock_ran_out();
// The chase's line under its verdict: why it ended, and the hits out of three.
std::string result_chase_line();

// Text key of the closing sentence of goal g (0..4 = A..E).
const char* result_ending_key(int g);
// Splits a closing sentence at the first blank among its characters 30 to 49: the first
// line ends with that blank; without one it holds the first 29 characters.
std::pair<std::string, std::string> result_split_ending(const std::string& text);
