#pragma once
#include "game/global/GVar.h"
#include "game/global/Maths3D.h"

struct PoolObject;
struct WorldLineTestTri;
class WithLife;

extern GVarString gvPoliceBossBrupBaseFile;       // "PoliceBossBrupBaseFile"
extern GVarFloat gvPoliceBossBrupPosX;            // "PoliceBossBrupPosX"
extern GVarFloat gvPoliceBossBrupPosY;            // "PoliceBossBrupPosY"
extern GVarFloat gvPoliceBossBrupPosZ;            // "PoliceBossBrupPosZ"
extern GVarFloat gvPoliceBossBrupDirRand;         // "PoliceBossBrupDirRand"
extern GVarInt gvPoliceBossBrupDebrisMin;         // "PoliceBossBrupDebrisMin"
extern GVarInt gvPoliceBossBrupDebrisMax;         // "PoliceBossBrupDebrisMax"
extern GVarString gvPoliceBossBrupBounce1Sound;   // "PoliceBossBrupBounce1Sound"
extern GVarString gvPoliceBossBrupBounce2Sound;   // "PoliceBossBrupBounce2Sound"
extern GVarFloat gvPoliceBossBrupBounceSoundVol;  // "PoliceBossBrupBounceSoundVol"

// The police boss's burst of nuts and screws from his mouth: debris objects
// of five pools ("A" to "E" after the base file) thrown forward, bouncing
// on the map and fading; their lives scale with `timeScale`. Answers the
// objects thrown.
int StartBossDebris(WithLife* boss, float timeScale);
// A debris object meeting the map: it bounces back slower, spins the other
// way and has at most 0.25 s left once it is slow.
void BossDebrisBounce(PoolObject* object, const WorldLineTestTri& hit);
