#pragma once

// Files the twelve native callbacks that let the timed events of actions
// animate and sound their entity ("!AnmSetAction", "!AnmSoundEvent", ...):
// the animation functions, the one-shot and loop sound events and the voice
// lines. It runs when the program starts; later calls change nothing.
void RegisterActEventFunctions();
