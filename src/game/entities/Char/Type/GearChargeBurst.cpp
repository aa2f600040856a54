/*
 * Emits a one-off burst of particles in six stages around the origin of the given system. Each
 * stage writes position, velocity, look and turn into the one shared `CEngParticles`, then emits a
 * single particle from that state with a colour ramp and a birth delay. Whatever a stage leaves
 * unset carries over from the one before, so a stage must set each property it depends on. The
 * delays, not the order of the calls, decide when a particle appears.
 */
#include "game/entities/Char/Type/GearChargeBurst.h"

#include "game/world/FX/Chars/CharActionRamps.h"
#include "game/world/FX/Chars/CharFXShared.h"
#include "game/world/FX/Ships/ShipFXShared.h"

namespace {

constexpr float kGearBurstPi = 3.14159265f;

// The burst's four ramps: blue-white, green, pale blue, fire. A random pick
// among n of them from `first` (no draw for one).
const unsigned* GearBurstRamp(int first, int n) {
  // The table reorders the shared ramps, so indices here are not those of
  // `FXCharActionColorRamps`: index 2 here is its entry 0. `first` + `n` must not exceed 4. With
  // `first` 0 and `n` 3 the draw gives 0 to 2, which leaves out the fire ramp.
  static const unsigned* const ramps[4] = {FXCharActionColorRamps[2], FXCharActionColorRamps[1],
                                           FXCharActionColorRamps[0], FXCharActionColorRamps[3]};
  return ramps[n > 1 ? first + FXDraw() % n : first];
}

// Born at `at` with velocity `vel`, braked by `brake` times that velocity.
void GearBurstMotion(CEngParticles& p, const Vector3& at, const Vector3& vel, float brake) {
  // The brake is worked out once, from the starting velocity: a speed of 350 with brake 0.6 gives
  // an acceleration of 210 against the motion.
  ShotPos(p, at);
  ShotVel(p, vel);
  ShotAcc(p, Vector3{}.Scale(vel, -brake));
}

void GearBurstLook(CEngParticles& p, float sizeIni, float sizeEnd, float life, int sprite) {
  p.SizeIni = sizeIni;
  p.SizeEnd = sizeEnd;
  p.LifeTime = life;
  ShotSprite(p, sprite);
}

// A random start angle turning by `var` over the life.
void GearBurstTurn(CEngParticles& p, float var) {
  ShotRot(p, RandomTurn());
  p.RotVar = var;
}

// A direction spread sideways and pointing down by between `down` and
// `down` + `spread`.
Vector3 GearBurstDir(float down, float spread) {
  // The result is not normalised, so the distances and speeds scaled by it vary with its length:
  // (1, -1, 1) is about 1.73 long and turns a distance of 100 into 173.
  const float x = 2 * Frac() - 1;
  const float y = -(down + spread * Frac());
  return Vector3{x, y, 2 * Frac() - 1};
}

// Sparks are born out along a direction and fly back along it, which makes them converge on the
// weapon. Born at 110 with speed 500, one covers about 110 in its 0.22 s, less the brake, and so
// dies close to the origin.
void GearBurstSparks(CEngParticles& p) {
  ShotRot(p, 0);
  p.RotVar = 0;
  p.SparkVelScale = 10;
  for (int i = 0; i < 32; ++i) {
    // Spark mode is switched on for each emission and off again after it, so the later stages,
    // which share the system, emit ordinary particles.
    p.SetSparks(true);
    const Vector3 dir = GearBurstDir(0.3f, 0.7f);
    GearBurstMotion(p, Vector3{}.Scale(dir, FXRand(100, 120)), Vector3{}.Scale(dir, -FXRand(450, 550)),
                    FXRand(0.8f, 0.9f));
    // Later sparks get a higher limit: 1 for the first, 1 + 0.07 x 31 = 3.17 for the last.
    p.SparkMaxSize = 1 + 0.07f * static_cast<float>(i);
    GearBurstLook(p, FXRand(105, 115), FXRand(105, 115), FXRand(0.22f, 0.25f), 70 + (FXDraw() & 1));
    // The random step is multiplied by the index, so the jitter grows along the series: the first
    // spark has no delay, the last 0.279 to 0.31 s.
    EmitOneStaggered(p, GearBurstRamp(0, 3), static_cast<float>(i) * FXRand(0.009f, 0.010f), false);
    p.SetSparks(false);
  }
}

// A spray of `count` particles thrown down and out from the weapon: the
// ring of flashes and the puffs.
struct GearBurstSpray {
  int count;
  float down, spread;       // of the direction
  float at0, at1;           // birth distance along it
  float speed0, speed1;     // along it
  float brake0, brake1;     // times the velocity, against it
  float turnVar;            // the turn over the life: U[0, turnVar]
  float ini0, ini1, end0, end1, life0, life1;
  int sprite;
  // The range must stay within the four ramps of `GearBurstRamp`.
  int firstRamp, ramps;     // picked among `ramps` ramps from `firstRamp`
  float step, wait0, wait1; // birth delay: step x i + U[wait0, wait1]
};
constexpr GearBurstSpray kGearBurstRing{.count = 20, .down = 0.5f, .spread = 1.0f, .at0 = 60, .at1 = 70,
                                        .speed0 = 350, .speed1 = 555, .brake0 = 0.6f, .brake1 = 0.7f,
                                        .turnVar = kGearBurstPi, .ini0 = 110, .ini1 = 120, .end0 = 70, .end1 = 75,
                                        .life0 = 0.2f, .life1 = 0.22f, .sprite = 41, .firstRamp = 0, .ramps = 2,
                                        .step = 0.017f, .wait0 = 0, .wait1 = 0.05f};
// The puffs grow instead, and their wait holds them back until the ring is well under way: the
// first comes at 0.17 s at the earliest, the last by 0.422 s.
constexpr GearBurstSpray kGearBurstPuffs{.count = 5, .down = 0.4f, .spread = 0.6f, .at0 = 15, .at1 = 20,
                                         .speed0 = 125, .speed1 = 175, .brake0 = 0.8f, .brake1 = 0.9f, .turnVar = 0,
                                         .ini0 = 50, .ini1 = 100, .end0 = 225, .end1 = 250, .life0 = 0.2f,
                                         .life1 = 0.25f, .sprite = 2, .firstRamp = 2, .ramps = 1, .step = 0.048f,
                                         .wait0 = 0.17f, .wait1 = 0.23f};

// Position and velocity share one direction, so each particle moves straight away from the origin.
// A `turnVar` of 0 still leaves a random start angle, only without any turn.
void GearBurstSprayOut(CEngParticles& p, const GearBurstSpray& s) {
  p.SizeLife = 1.0f;
  for (int i = 0; i < s.count; ++i) {
    const Vector3 dir = GearBurstDir(s.down, s.spread);
    GearBurstMotion(p, Vector3{}.Scale(dir, FXRand(s.at0, s.at1)), Vector3{}.Scale(dir, FXRand(s.speed0, s.speed1)),
                    FXRand(s.brake0, s.brake1));
    GearBurstTurn(p, FXRand(0, s.turnVar));
    GearBurstLook(p, FXRand(s.ini0, s.ini1), FXRand(s.end0, s.end1), FXRand(s.life0, s.life1), s.sprite);
    const float delay = s.step * static_cast<float>(i) + FXRand(s.wait0, s.wait1);
    EmitOneStaggered(p, GearBurstRamp(s.firstRamp, s.ramps), delay, false);
  }
}

// Three unbraked particles start at y -10, -30 and -50 and move along -z at 400, born at 0.4,
// 0.422 and 0.444 s.
void GearBurstColumn(CEngParticles& p) {
  p.SizeLife = 0.1f;
  for (int n = 0; n < 3; ++n) {
    GearBurstMotion(p, Vector3{0, -10.0f - 20.0f * static_cast<float>(n), 0}, Vector3{0, 0, -400}, 0);
    GearBurstTurn(p, FXRand(0, kGearBurstPi / 2));
    GearBurstLook(p, FXRand(50, 100), FXRand(250, 300), FXRand(0.18f, 0.2f), 6);
    EmitOneStaggered(p, GearBurstRamp(2, 1), 0.4f + 0.022f * static_cast<float>(n), false);
  }
}

// The only stage that depends on `eventTime`; the others count their delays from the call. Both
// flashes share one delay, so they overlap: an `eventTime` of 0.1 puts them at 0.51 s.
void GearBurstClosingFlashes(CEngParticles& p, float eventTime) {
  struct Flash {
    float y, ini0, ini1, end0, end1;
    int sprite;
  };
  static constexpr Flash flashes[2] = {{-30, 225, 300, 550, 650, 2}, {-40, 325, 450, 1100, 1250, 6}};
  p.SizeLife = 0.1f;
  for (const Flash& f : flashes) {
    ShotStill(p, Vector3{0, f.y, 0});
    GearBurstTurn(p, FXRand(-kGearBurstPi / 8, kGearBurstPi / 8));
    GearBurstLook(p, FXRand(f.ini0, f.ini1), FXRand(f.end0, f.end1), FXRand(0.18f, 0.2f), f.sprite);
    EmitOneStaggered(p, GearBurstRamp(2, 1), eventTime + 0.41f, false);
  }
}

// Twelve particles leave the origin in a narrow downward cone, sideways at most 0.2 against at
// least 0.8 down. Births run from 0.36 to 0.514 s, so they overlap the column although they are
// emitted last.
void GearBurstDischarge(CEngParticles& p) {
  p.SizeLife = 1.0f;
  for (int i = 0; i < 12; ++i) {
    const float x = FXRand(-0.2f, 0.2f);
    const float y = -FXRand(0.8f, 1.5f);
    const float z = FXRand(-0.2f, 0.2f);
    GearBurstMotion(p, Vector3{0, 0, 0}, Vector3{}.Scale(Vector3{x, y, z}, FXRand(450, 625)), FXRand(0.6f, 0.7f));
    GearBurstTurn(p, FXRand(0, kGearBurstPi));
    GearBurstLook(p, FXRand(50, 65), FXRand(105, 125), FXRand(0.16f, 0.18f), 41);
    EmitOneStaggered(p, GearBurstRamp(0, 4), 0.36f + 0.014f * static_cast<float>(i), false);
  }
}

} // namespace

// `PrepareEmission` comes before any stage touches the system.
void EmitGearChargeBurst(CEngParticles& p, float eventTime) {
  PrepareEmission(p);
  GearBurstSparks(p);
  GearBurstSprayOut(p, kGearBurstRing);
  GearBurstSprayOut(p, kGearBurstPuffs);
  GearBurstColumn(p);
  GearBurstClosingFlashes(p, eventTime);
  GearBurstDischarge(p);
}
