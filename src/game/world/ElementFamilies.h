#pragma once

// Counts the map's dummies of one element family and logs that their
// elements are not made yet; the family's own elements come with the map
// effects.
void NoteElementFamily(const char* pattern, const char* family);
