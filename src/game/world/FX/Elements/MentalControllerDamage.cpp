/*
 * Throws smoke puffs and electric flashes with sparks from the emitter nodes of a map element's
 * model. Init attaches the two particle systems and reads the emitters. Update lets two clocks run
 * only while the element is seen within the distance limit, and the smoke and flash steps each act
 * once their own clock has built up enough, then set it back to zero. Distance thins out the smoke
 * and, from half the limit on, leaves out the sparks and their sound.
 */
#include "game/engine3d/util/EngineMath.h"
#include "game/global/Random.h"
#include "game/global/StrUtil.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Elements/MentalControllers.h"

GVarString gvFXElementsMentalControllerDamageSound("FXElementsMentalControllerDamageSound", 0, "FXChispas",
                                                   "MentalController Damage Lighting sound name");
GVarFloat gvFXElementsMentalControllerDamageSoundVol("FXElementsMentalControllerDamageSoundVol", 0, 1.0f,
                                                     "MentalController Damage Lighting sound volume");
GVarFloat gvFXElementsMentalControllerDamageFXMaxDist(
    "FXElementsMentalControllerDamageFXMaxDist", 0, 5000.0f,
    "Maximun Distance to show the Elements Mental Controller Damage Effect");

using namespace element_fx;

namespace {

// The first number of each colour is its transparency: with 255 at both ends, a puff fades in from
// nothing and out again.
constexpr unsigned kSmokeRamps[3][9] = {
    {ColorWord(255, 0, 0, 0), ColorWord(148, 25, 25, 25), ColorWord(120, 35, 35, 35), ColorWord(120, 45, 45, 45),
     ColorWord(120, 45, 45, 45), ColorWord(120, 35, 35, 35), ColorWord(196, 25, 25, 25), ColorWord(255, 0, 0, 0),
     ColorWord(255, 0, 0, 0)},
    {ColorWord(255, 0, 0, 0), ColorWord(164, 35, 35, 35), ColorWord(125, 45, 45, 45), ColorWord(125, 55, 55, 55),
     ColorWord(125, 55, 55, 55), ColorWord(125, 40, 40, 40), ColorWord(210, 25, 25, 25), ColorWord(255, 0, 0, 0),
     ColorWord(255, 0, 0, 0)},
    {ColorWord(255, 0, 0, 0), ColorWord(192, 45, 45, 45), ColorWord(132, 60, 60, 60), ColorWord(132, 65, 65, 65),
     ColorWord(132, 55, 55, 55), ColorWord(164, 45, 45, 45), ColorWord(220, 30, 30, 30), ColorWord(255, 0, 0, 0),
     ColorWord(255, 0, 0, 0)},
};
// These begin bright and nearly opaque at 16, then darken and thin out to 255. Flashes use row 0,
// while each spark draws one of the three rows.
constexpr unsigned kElectricRamps[3][9] = {
    {ColorWord(16, 240, 240, 255), ColorWord(32, 210, 210, 255), ColorWord(48, 110, 110, 230),
     ColorWord(64, 85, 85, 190), ColorWord(96, 65, 65, 150), ColorWord(128, 45, 45, 120), ColorWord(192, 25, 25, 110),
     ColorWord(255, 10, 10, 50), ColorWord(255, 0, 0, 0)},
    {ColorWord(16, 210, 210, 255), ColorWord(32, 150, 150, 255), ColorWord(48, 100, 100, 225),
     ColorWord(64, 50, 50, 180), ColorWord(96, 30, 30, 85), ColorWord(128, 10, 10, 45), ColorWord(192, 5, 5, 25),
     ColorWord(255, 0, 0, 10), ColorWord(255, 0, 0, 0)},
    {ColorWord(16, 210, 210, 255), ColorWord(32, 180, 180, 255), ColorWord(48, 147, 147, 230),
     ColorWord(64, 83, 83, 171), ColorWord(96, 45, 45, 76), ColorWord(128, 20, 20, 56), ColorWord(192, 5, 5, 30),
     ColorWord(255, 0, 0, 10), ColorWord(255, 0, 0, 0)},
};




// The rest-pose world position and angles of a node.
void EmitterRestPose(const CEngModel& model, int node, Vector3& pos, Vector3& angles) {
  Matrix4 m;
  model.GetNodeMatrices(&m, &node, 1);
  pos = Vector3{m.m[3][0], m.m[3][1], m.m[3][2]};
  angles = m.GetEulerAngles();
}

// The emitters "<prefix>_01", "<prefix>_02", ... of the model, up to the
// first missing node or the array's end: each gets its node's rest pose,
// then `read` takes what it needs from the node's user section `section`.
// Answers how many were found.
template <typename Emitter, int N, typename Read>
int ReadEmitters(const CEngModel& model, const char* prefix, const char* section, Emitter (&emitters)[N], Read read) {
  char name[40];
  int count = 0;
  for (; count < N; ++count) {
    StrFormat(name, sizeof name, "%s_%02d", prefix, count + 1);
    const int node = model.FindNode(name);
    // A gap in the numbering ends the search: with _01, _02 and _04 in the model the count is 2,
    // and _04 is not read.
    if (node < 0) break;
    Emitter& e = emitters[count];
    EmitterRestPose(model, node, e.pos, e.angles);
    read(e, ElementSection(model, node, section));
  }
  return count;
}

} // namespace

