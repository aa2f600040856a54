#pragma once

// The colour ramps of the teleport, shared by the conversor's sparkles:
// a pale cyan, a deep blue and a white-to-blue flash.
extern const unsigned kTeleportRamps[3][9];
