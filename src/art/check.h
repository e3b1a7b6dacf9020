// Checks over the painted art that a contact sheet shows a reviewer: frames cut off at
// their own edge, and frames that repeat another sprite's.
#pragma once
#include <string>
#include <vector>

struct ArtFault {
    std::string sprite;
    int frame = 0;
    std::string what;  // "top row", "left column", "near copy of spr_x 2" ...
};

// Frames with opaque pixels on an outermost row or column that should be clear: for a
// sprite standing on its bottom centre the top row and both side columns, for one
// centred on its origin all four edges, for a backdrop strip (origin at its top-left) the
// top row. Overlays and the font fill their frames and are left alone.
std::vector<ArtFault> art_check_edges();
// Frames of one sprite whose opaque pixels match a frame of another sprite of the same
// size for `share` (0..1) or more of them.
std::vector<ArtFault> art_check_copies(double share = 0.95);
