#pragma once

class cAbstractFile;

// The armoured gear: its special action charges and fires an electric ball
// (a missile carrying the "GearMissile" effect) that damages what it hits
// and every character within the blast radius. A player's gear raises the
// police alarm with every shot.

// The ball's hit callback: ball name, owner name, hit entity name.
void GearHit(cAbstractFile* params);
