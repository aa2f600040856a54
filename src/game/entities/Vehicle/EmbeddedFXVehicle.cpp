/*
 * Keeps a follow model of particle systems on a ship and runs the ship's appear fade, siren and
 * second effect. Start loads the follow model and Attach ties it to a ship; MakeVehicleEmbeddedFX
 * runs both in that order and discards the effect if either fails. Update then works out whether
 * the ship is traffic or the first player's target. PostTransform copies the ship model's
 * transform and drives the fade and the sub-effects, while Render draws the follow model and any
 * target close-up.
 */
#include "game/entities/Vehicle/EmbeddedFXVehicle.h"

#include "game/ai/AI.h"
#include "game/entities/EmbeddedFXInstall.h"
#include "game/entities/Vehicle/EmbeddedFXShipSecond.h"
#include "game/entities/Vehicle/PoliceSiren.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/EntityEffects.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/GVar.h"
#include "game/global/Log.h"
#include "game/world/FX/Ships/VehicleDamage.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

#include <cstring>

GVarString gvFXVehicleEmbeddedFile("FXVehicleEmbeddedFile", 0, "Models/GFX/VehicleEmbeddedFX.M3D",
                                   "Default Model for Vehicle Embedded Effects");
GVarString gvFXTrafficEmbeddedFile("FXTrafficEmbeddedFile", 0, "Models/GFX/TrafficEmbeddedFX.M3D",
                                   "Default Model for Traffic Embedded Effects");

// Stop sets both pointers to null, so after a proper Stop this does nothing.
EmbeddedFXVehicle::~EmbeddedFXVehicle() {
  // Stop releases both; a forgotten Stop must not leak the shared monitor.
  if (siren_ || other_) Stop();
}

// The traffic flag must be set before this call, since it picks the file and decides whether a
// second particle system is required.
bool EmbeddedFXVehicle::Start() {
  referencePoint.Set(0, 0, 0);
  appearing_ = false;
  appearFade = 1;
  visibilityTime = 0;
  visible = false;
  targeted = false;
  const char* file = traffic ? gvFXTrafficEmbeddedFile.Str() : gvFXVehicleEmbeddedFile.Str();
  followModel_.Load(file);
  if (!followModel_.HasModel()) {
    LogError("ERROR : EmbeddedFXVehicle: the follow model '%s' cannot be loaded; the ship has no embedded effect\n",
             file);
    return false;
  }
  // Stays out of the render list until PostTransform finds the ship's model enabled, visible and
  // active.
  followModel_.Disable();
  const char* who = "EmbeddedFXVehicle";
  return followSistPart.Bind(&followModel_, "Dummy01", who) &&
         (traffic || followSistPart2.Bind(&followModel_, "Dummy02", who));
}

// Needs a successful Start first. It may be called again when the ship's model changes: the siren
// and second effect are then matched to the new model name.
bool EmbeddedFXVehicle::Attach(Car* ship) {
  ship_ = ship;
  CEngModel* model = ship->GetModel();
  const char* who = "EmbeddedFXVehicle";
  if (!HasEffectModel(model, who) || !followModel_.HasModel()) return false;
  followModel_.SetSortBias(-model->GetRadius(), 1);
  const int root = FindEffectNode(model, "DC_Root", who);
  if (root < 0) return false;
  model->GetNodePos(referencePoint, root, false);
  const char* name = ship->GetModelName();
  if (std::strncmp(name, "SPoli", 5) == 0) {
    // A siren that already exists is released and initialised again, not allocated anew.
    if (siren_) siren_->Release();
    else siren_ = new PoliceSiren(this);
    siren_->Init();
  } else if (siren_) {
    siren_->Release();
    delete siren_;
    siren_ = nullptr;
  }
  AttachSecond(ship);
  return true;
}

void EmbeddedFXVehicle::AttachSecond(Car* ship) {
  if (other_) other_ = DiscardEffect(other_);
  // A null result is normal for ships without a second effect, so it does not make Attach fail.
  other_ = MakeShipSecond(this, ship->GetModelName());
}

void EmbeddedFXVehicle::Stop() {
  // Clears the traffic choice, so SetTraffic has to be called again before another Start.
  traffic = false;
  if (followModel_.HasModel()) followModel_.Disable();
  followSistPart.Unbind();
  followSistPart2.Unbind();
  if (siren_) {
    siren_->Release();
    delete siren_;
    siren_ = nullptr;
  }
  if (other_) other_ = DiscardEffect(other_);
}

void EmbeddedFXVehicle::Update(float) {
  // Worked out afresh on each update, so losing the target, or entering split screen, drops the
  // mark at once.
  targeted = false;
  if (!ship_) return;
  if (gvSplitScreen.value) {
    traffic = false;
    return;
  }
  Entity* user = g_World->GetPlayer(0);
  if (user && user != ship_ && user->IsType("Car")) {
    const char* target = static_cast<Car*>(user)->Targets().GetTarget();
    if (target && *target) targeted = std::strcmp(target, ship_->GetName()) == 0;
  }
  if (const cAI* agent = ship_->GetAI()) {
    // For a ship with an AI agent, being in traffic only ever sets the flag here. Without an agent
    // the flag follows the ship's traffic state both ways.
    if (agent->IsInTraffic()) traffic = true;
  } else {
    traffic = ship_->Traffic().IsActive();
  }
}

