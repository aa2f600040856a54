#pragma once

// The colour ramps the character action effects share (gear missile,
// money streams, the police-to-gear conversion), by number; nine colour
// words each, the top byte a transparency.
extern const unsigned FXCharActionColorRamps[12][9];
