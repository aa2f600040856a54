/*
 * Sends money sprites one at a time from a robbed character to the thief. The base class's Update
 * resolves both links, asks the subclass for the interval, places the pooled model and, once the
 * clock is due, sets up a single particle between the two points that Ends supplies. Emitted then
 * lets the subclass react, which the banker's stream uses for sound. The particle block is shared
 * by successive coins, so its fields are rewritten and applied before each emission.
 */
#include "game/world/FX/Chars/StealFX.h"

#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Obj.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/sound/SoundParams.h"
#include "game/sound/SoundSystem.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Chars/CharActionRamps.h"
#include "game/world/FX/Frame/FXShared.h"

#include <algorithm>

GVarString gvFXBankerStealFile("FXBankerStealFile", 0, "Models/GFX/BankDirector/BankerSteal.M3D",
                               "Default Model for Banker Steal Effect");
GVarFloat gvBankerStealPosX("BankerStealPosX", 0, -50.0f, "Banker Steal Displacement from center");
GVarFloat gvBankerStealPosY("BankerStealPosY", 0, 10.0f, "Banker Steal Displacement from center");
GVarFloat gvBankerStealPosZ("BankerStealPosZ", 0, -60.0f, "Banker Steal Displacement from center");
GVarString gvBankerSteal1Sound("BankerSteal1Sound", 0, "BankerSteal", "Banker Steal sound name");
GVarString gvBankerSteal2Sound("BankerSteal2Sound", 0, "BankerSteal", "Banker Steal sound name");
GVarString gvBankerSteal3Sound("BankerSteal3Sound", 0, "BankerSteal", "Banker Steal sound name");
GVarFloat gvBankerStealSoundVol("BankerStealSoundVol", 0, 1.0f, "Banker Steal sound volume");

namespace {

constexpr int kMoneyRamp = 7;

// A character without a model cannot take part in a stream: refused, logged.
bool Modelled(Obj* o, const char* setter) {
  if (o && o->GetModel()->HasModel()) return true;
  LogError("ERROR: %s: '%s' has no model; the money stream shows nothing\n", setter, o ? o->GetName() : "");
  return false;
}

Vector3 ModelPos(Obj* o) {
  Vector3 p;
  o->GetModel()->GetPos(p);
  return p;
}

Vector3 Centre(Obj* o) {
  Vector3 p;
  o->GetCenterPos(p);
  return p;
}

// A point of the body at a random share (a quarter to a half) of its radius
// along u.
Vector3 BodyPoint(Obj* o, const Vector3& centre, const Vector3& u) {
  // With a radius of 40 the point lies 10 to 20 units from the centre, inside the body rather than
  // on its surface.
  const float r = o->GetRadius();
  return Vector3{}.Scale(u, 0.25f * r + RandomFraction() * 0.25f * r).AddTo(centre);
}

} // namespace

void cFXStealStream::Release(PoolObject*) {
  thief.Unlink();
  victim.Unlink();
  clock = 0;
}

void cFXStealStream::Update(PoolObject* object, float) {
  Obj* from = HeldObj(thief);
  Obj* to = HeldObj(victim);
  // A flight takes at most 0.45 + 0.2 = 0.65 s, which is kStopLife; a longer flight would need a
  // larger kStopLife, or the last coins would be cut off.
  if (!from || !to || object->life < kStopLife) return;
  float interval = 0;
  // A refusal leaves before the clock is advanced, so the wait resumes where it stood once the
  // stream can be shown again.
  if (!Interval(from, to, &interval)) return;
  PlaceModel(object, from);
  clock += FXFrameTime();
  if (clock < interval) return;
  // The excess over the interval is dropped, so a frame emits one coin at most: with an interval
  // of 0.04 s and frames of 0.03 s, a coin leaves every 0.06 s.
  clock = 0;
  Vector3 u;
  RandomDirection(u);
  const float travel = 0.45f + RandomFraction() * 0.2f;
  CEngParticles& p = particles;
  p.SetSparks(false);
  p.BirthRate = 0;
  Vector3 start, end;
  Ends(from, to, u, &start, &end);
  p.InitPosMin = p.InitPosMax = start;
  Vector3 path;
  path.Sub(end, start);
  // Constant speed and a lifetime equal to the travel time make the coin expire just as it reaches
  // the end: 90 units in 0.45 s is 200 units a second. Equal minimum and maximum values leave no
  // spread.
  p.InitVelMin = p.InitVelMax = Vector3{}.Divide(path, travel);
  p.InitAccMin = p.InitAccMax = Vector3{0, 0, 0};
  p.LifeTime = travel;
  p.SizeLife = 1;
  p.SizeIni = p.SizeEnd = 35 + RandomFraction() * 5;
  p.RotIni = p.RotEnd = RandomFraction() * kFXTwoPi;
  p.RotVar = RandomFraction() * 0.7853982f - 0.3926991f;
  // One draw serves both sprites so that they stay 8 apart: a remainder of 3 starts at sprite 4
  // and ends at 12.
  const int n = Random15();
  p.SpriteIni = static_cast<unsigned char>(n % 7 + 1);
  p.SpriteEnd = static_cast<unsigned char>(n % 7 + 9);
  p.ApplyParams();
  p.SetColorRamp(true);
  p.SetColorRampTable(FXCharActionColorRamps[kMoneyRamp]);
  p.EmitAt(1, false, Matrix4{}.SetIdentity());
  Emitted(to);
}