cFXMentalControllerDamage::~cFXMentalControllerDamage() {
  smoke.Detach();
  flash.Detach();
}

bool cFXMentalControllerDamage::Init() {
  // A missing root or system still answers true but leaves ready_ unset, so Update does nothing
  // beyond the base class.
  if (!NeedRoot() || !NeedSystem(smoke, "DF_Smoke") || !NeedSystem(flash, "DF_Flash")) return true;
  smokeCount = ReadEmitters(model_, "DF_SmokeEmitter", "SmokeEmitter", smokes, [](Smoke& e, const ElementSection& s) {
    e.velMin = s.Vec("VelMin", e.velMin);
    e.velMax = s.Vec("VelMax", e.velMax);
    e.accMin = s.Vec("AccMin", e.accMin);
    e.accMax = s.Vec("AccMax", e.accMax);
    e.sizeIni = s.Float("SizeIni", e.sizeIni);
    e.sizeEnd = s.Float("SizeEnd", e.sizeEnd);
    e.lifeMin = s.Float("LifeTimeMin", e.lifeMin);
    e.lifeMax = s.Float("LifeTimeMax", e.lifeMax);
  });
  flashCount = ReadEmitters(model_, "DF_FlashEmitter", "FlashEmitter", flashes, [](Flash& e, const ElementSection& s) {
    e.sizeMin = s.Float("SizeMin", e.sizeMin);
    e.sizeMax = s.Float("SizeMax", e.sizeMax);
    e.sleepMin = s.Float("SleepTimeMin", e.sleepMin);
    e.sleepMax = s.Float("SleepTimeMax", e.sleepMax);
    e.sparksMin = s.Int("SparksMin", e.sparksMin);
    e.sparksMax = s.Int("SparksMax", e.sparksMax);
    // The first wait is drawn at random too, so that emitters with a range of sleep times do not
    // all flash together at the start.
    e.sleep = Between(e.sleepMin, e.sleepMax);
  });
  ready_ = true;
  return true;
}

void cFXMentalControllerDamage::Update(float dt) {
  MapElement::Update(dt);
  if (!ready_) return;
  // Cleared before the distance check, so an update out of range reports no sparks rather than
  // those of an earlier one.
  lastSparks = 0;
  Vector3 pos;
  float d2;
  const float l = gvFXElementsMentalControllerDamageFXMaxDist.value;
  near = SeenWithin(l, pos, d2);
  // Both clocks stand still while the element is out of range, so coming back into view does not
  // release a backlog of smoke.
  if (!near) return;
  smokeClock += dt;
  EmitSmoke(d2, l * l);
  flashClock += dt;
  // Flashes are worked in steps longer than 0.04 s: at 60 updates a second the clock passes that
  // on the third, at about 0.05.
  if (flashClock > 0.04f) EmitFlashes(d2, l);
}

void cFXMentalControllerDamage::EmitSmoke(float d2, float l2) {
  // The time between puffs grows with the squared distance: 0.12 s close up, 0.21 at half the
  // limit (0.25 * 3 + 1 = 1.75 times) and 0.48 at the limit itself. A limit of zero avoids the
  // division and keeps 0.12.
  const float t = (l2 > 0 ? d2 / l2 * 3 + 1 : 1) * 0.12f;
  if (!(smokeClock > t)) return;
  smoke.BirthRate = 0;
  smoke.SetColorRamp(true);
  // One ramp is drawn for the whole batch, shared by all its emitters.
  smoke.SetColorRampTable(kSmokeRamps[Random15() % 3]);
  for (int i = 0; i < smokeCount; ++i) {
    const Smoke& e = smokes[i];
    // Fills the elapsed time with puffs t apart. The clock is already past t, so each emitter
    // gives at least two: with t = 0.12 and the clock at 0.30, the delays are 0, 0.12 and 0.24.
    for (float delay = 0; delay < smokeClock; delay += t) {
      Vector3 vel, acc;
      RandomBetween(vel, e.velMin, e.velMax);
      RandomBetween(acc, e.accMin, e.accMax);
      // Only the velocity is turned with the emitter; the acceleration is used as it was read.
      Place(smoke, e.pos, Turned(vel, e.angles), acc);
      smoke.SizeIni = (0.9f + F() * 0.2f) * e.sizeIni;
      smoke.SizeEnd = (0.9f + F() * 0.2f) * e.sizeEnd;
      smoke.LifeTime = Between(e.lifeMin, e.lifeMax);
      smoke.RotIni = smoke.RotEnd = F() * kFXTwoPi;
      smoke.SizeLife = 1;
      smoke.RotVar = F() * 1.2566371f - 0.62831855f;
      smoke.SpriteIni = smoke.SpriteEnd = static_cast<unsigned char>(17 + Random15() % 2);
      smoke.ApplyParams();
      smoke.EmitStaggeredAt(1, false, delay, WorldFrame());
    }
  }
  smokeClock = 0;
}

