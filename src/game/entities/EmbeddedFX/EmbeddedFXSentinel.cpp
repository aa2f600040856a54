/*
 * Shows what a sentinel's scanner is doing with status lights, sweeping beams and an alarm light.
 * Update asks ScannerState for the state, lets ShowState change the lights when it differs from
 * prevState_, and calls DrawBeams for states 2 and 3. DrawBeams swings the beams about the scanner
 * node, cuts them where they meet the world and feeds three trails per beam. Start sets
 * beamCount_, the bound ResetTrails loops to, and Attach must come before Update, which uses
 * owner_ unchecked.
 */
#include "game/engine3d/OlvexEngCollision.h"
#include "game/engine3d/OlvexEngModel.h"
#include "game/actions/ActCtrl.h"
#include "game/ai/Char/AIChar.h"
#include "game/entities/Char/Type/Sentinel.h"
#include "game/entities/EmbeddedFX/EmbeddedFXGVars.h"
#include "game/logic/Police/SentinelLogic.h"
#include "game/entities/EmbeddedFX/EmbeddedFXLaw.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/GVar.h"
#include "game/world/World.h"

#include <cmath>
#include <cstring>

GVarFloat gvSentinelLaserScanerDist("SentinelLaserScanerDist", 0, 4500.0f,
                                    "Max Distance to show Sentinel Laser Scaner");

bool EmbeddedFXSentinel::Start() {
  beamCount_ = kBeams;
  for (int b = 0; b < kBeams; ++b) {
    beam_[b].SetSegments(3);
    beam_[b].SetTexture(0);
    beam_[b].SetColor(0x800000);
    beam_[b].SetPointWidth(14);
    beam_[b].SetFade(false);
    sweep_[b].SetDrawMode(1);
    sweep_[b].SetSegments(11);
    sweep_[b].SetTexture(0);
    sweep_[b].SetColor(0x800000);
    sweep_[b].SetPointWidth(8);
    sweep_[b].SetFade(true);
    spot_[b].SetSegments(11);
    spot_[b].SetTexture(0);
    spot_[b].SetColor(0x800000);
    spot_[b].SetPointWidth(8);
    spot_[b].SetFade(true);
    sampleTime_[b] = phaseX_[b] = phaseY_[b] = 0;
  }
  beamFade_ = 1;
  light_.Reset();
  light_.SetMode(false);
  return true;
}

void EmbeddedFXSentinel::Stop() {
  status_.Unbind();
  scanner_.Unbind();
  ResetTrails();
  light_.Stop();
}

void EmbeddedFXSentinel::ResetTrails() {
  for (int b = 0; b < beamCount_; ++b) {
    beam_[b].Reset();
    sweep_[b].Reset();
    spot_[b].Reset();
  }
}

void EmbeddedFXSentinel::ResetBeams() {
  ResetTrails();
  status_.KillAll();
  scanner_.KillAll();
}

// Clearing prevState_ makes the next Update see any state but 0 as a change, which puts back the
// lights ResetBeams killed.
void EmbeddedFXSentinel::Enable(bool active) {
  if (active) prevState_ = 0;
  else ResetBeams();
}

bool EmbeddedFXSentinel::Attach(WithLife* owner) {
  owner_ = owner;
  CEngModel* model = owner->GetModel();
  const char* who = "EmbeddedFXSentinel";
  return HasEffectModel(model, who) && scanner_.Bind(model, "DF_LaserScaner", who, &scannerIndex_) &&
         status_.Bind(model, "DF_StatusLight", who, &statusIndex_) && light_.Attach(model);
}

int EmbeddedFXSentinel::ScannerState() {
  int state = owner_->Arrow().ConeStatus;
  cActCtrl* actions = owner_->GetActCtrl();
  auto* walker = owner_->IsType("WalkChar") ? static_cast<WalkChar*>(owner_) : nullptr;
  // A walker with a user index whose channel 0 action begins with "Action" overrides the cone
  // status: 3 with a point target, 2 without.
  if (walker && walker->GetUserIndex() != -1 && actions &&
      std::strncmp(actions->GetChannelAction(0), "Action", 6) == 0) {
    state = SentinelGetPointTarget(walker) ? 3 : 2;
  } else if (state == 0) {
    auto* agent = dynamic_cast<cAIChar*>(owner_->GetAI());
    if (agent && agent->GetState() == CHASE_WITH_ACTION_CHAR) state = 3;
  }
  // Checked last so that death beats every case above.
  if (owner_->Life <= 0) state = 0;
  return state;
}

