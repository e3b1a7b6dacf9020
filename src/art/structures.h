// Baking a standing model (building, landmark) into a sprite cropped to its drawing,
// with the model's origin at the bottom centre.
#pragma once
#include "art/bake.h"

namespace art {

// yaw turns the model to show a side; pitch is how far the viewer looks down.
Image bake_standing(const Model& m, float yaw, float pitch, float scale = 1);

}  // namespace art