void cFXMentalControllerDamage::EmitFlashes(float d2, float l) {
  flash.BirthRate = 0;
  flash.SetColorRamp(true);
  for (int i = 0; i < flashCount; ++i) {
    Flash& e = flashes[i];
    // Takes off the whole time since the last flash step, not just this update's dt, since the
    // step does not run at every update.
    e.sleep -= flashClock;
    if (e.sleep > 0) continue;
    e.sleep = Between(e.sleepMin, e.sleepMax);
    // This one draw scales both flash layers and the sparks' size and speed, so a large flash also
    // throws large, fast sparks.
    const float v = Between(e.sizeMin, e.sizeMax);
    flash.SetColorRampTable(kElectricRamps[0]);
    Place(flash, e.pos, Vector3{0, 0, 0}, Vector3{0, 0, 0});
    flash.SizeIni = (1 + F()) * 10 * v;
    flash.SizeEnd = (95 + F() * 15) * v;
    flash.SizeLife = 0.15f;
    flash.SpriteIni = flash.SpriteEnd = 6;
    flash.LifeTime = 0.18f + F() * 0.02f;
    flash.ApplyParams();
    flash.EmitAt(1, true, WorldFrame());
    // A second, smaller layer at the same place and with the same ramp. For v = 2 it grows from
    // 8-12 to 110-140, the first from 20-40 to 190-220.
    flash.SizeIni = (4 + F() * 2) * v;
    flash.SizeEnd = (55 + F() * 15) * v;
    flash.SizeLife = 0.15f;
    flash.SpriteIni = flash.SpriteEnd = 5;
    flash.LifeTime = 0.16f + F() * 0.02f;
    flash.ApplyParams();
    flash.EmitAt(1, true, WorldFrame());
    if (d2 < (l / 2) * (l / 2)) {
      // The upper bound itself is not reached: bounds of 3 and 8 give 3 to 7 sparks.
      const int spread = e.sparksMax - e.sparksMin;
      // Equal or reversed bounds throw the least count (no remainder by 0).
      const int count = e.sparksMin + (spread > 0 ? Random15() % spread : 0);
      flash.SetSparks(true);
      for (int s = 0; s < count; ++s) {
        flash.SetColorRampTable(kElectricRamps[Random15() % 3]);
        // Neither angle exceeds a quarter turn, so the sparks fan out over the half space ahead of
        // the emitter's own x axis.
        const float a = Between(-1.5707964f, 1.5707964f), b = Between(-1.5707964f, 1.5707964f);
        const Vector3 dir = Turned(Turned(Vector3{1, 0, 0}, Vector3{0, a, b}), e.angles);
        const float reach = 3 + F() * 5;
        const Vector3 pos{e.pos.x + dir.x * reach, e.pos.y + dir.y * reach, e.pos.z + dir.z * reach};
        const Vector3 vel = Scaled(dir, (280 + F() * 670) * v);
        const float drag = 0.3f + F() * 0.1f;
        // The drag is a fixed pull against the starting velocity, joined by a downward 2950: a
        // vel.y of 1000 with drag 0.3 gives -3250.
        Place(flash, pos, vel, Vector3{-vel.x * drag, -vel.y * drag - 2950, -vel.z * drag});
        const float delay = F() * 0.03f;
        flash.LifeTime = 0.25f + F() * 0.15f;
        flash.SizeLife = 1;
        flash.RotIni = flash.RotEnd = flash.RotVar = 0;
        flash.SizeIni = flash.SizeEnd = (15 + F() * 20) * v;
        flash.SpriteIni = static_cast<unsigned char>(65 + Random15() % 2);
        flash.SpriteEnd = 68;
        flash.SparkVelScale = 1;
        flash.SparkMaxSize = 0.8f + F() * 0.6f;
        flash.ApplyParams();
        // Sparks leave 0.03 to 0.06 s after the flash.
        flash.EmitStaggeredAt(1, true, delay + 0.03f, WorldFrame());
      }
      lastSparks += count;
      // Switched off again because the next emitter's flash layers go through the same system.
      flash.SetSparks(false);
      if (Random15() % 2 == 0)
        PlayElementSound(gvFXElementsMentalControllerDamageSound.Str(), e.pos,
                         gvFXElementsMentalControllerDamageSoundVol.value);
    }
  }
  // Cleared only after the loop, as every emitter has to subtract the same elapsed time.
  flashClock = 0;
}
