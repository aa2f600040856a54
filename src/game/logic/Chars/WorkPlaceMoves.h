#pragma once
#include "game/global/Maths3D.h"

class WalkChar;
class WithLife;

// The steps the office logics share to take a work place: the walk there has
// ended, the place is free of other characters, and the short slide onto it.

// The character agent stands still at the end of its walk to a point.
bool HasArrivedAtGoal(WalkChar* walker);
// Another walking character overlaps a sphere of the walker's radius there.
bool IsPlaceTaken(WalkChar* walker, const Vector3& place);
// Slides the walker onto the place over half a second, easing in and out.
void SlideOntoPlace(WalkChar* walker, const Vector3& place);
// Plays the action (blend 1.0) and sets the loop that follows it; nothing for
// an entity without an action controller.
void PlayWithLoop(WithLife* entity, const char* action, bool forced, const char* loop, bool loopForced);
