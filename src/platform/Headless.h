#pragma once

// True when the program runs without a display (tests, CI, dedicated
// servers): SDL then uses its offscreen and dummy drivers, message boxes take
// their default answer at once, and the window always counts as active.
bool IsHeadless();
