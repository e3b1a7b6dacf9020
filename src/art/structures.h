// Baking a standing model (building, landmark) into a sprite cropped to its drawing,
// with the model's origin at the bottom centre.
#pragma once
#include <array>
#include "art/bake.h"

namespace art {

// yaw turns the model to show a side; pitch is how far the viewer looks down.
// The model baked from the front at yaw/pitch degrees, in a frame that holds it with one
// clear pixel above and to either side, standing on its bottom row. The origin column is
// the frame's centre, or with origin_x given, the frame is cut to the drawing on both sides
// and origin_x receives the column under the model's origin.
Image bake_standing(const Model& m, float yaw, float pitch, float scale = 1, int* origin_x = nullptr);
// The same, also giving where material mat landed in the image: (x0, y0, x1, y1)
// inclusive, all -1 when it shows nowhere. For lettering painted onto a baked part.
Image bake_standing_find(const Model& m, float yaw, float pitch, int mat, std::array<int, 4>& box);

}  // namespace art
