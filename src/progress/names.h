// Name entry: which of its two uses the screen opens for.
#pragma once

// 0 a new record after a run, 1 the driver's profile name.
extern int name_mode;
// Start-up state of the name entry.
void name_init();
