// The player's car: the record and its reset.
#include "driving/player.h"

PlayerState pl;

void player_reset() { pl = PlayerState{}; }
