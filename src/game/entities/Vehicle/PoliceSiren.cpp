/*
 * Flashes a police ship's blue and red lights from a looping phase. Init takes a share of the
 * common monitor and stores the two light positions; Update advances the phase and calls Flash
 * when it passes a mark; Flash emits on the follow model and, for a targeted ship, on the monitor.
 * Each Init needs one Release, since a shared count decides when the monitor is freed.
 */
#include "game/entities/Vehicle/PoliceSiren.h"

#include "game/entities/Vehicle/EmbeddedFXVehicle.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/GVar.h"
#include "game/global/Log.h"
#include "game/world/NetSession.h"
#include "game/world/World.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

GVarFloat gvFXVehicleSiren_DistGrow("FXVehicleSiren_DistGrow", 0, 1500.0f, "Vehicle Police Siren FX Distance for Grow");
GVarFloat gvFXVehicleSiren_SizeMin("FXVehicleSiren_SizeMin", 0, 3.0f, "Vehicle Police Siren FX Min Size (Mult)");
GVarFloat gvFXVehicleSiren_SizeMax("FXVehicleSiren_SizeMax", 0, 30.0f, "Vehicle Police Siren FX Max Size (Mult)");

namespace {

constexpr unsigned kSirenBlueSmall[9] = {0xFF8080FF, 0x208080FF, 0x308080FF, 0x408080FF, 0x5C8080FF,
                                         0x808080FF, 0xC48080FF, 0xFF8080FF, 0xFF8080FF};
constexpr unsigned kSirenBlueLarge[9] = {0xFF0000FF, 0x200000FF, 0x300000FF, 0x400000FF, 0x5C0000FF,
                                         0x800000FF, 0xC40000FF, 0xFF0000FF, 0xFF0000FF};
constexpr unsigned kSirenRedSmall[9] = {0xFFFF8080, 0x20FF8080, 0x30FF8080, 0x40FF8080, 0x5CFF8080,
                                        0x80FF8080, 0xC4FF8080, 0xFFFF8080, 0xFFFF8080};
constexpr unsigned kSirenRedLarge[9] = {0xFFFF0000, 0x20FF0000, 0x30FF0000, 0x40FF0000, 0x5CFF0000,
                                        0x80FF0000, 0xC4FF0000, 0xFFFF0000, 0xFFFF0000};

// The monitor all sirens share: made by the first siren, freed with the last.
struct SirenMonitor {
  CEngModel model;
  FXParticles particles;
};
SirenMonitor* g_sirenMonitor = nullptr;
int g_sirenUsers = 0;

// When the phase wraps to 0, now lies below each mark, so the wrap itself sets off no flash.
bool SirenCrossed(float before, float now, float mark) { return before < mark && now > mark; }

void SirenFlashes(FXParticles& p, const Vector3& at, bool blue, float small0, float small1, float large0,
                  float large1) {
  p.StillEmission();
  p.InitPosMin = p.InitPosMax = at;
  p.SizeIni = small0;
  p.SizeEnd = small1;
  p.SizeLife = 0.5f;
  p.LifeTime = 0.08f;
  p.SpriteIni = p.SpriteEnd = 2;
  p.EmitRamped(blue ? kSirenBlueSmall : kSirenRedSmall);
  // Only size, life and sprite change for the second, larger burst; the position and SizeLife set
  // above carry over to it.
  p.SizeIni = large0;
  p.SizeEnd = large1;
  p.LifeTime = 0.1f;
  p.SpriteIni = p.SpriteEnd = 5;
  p.EmitRamped(blue ? kSirenBlueLarge : kSirenRedLarge);
}

} // namespace

int PoliceSiren::MonitorUsers() { return g_sirenUsers; }
bool PoliceSiren::MonitorLoaded() { return g_sirenMonitor && g_sirenMonitor->model.HasModel(); }

void PoliceSiren::RenderMonitor() {
  if (MonitorLoaded()) g_sirenMonitor->model.RenderNow(0);
}

