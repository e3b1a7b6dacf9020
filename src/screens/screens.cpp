// The hooks through which the race layer reaches the screens above it.
#include "screens/screens.h"

#include "race/race_hooks.h"
#include "race/result.h"

void screens_install_hooks() {
    race_hooks.result_screen = result_screen_create;
    race_hooks.title_screen = title_screen_create;
    race_hooks.name_entry_screen = name_entry_create;
}
