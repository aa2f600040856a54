/*
 * Moves a fixed set of particles along one shared curve from the target's centre to the master's
 * baton. The two setters link the characters and `Start` staggers the streams; `Update` then
 * rebuilds the curve from where both stand, advances each stream's progress and places or kills
 * its particle. Progress below 0 means waiting, 0 to 1 flying, and 1 or more finished. If either
 * character is gone, the object's life is set to 0.
 */
#include "game/world/FX/Chars/BankMasterSuction.h"

#include "game/engine3d/OlvexEngTrails.h"
#include "game/entities/Obj.h"
#include "game/global/Random.h"
#include "game/sound/SoundSystem.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Chars/CharFXShared.h"
#include "game/world/FX/Chars/CharModels.h"
#include "game/world/FX/Frame/MissileFXKit.h"
#include "game/world/FX/Chars/StealFX.h"

using missile_fx::operator+;
using missile_fx::operator-;
using missile_fx::operator*;
using missile_fx::Turned;

// These three are offsets in the master's own axes; `Update` turns them by his angles before
// adding his position.
GVarFloat gvBankMasterBatonPosX("BankMasterBatonPosX", 0, 0.0f, "BankMaster Baton Displacement from center");
GVarFloat gvBankMasterBatonPosY("BankMasterBatonPosY", 0, 35.0f, "BankMaster Baton Displacement from center");
GVarFloat gvBankMasterBatonPosZ("BankMasterBatonPosZ", 0, -85.0f, "BankMaster Baton Displacement from center");

namespace {
// Every eighth departure clinks: with fourteen streams, once a use.
constexpr int kSuctionClinkEvery = 6;
constexpr float kSuctionSpeed = 2, kSuctionSize = 40, kSuctionSpread = 45;
} // namespace

void cFXBankMasterSuction::Attach(PoolObject* object) {
  BindParticles(object, particles, "Dummy01");
  soundCounter = 0;
  lastSound = 0;
}

void cFXBankMasterSuction::Release(PoolObject*) {
  master.Unlink();
  target.Unlink();
  soundCounter = 0;
  lastSound = 0;
}

void cFXBankMasterSuction::SetBankMaster(Obj* who) {
  if (ModelledOrLogged(who, "cFXBankMasterSuction::SetBankMaster")) master.Set(who);
}

void cFXBankMasterSuction::SetTarget(Obj* who) {
  if (ModelledOrLogged(who, "cFXBankMasterSuction::SetTarget")) target.Set(who);
}

void cFXBankMasterSuction::Start() {
  for (Stream& s : streams) {
    // A negative start is a delay: at a speed of 2 per second, -0.9 leaves after 0.45 s and -0.2
    // after 0.1 s.
    s.progress = Frac() * 0.9f - 0.9f;
    s.offset = RandomOffset(0.25f + Frac() * 0.75f);
    s.spin = RandomTurn();
  }
}

int cFXBankMasterSuction::StreamTransparency(float p) {
  // 255 is invisible. At p = 0.05 the result is 128, between 0.1 and 0.8 it is 0, and at p = 0.9
  // it is back to 127.
  if (p <= 0.1f) return 255 - static_cast<int>(p * 10 * 255);
  if (p < 0.8f) return 0;
  return static_cast<int>((p - 0.8f) * 5 * 255);
}

void cFXBankMasterSuction::Clink(Obj* m) {
  // The counter passes through 0 to 6 in silence, so the eighth call is the one that plays and
  // starts the count again.
  if (soundCounter <= kSuctionClinkEvery) {
    ++soundCounter;
    return;
  }
  soundCounter = 0;
  int choice = Random15() % 3;
  // Moving on by one avoids the same sound twice running: a repeated 2 becomes 0.
  if (choice == lastSound) choice = (choice + 1) % 3;
  const GVarString* sounds[3] = {&gvBankerSteal1Sound, &gvBankerSteal2Sound, &gvBankerSteal3Sound};
  Vector3 at;
  m->GetModel()->GetPos(at);
  if (SoundSys) SoundSys->PlayAt(sounds[choice]->Str(), at, GainToMillibel(gvBankerStealSoundVol.value));
  lastSound = choice;
}

void cFXBankMasterSuction::Update(PoolObject* object, float) {
  Obj* m = HeldObj(master);
  Obj* t = m ? HeldObj(target) : nullptr;
  if (!t || !m->GetModel()->HasModel()) {
    object->life = 0;
    return;
  }
  FollowModel(object, m);
  CEngModel* model = m->GetModel();
  Vector3 at, angles, centre;
  model->GetPos(at);
  model->GetAngles(angles);
  const float radius = 0.5f * t->GetRadius();
  t->GetCenterPos(centre);
  const Vector3 offset{gvBankMasterBatonPosX.value, gvBankMasterBatonPosY.value, gvBankMasterBatonPosZ.value};
  const Vector3 baton = at + Turned(offset, angles);
  const float d = Vector3().Sub(baton, centre).Length();
  // The inner control points lie behind the baton along the master's z axis, so the path bends
  // round and arrives in line with his facing. With d = 200 they are 100 and 50 units back.
  const Vector3 control[4] = {centre, baton - Turned(Vector3{0, 0, d / 2}, angles),
                              baton - Turned(Vector3{0, 0, d / 4}, angles), baton};
  Vector3 weighted[4];
  // The weights are the same for all streams, so they are prepared once a frame, outside the loop.
  CEngTrails::BezierPrepare(4, control, weighted);
  const float dt = FXFrameTime();
  for (int i = 0; i < kStreams; ++i) {
    Stream& s = streams[i];
    const float old = s.progress;
    s.progress += kSuctionSpeed * dt;
    const float p = s.progress;
    // Comparing the old and new progress catches the departure exactly once, however long the
    // frame is.
    if (old <= 0 && p > 0) Clink(m);
    // A waiting or finished stream must give up its particle, or its last sprite would stay. The
    // index is checked first, as the system may hold fewer particles than there are streams.
    if (p < 0 || p >= 1) {
      if (i < particles.GetNParticles()) particles.KillParticle(i);
      continue;
    }
    const int tr = StreamTransparency(p);
    Vector3 point;
    CEngTrails::BezierPoint(4, weighted, &point, p);
    // The spread blends from half the target's radius at the start to 45 at the baton: with a
    // radius of 30, p = 0.5 scales the offset by 37.5.
    point = point + s.offset * (radius + (kSuctionSpread - radius) * p);
    // The grey level falls as transparency rises, so a coin fades to black as well as to clear.
    const unsigned color = static_cast<unsigned>(tr) << 24 | static_cast<unsigned>(255 - tr) * 0x010101u;
    SetParticleChecked(particles, i, point, kSuctionSize, color, 1 + static_cast<int>(16 * p), s.spin);
  }
}

namespace {
const EffectRegistration g_cFXBankMasterSuctionEffect(90, MakeEffect<cFXBankMasterSuction>);
} // namespace
