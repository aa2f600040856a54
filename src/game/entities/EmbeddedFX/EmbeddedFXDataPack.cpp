/*
 * Draws a laser along the data pack's own downward axis and fades its glow and letters between
 * empty and filled. SetStatus only records a request; Update moves level_ towards it and applies
 * the level to the particles and the beam's transparency. The beam's points are rebuilt in each
 * visible update, even when no fade is running.
 */
#include "game/entities/EmbeddedFX/EmbeddedFXDataPack.h"

#include "game/entities/Obj.h"
#include "game/global/GVar.h"
#include "game/entities/EmbeddedFX/EmbeddedFXGVars.h"

GVarFloat gvDataPackLaserSize("DataPackLaserSize", 0, 8.0f, "DataPack Size of the Laser");
GVarFloat gvDataPackLaserLong("DataPackLaserLong", 0, 225.0f, "DataPack Long of the Laser");
GVarFloat gvDataPackInterTime("DataPackInterTime", 0, 0.6f, "DataPack Interpolate Status Time");

bool EmbeddedFXDataPack::Start() {
  laserTrail_.SetSegments(4);
  return true;
}

void EmbeddedFXDataPack::Stop() {
  rootIndex_ = glowIndex_ = lettersIndex_ = laserIndex_ = -1;
  glow_.Unbind();
  letters_.Unbind();
  laser_.Unbind();
}

void EmbeddedFXDataPack::Enable(bool active) {
  if (!active) laserTrail_.Reset();
}

bool EmbeddedFXDataPack::Attach(Obj* owner) {
  owner_ = owner;
  CEngModel* model = owner->GetModel();
  const char* who = "EmbeddedFXDataPack";
  if (!HasEffectModel(model, who)) return false;
  rootIndex_ = FindEffectNode(model, "DC_Root", who);
  if (rootIndex_ < 0 || !glow_.Bind(model, "DOB_DataPack_Glow", who, &glowIndex_) ||
      !letters_.Bind(model, "DOB_DataPack_Letras", who, &lettersIndex_) ||
      !laser_.Bind(model, "DF_Laser", who, &laserIndex_))
    return false;
  // A pack attached while the tube state is nonzero asks for the filled look at once, without
  // waiting for a later SetStatus.
  if (gvMessengerTubeState.value != 0) SetStatus(true);
  return true;
}

void EmbeddedFXDataPack::Update(float dt) {
  CEngModel* model = owner_->GetModel();
  if (!model->HasModel()) return;
  // Returning here also halts the fade: level_ keeps its value and moves on once the pack is
  // visible again.
  if (!model->IsVisible()) {
    shown_ = false;
    laserTrail_.Reset();
    return;
  }
  shown_ = true;
  Vector3 pos, ang;
  model->GetPos(pos);
  model->GetAngles(ang);
  const Vector3 d = Turned(Vector3{0, -1, 0}, ang);
  Vector3 base, mid, end;
  // The beam starts 50 units behind the position, so with a length of 225 it ends 175 units past
  // it.
  base.Sub(pos, Vector3().Scale(d, 50));
  const float size = gvDataPackLaserSize, length = gvDataPackLaserLong;
  mid.Add(base, Vector3().Scale(d, length * 0.5f));
  end.Add(base, Vector3().Scale(d, length));
  laserTrail_.Clear();
  laserTrail_.AddPointFull(base, size, 0x10FF1818);
  laserTrail_.AddPointFull(mid, size, 0x10FF1818);
  laserTrail_.AddPointFull(end, size * 0.5f, 0x20FF1010);
  // A status switched back during a change leaves the settled status equal
  // to the request while the level is still on its way: it moves back too.
  const float target = status_ ? 1.0f : 0.0f;
  if (status_ == currentStatus_ && level_ == target) return;
  const float time = gvDataPackInterTime;
  // With 0.6 s, an update of 0.06 s moves the level by 0.1. A time of zero or less makes the full
  // step at once and avoids the division.
  MoveTowards(level_, target, time > 0 ? dt / time : 1.0f);
  if (level_ == 0.0f || level_ == 1.0f) currentStatus_ = status_;
  const bool visible = level_ > 0;
  for (FXParticles* p : {&glow_, &letters_}) {
    p->SetVisible(visible);
    p->SetAlpha(level_);
  }
  if (visible) laserTrail_.SetTransparency(255 - static_cast<int>(level_ * 255));
  else laserTrail_.Reset();
}