void cFXBankerSteal::SetBanker(Obj* banker) {
  // Cleared before the model check, because a node index belongs to one model and Ends reads -1 as
  // no node.
  node = -1;
  if (!Modelled(banker, "cFXBankerSteal::SetBanker")) return;
  thief.Set(banker);
  node = banker->GetModel()->FindNode("DF_BankerSteal");
}

// A target without a model is accepted here; Interval then answers false for as long as the model
// is lacking.
void cFXBankerSteal::SetTarget(Obj* target) { victim.Set(target); }

bool cFXBankerSteal::Interval(Obj* from, Obj* to, float* seconds) {
  if (!from->GetModel()->HasModel() || !to->GetModel()->HasModel()) return false;
  // Distances up to 50 give the slowest rate, 0.15 s, and those from 380 on the fastest, 0.04 s;
  // at 200 the interval is 300 / 3000 = 0.1 s.
  const float d = Vector3{}.Sub(ModelPos(from), ModelPos(to)).Length();
  *seconds = std::clamp((500 - d) / 3000, 0.04f, 0.15f);
  return true;
}

void cFXBankerSteal::PlaceModel(PoolObject* object, Obj* banker) {
  Vector3 angles;
  banker->GetModel()->GetAngles(angles);
  object->model.SetPos(ModelPos(banker));
  object->model.SetAngles(angles);
}

// Coins end at the node's translation, taken from the last row of its matrix. Without a node, the
// configured displacement is turned by the banker's angles and added to his position, so it keeps
// to the same side of him as he turns.
void cFXBankerSteal::Ends(Obj* banker, Obj* target, const Vector3& u, Vector3* start, Vector3* end) {
  CEngModel* model = banker->GetModel();
  if (node != -1) {
    Matrix4 m;
    model->GetNodeMatrix(m, node, true, nullptr, 0);
    *end = Vector3{m.m[3][0], m.m[3][1], m.m[3][2]};
  } else {
    Vector3 angles;
    model->GetAngles(angles);
    rotate_euler(*end, Vector3{gvBankerStealPosX.value, gvBankerStealPosY.value, gvBankerStealPosZ.value}, angles);
    end->AddTo(ModelPos(banker));
  }
  *start = BodyPoint(target, ModelPos(target), u);
}

void cFXBankerSteal::Emitted(Obj* target) {
  // The toggle starts at 0, so the first coin sounds, the second is silent and the third sounds
  // again.
  toggle ^= 1;
  if (!toggle) return;
  int choice = Random15() % 3;
  // A repeated draw moves on to the next entry, so the same index is not used twice running: 2
  // after 2 becomes 0. The initial -1 matches no draw.
  if (choice == lastChoice) choice = (choice + 1) % 3;
  lastChoice = choice;
  const GVarString* sounds[3] = {&gvBankerSteal1Sound, &gvBankerSteal2Sound, &gvBankerSteal3Sound};
  if (SoundSys) SoundSys->PlayAt(sounds[choice]->Str(), ModelPos(target), GainToMillibel(gvBankerStealSoundVol.value));
}

void cFXPoliceSteal::SetAttacker(Obj* police) {
  if (Modelled(police, "cFXPoliceSteal::SetAttacker")) thief.Set(police);
}

void cFXPoliceSteal::SetAttacked(Obj* robbed) {
  if (Modelled(robbed, "cFXPoliceSteal::SetAttacked")) victim.Set(robbed);
}

bool cFXPoliceSteal::Interval(Obj*, Obj*, float* seconds) {
  *seconds = kInterval;
  return true;
}

void cFXPoliceSteal::PlaceModel(PoolObject* object, Obj* police) {
  Vector3 angles;
  police->GetCenterAng(angles);
  object->model.SetPos(Centre(police));
  object->model.SetAngles(angles);
}

// Both ends use the same direction u, so a coin that leaves one side of the robbed character
// arrives on the same side of the policeman.
void cFXPoliceSteal::Ends(Obj* police, Obj* robbed, const Vector3& u, Vector3* start, Vector3* end) {
  *start = BodyPoint(robbed, Centre(robbed), u);
  *end = BodyPoint(police, Centre(police), u);
}

namespace {
const EffectRegistration g_cFXBankerStealEffect(72, MakeEffect<cFXBankerSteal>);
const EffectRegistration g_cFXPoliceStealEffect(73, MakeEffect<cFXPoliceSteal>);
} // namespace
