// No sound device is opened yet: nothing ever plays, so there is nothing to stop.
#include "game/sound/SoundSystem.h"

void StartSoundSystem() {}
void StopSoundSystem() {}
void ClearPositionalSounds() {}
void SoundStopAllChannels() {}
void SoundReleaseLevelSounds() {}
