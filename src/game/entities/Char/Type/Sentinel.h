#pragma once

class cAbstractFile;
class WalkChar;

// The sentinel points at characters; the player as a sentinel accuses the
// one it points at.

// Whom the sentinel would point at: its auto-selected walking character,
// unless the alarm is on and the indoor police forbid pointing.
WalkChar* SentinelGetPointTarget(WalkChar* sentinel);
// The pointing event.
void SentinelPoint(cAbstractFile* params);