void PoliceSiren::Init() {
  phase_ = prevPhase_ = 0.9f * FXU();
  // Only the siren that raises the count to 1 tries to load. If that fails, later sirens do not
  // retry while the count stays above 0, and MonitorLoaded keeps the monitor out of use.
  if (++g_sirenUsers <= 1 && !MonitorLoaded()) {
    if (!g_sirenMonitor) g_sirenMonitor = new SirenMonitor();
    g_sirenMonitor->model.Load(gvFXVehicleEmbeddedFile.Str());
    if (g_sirenMonitor->model.HasModel()) {
      g_sirenMonitor->model.Disable();
      g_sirenMonitor->particles.Bind(&g_sirenMonitor->model, "Dummy01", "PoliceSiren");
    } else {
      LogError("ERROR : PoliceSiren: the monitor model '%s' cannot be loaded\n", gvFXVehicleEmbeddedFile.Str());
    }
  }
  Car* ship = owner_->GetOwner();
  if (!ship) return;
  CEngModel* model = ship->GetModel();
  for (int i = 0; i < 2; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "DF_SpeedTrail_%02d", i + 1);
    const int node = model->FindNode(name);
    // A model without this node leaves the offset as it was, which is zero after construction.
    if (node < 0) continue;
    model->GetNodePos(lightOffset_[i], node, false);
    lightOffset_[i].Sub(lightOffset_[i], owner_->referencePoint);
  }
}

void PoliceSiren::Release() {
  if (--g_sirenUsers > 0 || !g_sirenMonitor) return;
  g_sirenUsers = 0;
  delete g_sirenMonitor;
  g_sirenMonitor = nullptr;
}

void PoliceSiren::Update() {
  Car* ship = owner_->GetOwner();
  // Returning here leaves the phase untouched, so a hidden or stopped ship's siren later resumes
  // where it paused.
  if (!ship || !owner_->visible || ship->Motors().EngineLevel() <= 0 || owner_->appearFade < 0.8f) return;
  if (ship->followCam && !NetIsClient() && !NetIsServer()) return;
  const bool alarm = g_World->Alarm().IsOn();
  if (owner_->targeted && MonitorLoaded()) {
    Vector3 pos, ang;
    owner_->FollowModel().GetPos(pos);
    owner_->FollowModel().GetAngles(ang);
    g_sirenMonitor->model.SetPos(pos);
    g_sirenMonitor->model.SetAngles(ang);
  }
  phase_ += FXFrameTime();
  if (phase_ > 0.9f) phase_ = 0;
  const bool police = std::strcmp(ship->GetPilotName(0), "P_Police") == 0;
  // Blue fires at 0.1 and 0.2, red at 0.6 and 0.7 of a 0.9 cycle: a step from 0.09 to 0.11 gives
  // one blue flash. A long frame that passes both blue marks still flashes once.
  const bool blue = SirenCrossed(prevPhase_, phase_, 0.1f) || SirenCrossed(prevPhase_, phase_, 0.2f);
  const bool red = SirenCrossed(prevPhase_, phase_, 0.6f) || SirenCrossed(prevPhase_, phase_, 0.7f);
  if (police && (blue || red)) {
    // With the default variables a camera distance of 15000 gives 10, anything under 4500 gives 3
    // and anything over 45000 gives 30. The alarm factor comes after the limits, so it can reach
    // 45.
    float s = std::min(std::max(owner_->camDistance / gvFXVehicleSiren_DistGrow, gvFXVehicleSiren_SizeMin.value),
                       gvFXVehicleSiren_SizeMax.value);
    if (alarm) s *= 1.5f;
    if (blue) Flash(true, s, owner_->targeted);
    if (red) Flash(false, s, owner_->targeted);
  }
  prevPhase_ = phase_;
}

void PoliceSiren::Flash(bool blue, float s, bool monitor) {
  const Vector3& at = lightOffset_[blue ? 0 : 1];
  SirenFlashes(owner_->followSistPart, at, blue, 10 * s, 75 * s, 75 * s, 350 * s);
  // The monitor's sizes are fixed, as s follows the distance of the camera from the ship.
  if (monitor && MonitorLoaded()) SirenFlashes(g_sirenMonitor->particles, at, blue, 60, 450, 450, 2700);
}
