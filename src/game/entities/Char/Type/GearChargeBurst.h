#pragma once

class CEngParticles;

// The sparks, flashes and puffs a gear draws in while it charges a shot, on
// the particle system at its weapon (positions in that system's frame): 74
// single particles whose births spread over about half a second, the two
// closing flashes at `eventTime` + 0.41 s. Old particles are never reused.
void EmitGearChargeBurst(CEngParticles& p, float eventTime);
