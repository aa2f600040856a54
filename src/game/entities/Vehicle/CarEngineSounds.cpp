// The engine sounds: a main loop and a second layer, each cross-faded with
// its partner when the engines are hacked or recover, driven by the load on
// the engines and by the speed above the top speed. A slot keeps its presets
// in its stored values: volume and pitch 0 (idle), 1 (full load), 2 (top
// speed), 3 (computed), the fade time in time0 and the partner's volume at
// the start of a fade in vol4.
#include "game/entities/Vehicle/Car.h"

#include <algorithm>

GVarFloat gvNPCSndMotorVolFactor("NPCSndMotorVolFactor", 0, 3.0f, "Indicates the extra factor for NPC ship motor engines");
extern GVarInt gvVehicleEditingMode;

namespace {

constexpr int kMainSlot = 0, kLayerSlot = 1, kHackedSlot = 2, kHackedLayerSlot = 3, kOtherViewSlot = 8;

void Drive(SoundOwner* owner, EntitySound& s, float load, float over, bool aboveTop) {
  if (aboveTop) {
    s.vols[3] = s.vols[1] + (s.vols[2] - s.vols[1]) * over;
    s.pitches[3] = s.pitches[1] + (s.pitches[2] - s.pitches[1]) * over;
  }
  const int top = aboveTop ? 3 : 1;
  s.SetVolume(owner, s.vols[0] + (s.vols[top] - s.vols[0]) * load);
  s.pitch = s.pitches[0] + (s.pitches[top] - s.pitches[0]) * load;
}

// The sound fades in over its fade time while its partner fades out.
void CrossFade(SoundOwner* owner, EntitySound& s, EntitySound& partner) {
  if (s.time < 0) {
    partner.vols[4] = partner.volume;
    s.time = 0;
  }
  float b = s.times[0] > 0 ? s.time / s.times[0] : 1;
  if (b > 1) b = 1;
  partner.SetVolume(owner, (1 - b) * partner.vols[4]);
  s.SetVolume(owner, s.volume * b);
  partner.time = -1;
}

} // namespace

void Car::UpdateEngineSounds(float) {
  SndInterface& snd = GetSndInterface();
  EntitySound* slot8 = snd.GetSound(kOtherViewSlot);
  const bool ownView = followCam || IsParked() || !slot8;
  EntitySound* mainLoop = ownView ? snd.GetSound(kMainSlot) : slot8;
  EntitySound* silenced = ownView ? slot8 : snd.GetSound(kMainSlot);
  if (silenced && silenced->volume != 0) silenced->SetVolume(this, 0);
  const bool normal = !BoostDeact && MotorDCnt <= 0;
  EntitySound* M = normal ? mainLoop : snd.GetSound(kHackedSlot);
  EntitySound* P = normal ? snd.GetSound(kHackedSlot) : mainLoop;
  EntitySound* L = snd.GetSound(normal ? kLayerSlot : kHackedLayerSlot);
  EntitySound* Q = snd.GetSound(normal ? kHackedLayerSlot : kLayerSlot);
  if (M && P && L && Q) {
    if (gvVehicleEditingMode.value) {
      for (EntitySound* s : {M, P, L, Q}) s->SetVolume(this, 0);
      return;
    }
    const bool layer = followCam != nullptr;
    if (!layer) L->SetVolume(this, 0);
    const float load = std::min(FxStrafe * FxStrafe + FxThrust * FxThrust, 1.0f);
    const bool aboveTop = Speed > MaxSpeed;
    const float over = aboveTop && kMaxSpeed > MaxSpeed ? (Speed - MaxSpeed) / (kMaxSpeed - MaxSpeed) : 0;
    Drive(this, *M, load, over, aboveTop);
    if (layer) Drive(this, *L, load, over, aboveTop);
    CrossFade(this, *M, *P);
    if (layer) CrossFade(this, *L, *Q);
    if (ai || IsNetShip())
      for (EntitySound* s : {M, P, L, Q}) s->volume *= gvNPCSndMotorVolFactor;
  }
}
