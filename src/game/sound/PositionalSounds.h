#pragma once

// The level's positional ambient sounds.
// Deletes every positional sound (start-up, each level load, shut-down).
void ClearPositionalSounds();
// Stops the channel of every looping positional sound.
void StopPositionalSounds();
// The world's per-frame sound work: positional sounds, voice lines and the
// music switch.
void UpdateSounds(float step);
