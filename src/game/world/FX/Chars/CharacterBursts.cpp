/*
 * Emits short particle bursts over a character's head, called directly or through two native
 * commands. Both bursts borrow the shared holder at the camera, work out a point over the head
 * with OverHead, fill in the emitter's fields and emit in world space. The emitter keeps its
 * fields between uses, so each burst sets the ones it needs before it emits.
 */
#include "game/world/FX/Chars/CharacterBursts.h"

#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Random.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/FX/Chars/CharFXShared.h"
#include "game/world/FX/Chars/CharacterArgs.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Ships/ShipFXShared.h"

GVarString gvFXCharacterDazedFile("FXCharacterDazedFile", 0, "Models/GFX/CharacterDazed.M3D",
                                  "Default Model for Dazed Characters Effect");
GVarString gvFXCharacterBlaBliBlaFile("FXCharacterBlaBliBlaFile", 0, "Models/GFX/CharacterBlaBliBla.M3D",
                                      "Default Model for BlaBliBla Characters Effect");

namespace {

// Longer than the longest particle life set below, 1.5 s.
constexpr float kBurstLife = 2.0f;
constexpr unsigned kDazedRamp[9] = {0xff000000, 0x80808080, 0x40ffffff, 0x20ffffff, 0x20ffffff,
                                    0x40ffffff, 0x80808080, 0xff000000, 0xff000000};
constexpr unsigned kTalkRamp[9] = {0xff000000, 0x80808080, 0x40ffffff, 0x20ffffff, 0x20ffffff,
                                   0x40ffffff, 0x80808080, 0xff000000, 0xff000000};

// The point over the character's head: `offset` (times its radius) turned
// with its centre's heading, from its centre.
Vector3 OverHead(WalkChar* c, const Vector3& offset) {
  // Just the heading is used, so a leaning body does not tilt the offset. With radius 40, (0,
  // 0.25, -0.5) becomes 10 up and 20 along negative z before the turn.
  Vector3 angles, turned;
  c->GetCenterAng(angles);
  rotate_euler(turned, Vector3{}.Scale(offset, c->GetRadius()), Vector3{0, angles.y, 0});
  return turned;
}

// Reads (character, unused name, number) and runs the burst.
template <int (*Burst)(WalkChar*, float)>
void BurstCommand(cAbstractFile* params, const char* native) {
  char name[char_args::kNameSize], unused[char_args::kNameSize];
  float value = 0;
  // The unused name must still be read, because the number lies behind it in the stream. The
  // character is looked up after all three reads have succeeded.
  if (!char_args::ReadName(params, name, native) || !char_args::ReadName(params, unused, native) ||
      !char_args::ReadFloat(params, value, native))
    return;
  if (WalkChar* c = char_args::ActorNamed(name, native)) Burst(c, value);
}

// Dazed and Talk give both bursts the one signature that BurstCommand takes as its template
// argument; Talk drops the number.
int Dazed(WalkChar* c, float spread) { return FXCharacterDazed(c, spread); }
int Talk(WalkChar* c, float) { return FXCharacterBlaBliBla(c); }

void FXCharacterDazedNative(cAbstractFile* params) { BurstCommand<Dazed>(params, "FXCharacterDazed"); }
void FXCharacterBlaBliBlaNative(cAbstractFile* params) { BurstCommand<Talk>(params, "FXCharacterBlaBliBla"); }

NativeCallback g_burstCommands[] = {{"FXCharacterDazed", FXCharacterDazedNative},
                                    {"FXCharacterBlaBliBla", FXCharacterBlaBliBlaNative}};

} // namespace

int FXCharacterDazed(WalkChar* c, float spread) {
  if (!c) return 0;
  CEngParticles* holder = HolderAtCamera(gvFXCharacterDazedFile.Str(), kBurstLife, true);
  if (!holder) return 0;
  CEngParticles& p = *holder;
  const int n = Random15() % 2 + 1;
  const Vector3 offset = OverHead(c, Vector3{0, 0.25f, -0.5f});
  for (int i = 0; i < n; ++i) {
    p.BirthRate = 0;
    Vector3 centre;
    c->GetCenterPos(centre);
    ShotPos(p, Vector3{}.Add(centre, offset));
    const float vy = FXRand(80, 100), vx = FXRand(-8, 8), vz = FXRand(-8, 8);
    ShotVel(p, Vector3{vx, vy, vz});
    // The downward pull takes at most 30 * 1.5 = 45 from a rising speed of at least 80, so a star
    // is still rising when its life ends.
    const float ay = FXRand(-25, -30), ax = FXRand(-1, 1), az = FXRand(-1, 1);
    ShotAcc(p, Vector3{ax, ay, az});
    p.SizeLife = 1.0f;
    p.LifeTime = FXRand(1.2f, 1.5f);
    p.SizeIni = FXRand(15, 20);
    p.SizeEnd = FXRand(35, 40);
    ShotRot(p, FXRand(-0.5235988f, 0.5235988f));
    ShotSprite(p, 1);
    p.RotVar = FXRand(0, 0.3926991f);
    p.SetColorRamp(true);
    // With two stars and a spread of 1 the stagger values are 0 and 0.5; a single star gets 0.
    EmitWorldStaggered(p, kDazedRamp, i * spread / n, false);
  }
  return n;
}

int FXCharacterBlaBliBla(WalkChar* c) {
  if (!c) return 0;
  CEngParticles* holder = HolderAtCamera(gvFXCharacterBlaBliBlaFile.Str(), kBurstLife, true);
  if (!holder) return 0;
  CEngParticles& p = *holder;
  const float a = FXRand(0.45f, 0.55f), b = FXRand(0.34f, 0.40f), side = FXRand(-0.1f, 0.1f);
  const Vector3 offset = OverHead(c, Vector3{side, b, -a});
  p.BirthRate = 0;
  Vector3 centre;
  c->GetCenterPos(centre);
  ShotPos(p, Vector3{}.Add(centre, offset));
  // The bubble flies along its own offset, away from the character's centre. The braking below is
  // a fraction of this velocity, at most 0.45 * 1.05, so it keeps more than half its speed to the
  // end.
  const Vector3 velocity = Vector3{}.Scale(UnitOrSelf(offset), FXRand(100, 175));
  ShotVel(p, velocity);
  ShotAcc(p, Vector3{}.Scale(velocity, -FXRand(0.25f, 0.45f)));
  p.LifeTime = FXRand(0.95f, 1.05f);
  p.SizeLife = FXRand(0.25f, 0.45f);
  p.SizeIni = FXRand(5, 10);
  p.SizeEnd = FXRand(40, 70);
  ShotRot(p, FXRand(-0.3926991f, 0.3926991f));
  p.RotVar = FXRand(0, 0.3926991f);
  // Two times in three the frame is 1; otherwise a second draw picks 1 to 3. Frame 1 thus comes up
  // about seven times in nine, frames 2 and 3 once in nine each.
  const int frame = Random15() % 3 != 0 ? 1 : Random15() % 3 + 1;
  ShotSprite(p, frame);
  p.SetColorRamp(true);
  EmitWorld(p, kTalkRamp, false);
  return 1;
}
