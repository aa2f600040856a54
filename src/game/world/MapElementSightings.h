#pragma once

// How many element updates have found their model seen since the program
// started. An element that shows when others are seen (the mental
// controllers' main element) reads it: while it stands still, no element
// has come into sight, and one out of sight at the last look still is.
extern unsigned g_MapElementSightings;
