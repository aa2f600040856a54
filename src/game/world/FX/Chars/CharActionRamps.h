#pragma once

// The colour ramps the character action effects share (gear missile,
// money streams, the police-to-gear conversion, the bishop's green glows), by number; nine colour
// words each, the top byte a transparency.
extern const unsigned FXCharActionColorRamps[15][9];
