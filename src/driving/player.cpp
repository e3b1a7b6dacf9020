// The player's car: the record, its reset and the hooks into later subsystems.
#include "driving/player.h"

PlayerState pl;
PlayerHooks player_hooks;

void player_reset() { pl = PlayerState{}; }