void EmbeddedFXVehicle::ShowFollow(bool show) {
  if (show) followModel_.Enable();
  else followModel_.Disable();
  visible = show;
  // Restarts the clock that PostTransform uses to decide when a hidden ship needs no more work.
  visibilityTime = 0;
}

void EmbeddedFXVehicle::PostTransform() {
  if (!ship_ || !followModel_.HasModel()) return;
  CEngModel* model = ship_->GetModel();
  if (!model->HasModel()) return;
  const bool seen = model->IsEnabled() && model->IsVisible() && ship_->IsActive();
  if (seen && (!visible || !followModel_.IsEnabled())) ShowFollow(true);
  else if (!seen && (visible || followModel_.IsEnabled())) ShowFollow(false);
  visibilityTime += FXFrameTime();
  // For the first second after hiding, the transform and camera distance are still kept up to
  // date; after that an unseen ship is skipped.
  if (!visible && visibilityTime > 1 && !model->IsVisible()) return;
  visible = model->IsVisible();
  model->SetSortBias(visible && ship_->followCam ? 200.0f : 0.0f, 1);
  Vector3 pos, ang;
  model->GetPos(pos);
  model->GetAngles(ang);
  followModel_.SetPos(pos);
  followModel_.SetAngles(ang);
  // In split screen the other view's camera is measured, as the ships have
  // always done.
  const int view = gvSplitScreen.value ? g_World->GetSplitScreenPlayer() ^ 1 : g_World->GetSplitScreenPlayer();
  camDistance = Vector3().Sub(pos, g_World->GetPlayerCamPos(view)).Length();
  Appear(model);
  // The siren and second effect run after camDistance is set, because the probe's lights scale by
  // it.
  if (siren_) siren_->Update();
  if (other_) other_->PostTransform();
}

void EmbeddedFXVehicle::Appear(CEngModel* model) {
  if (gvSplitScreen.value || !appearing_) {
    appearFade = 1;
    return;
  }
  // The fade takes one second. At appearFade 0.25 the effect parameter below is 0.75.
  MoveTowards(appearFade, 1, FXFrameTime());
  const int effect = model->GetRenderEffect();
  if (appearFade >= 1) {
    // Only the appear effect is removed here. If some other render effect has taken over, it is
    // left alone while the fade runs on.
    if (effect == kRenderAppear) model->SetRenderEffect(0);
  } else if (effect == 0 || effect == kRenderAppear) {
    if (effect == 0) model->SetRenderEffect(kRenderAppear);
    model->SetRenderEffectParam(0, 1 - appearFade);
  }
}

void EmbeddedFXVehicle::StartAppear() {
  appearing_ = true;
  appearFade = 0;
  visibilityTime = 0;
  CEngModel* model = ship_ ? ship_->GetModel() : nullptr;
  if (!model || !model->HasModel()) return;
  model->SetRenderEffect(kRenderAppear);
  // Sets the fade fully out straight away, so the ship is not drawn solid before the next
  // PostTransform.
  model->SetRenderEffectParam(0, 1);
}

void EmbeddedFXVehicle::Enable(bool active) {
  // Only the disabling of a shown effect needs work; PostTransform shows the follow model again by
  // itself.
  if (active || !visible) return;
  if (followModel_.HasModel()) followModel_.Disable();
  visible = false;
  appearFade = 1;
  visibilityTime = 0;
  appearing_ = false;
  CEngModel* model = ship_ ? ship_->GetModel() : nullptr;
  // The check keeps a render effect set by someone else from being cleared.
  if (model && model->HasModel() && model->GetRenderEffect() == kRenderAppear) {
    model->SetRenderEffect(0);
    model->SetRenderEffectParam(0, 0);
  }
}

void EmbeddedFXVehicle::Render() {
  if (followModel_.HasModel()) {
    // followSistPart is hidden only for this draw and shown again right after it.
    followSistPart.SetVisible(false);
    followModel_.RenderNow(0);
    followSistPart.SetVisible(true);
  }
  cFXVehicleDamage* damage = motorFX_;
  // The pointer is cleared before the targeted test, so it serves one render at most. The damage
  // effect must set it again for each close-up.
  motorFX_ = nullptr;
  if (!targeted) return;
  if (damage) damage->RenderMotorModel();
  if (siren_) PoliceSiren::RenderMonitor();
}

static void MakeVehicleEmbeddedFX(Car* ship, bool traffic, EmbeddedFX** out) {
  auto* fx = new EmbeddedFXVehicle();
  // Has to come before Start, which reads the flag.
  fx->SetTraffic(traffic);
  const bool started = fx->Start();
  *out = started && fx->Attach(ship) ? fx : DiscardEffect(fx);
}

namespace {
// The variable exists only for its initialiser, which registers the factory during static
// initialisation; the comma expression makes the result true.
const bool g_vehicleEmbeddedFXHooked = (CreateVehicleEmbeddedFX.Set(MakeVehicleEmbeddedFX), true);
} // namespace
