// The top layer's wiring: everything that a lower layer reaches only through a hook is
// connected here, and the catalogues that hold looked-up texts are rebuilt from here.
#pragma once

// Connects core_hooks, race_hooks and player_hooks to their owners. Start-up calls it
// first; tests that cleared a hook record call it again to restore the game's wiring.
void game_install_hooks();
// Rebuilds the catalogues that hold looked-up texts from the current language: the
// vehicles, the awards and the cheats.
void lang_defs_rebuild();
