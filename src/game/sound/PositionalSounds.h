#pragma once

// The level's positional ambient sounds.
// Deletes every positional sound (start-up, each level load, shut-down).
void ClearPositionalSounds();
// Stops the channel of every looping positional sound.
void StopPositionalSounds();
