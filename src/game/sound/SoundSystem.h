#pragma once

void StartSoundSystem();
void StopSoundSystem();
void ClearPositionalSounds();
// Stops every playing channel and clears the current listener selection.
void SoundStopAllChannels();
// Stops the music and releases every loaded sample (before a map change).
void SoundReleaseLevelSounds();