void EmbeddedFXSentinel::ShowState(unsigned beamColor) {
  if (state_ == 0) {
    status_.Kill(0);
    status_.Kill(1);
  } else {
    // state_ indexes this table, so it has to stay within 0 to 3.
    static constexpr unsigned kStatus[4] = {0, 0x3000FF00, 0x30FFFF00, 0x30FF0000};
    status_.Place(0, 0, 0, 0, 32, 0x10FFFFFF, 1);
    status_.Place(1, 0, 0, 0, 135, kStatus[state_], 5);
  }
  if (state_ >= 2) scanner_.Place(0, 0, 0, 0, 65, beamColor | 0x30000000, 5);
  else scanner_.Kill(0);
}

void EmbeddedFXSentinel::Update(float dt) {
  const bool alarm = g_World->Alarm().IsOn() && !owner_->followCam;
  light_.SetOn(alarm);
  if (alarm) light_.Update(dt);
  if (scannerIndex_ < 0 || statusIndex_ < 0) return;
  state_ = ScannerState();
  const unsigned color = state_ == 2 ? 0xFFE620 : 0xFF0000;
  const bool changed = state_ != prevState_;
  if (changed) ShowState(color);
  CEngModel* model = owner_->GetModel();
  Vector3 pos;
  model->GetPos(pos);
  const float far = gvSentinelLaserScanerDist;
  // Beams can reach into view while the model itself is out of it, so a camera closer than the
  // limit is enough. Squared lengths save a root.
  const bool near = model->IsVisible() || Vector3().Sub(ViewCameraPos(), pos).LengthSq() < far * far;
  if ((state_ == 2 || state_ == 3) && near) DrawBeams(dt, color, changed);
  else if (beam_[0].IsActive()) ResetTrails();
  prevState_ = state_;
}

void EmbeddedFXSentinel::DrawBeams(float dt, unsigned c, bool changed) {
  // beamFade_ acts as a transparency: from 1 it falls to 0 in 0.2 s, fading the beams in after a
  // change.
  MoveTowards(beamFade_, 0, 5 * dt);
  if (changed) {
    beamFade_ = 1;
    ResetTrails();
    static constexpr float kPi = 3.1415927f;
    // The cosines of these phases are 1 or -1, so the four beams start at the four corners of the
    // sweep.
    static constexpr float kStartX[kBeams] = {0, 0, kPi, kPi}, kStartY[kBeams] = {0, kPi, 0, kPi};
    for (int b = 0; b < kBeams; ++b) {
      phaseX_[b] = kStartX[b];
      phaseY_[b] = kStartY[b];
    }
  }
  CEngModel* model = owner_->GetModel();
  Vector3 origin, nodeAngles, heading;
  NodeTransform(model, scannerIndex_, origin, nodeAngles);
  model->GetAngles(heading);
  const float far = gvSentinelStdFar;
  const int fade = static_cast<int>(beamFade_ * 255);
  const int beams = state_ == 2 ? 1 : 4;
  for (int b = 0; b < beams; ++b) {
    // cos(pi/2) is 0, so the single beam of state 2 swings by its Y angle alone; at 5 radians per
    // second a full cycle takes about 1.26 s.
    if (state_ == 3) phaseX_[b] += dt;
    else phaseX_[b] = 1.5707964f;
    phaseY_[b] += 5 * dt;
    const Vector3 sweep{std::cos(phaseX_[b]) * gvSentinelStdFovX / 4, std::cos(phaseY_[b]) * gvSentinelStdFovY / 4, 0};
    const Vector3 d = Turned(Turned(Vector3{0, 0, -1}, sweep), heading);
    Vector3 end, hit;
    end.Add(origin, Vector3().Scale(d, far));
    float length = far;
    if (WorldLineTest(&origin, &end, &hit, nullptr)) {
      length = Vector3().Sub(hit, origin).Length();
      end = hit;
    }
    beam_[b].AddPointFull(origin, 4, c | 0x78000000);
    beam_[b].AddPointFull(end, 4, c | 0x96000000);
    beam_[b].SetTransparency(fade);
    sampleTime_[b] += dt;
    // A new sample is laid down after more than 16 ms; on frames in between only the newest points
    // move, so sampling doesn't speed up with the frame rate.
    if (sampleTime_[b] > 0.016f) {
      sampleTime_[b] = 0;
      sweep_[b].SetHeadPos(end);
      sweep_[b].AddPointFull(origin, 0, c | 0xBE000000);
      // An end that hit nothing is drawn fainter: 0xC8 is more transparent than 0x80.
      spot_[b].AddPointColor(end, c | (length < far ? 0x80000000u : 0xC8000000u));
    } else {
      sweep_[b].SetHeadPos(origin);
      sweep_[b].SetPoint(1, &end, nullptr, nullptr);
      spot_[b].SetHeadPos(end);
    }
    sweep_[b].SetTransparency(fade);
    spot_[b].SetTransparency(fade);
  }
}
