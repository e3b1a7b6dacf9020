// One pass of a score as the tools hear it, shared by the sound exporter and the report.
#pragma once
#include <vector>

// The score's loop once in its steady state (the second pass, so it loops seamlessly), or a
// fanfare from start to end: interleaved stereo floats at the synthesiser's full level.
std::vector<float> track_render_once(int score);
