// dashvane_sim --startup-report: how long start-up takes and how much memory a race holds.
#pragma once

// Starts the game headless with every start-up phase timed from the process's start,
// presents the first frame, then races race_frames frames of the first stage with the
// autopilot and prints the resident memory. Returns the process exit code.
int startup_report_run(long race_frames);
// A "Vm...:   1234 kB" line of /proc/self/status (VmRSS, VmHWM) in megabytes; negative
// when absent.
double proc_status_mb(const char* key);
