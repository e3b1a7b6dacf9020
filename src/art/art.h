// The game's built-in art: paints every sprite into the sprite store at start-up.
#pragma once

// Paints the font first, then every other sprite (vehicles, traffic, markers, effects,
// backdrops, scenery, landmarks, skylines, extras, interface). Called once by start-up;
// calling it again repaints the same art.
void art_paint_all();
