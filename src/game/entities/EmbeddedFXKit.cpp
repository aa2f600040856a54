/*
 * Shared groundwork for embedded effects: it looks up model nodes, binds particle handles to them
 * and reads node transforms and animation state. An effect binds first; binding caches the
 * system's particle and sprite counts, against which later placements are checked.
 */
#include "game/entities/EmbeddedFXKit.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/model/AnimGrupo.h"
#include "game/global/Log.h"
#include "game/world/World.h"

#include <algorithm>
#include <strings.h>

int FindEffectNode(CEngModel* model, const char* node, const char* who, bool required) {
  const int index = model->FindNode(node);
  if (index < 0 && required)
    LogError("ERROR : %s: model '%s' has no node %s; the effect is not installed\n", who, model->GetName(), node);
  return index;
}

bool HasEffectModel(CEngModel* model, const char* who) {
  if (model && model->HasModel()) return true;
  LogError("ERROR : %s: the owner has no model; the effect is not installed\n", who);
  return false;
}

bool FXParticles::Bind(CEngModel* model, const char* node, const char* who, int* index, bool nodeRequired) {
  // Dropping the old binding first means that a failed bind leaves a count of 0, so Place and Kill
  // touch no particle.
  Unbind();
  // Only the pointer is kept, for Overrun to log later, so the text must outlive the handle; a
  // string literal does.
  who_ = who;
  const int found = FindEffectNode(model, node, who, nodeRequired);
  if (index) *index = found;
  if (found < 0 || !Attach(model, found)) {
    // FindEffectNode has already logged a missing required node. This covers a node without a
    // system, and a missing node that was not required.
    if (found >= 0 || !nodeRequired)
      LogError("ERROR : %s: node %s of model '%s' carries no particle system; the effect is not installed\n", who,
               node, model->GetName());
    return false;
  }
  count_ = GetNParticles();
  sprites_ = GetSpriteCount();
  warned_ = false;
  return true;
}

void FXParticles::Overrun(int index) {
  // After Unbind the count is 0 and each Place with an index of 0 or more ends up here; an
  // unattached handle stays silent.
  if (warned_ || !IsAttached()) return;
  warned_ = true;
  LogWarning("WARNING : %s: particle %d lies past its system's %d; such particles are skipped\n", who_, index,
             count_);
}

void FXParticles::StillEmission() {
  BirthRate = 0;
  InitPosMin = InitPosMax = InitVelMin = InitVelMax = InitAccMin = InitAccMax = Vector3{0, 0, 0};
}

void FXParticles::EmitRamped(const unsigned* ramp, bool reuse, float stagger) {
  // The block must be applied before emitting, so that the new particle gets the values the caller
  // has just set.
  ApplyParams();
  SetColorRampTable(ramp);
  SetColorRamp(true);
  if (stagger > 0) EmitStaggered(1, reuse, stagger);
  else Emit(1, reuse);
}

void NodeTransform(CEngModel* model, int node, Vector3& position, Vector3& angles, bool animated) {
  Matrix4 m;
  model->GetNodeMatrix(m, node, animated, nullptr, 0);
  // The fourth row of the matrix holds the translation.
  position.Set(m.m[3][0], m.m[3][1], m.m[3][2]);
  angles = m.GetEulerAngles();
}

Vector3 ViewCameraPos() { return g_World->GetPlayerCamPos(g_World->GetSplitScreenPlayer()); }

const char* ChannelAnimName(CEngModel* model, int channel) {
  const AnimGrupoEntry* link = model->HasModel() ? model->GetChannelControl(channel) : nullptr;
  return link && link->Name() ? link->Name() : "";
}

float ChannelAnimTime(CEngModel* model, int channel) {
  const AnimGrupoEntry* link = model->HasModel() ? model->GetChannelControl(channel) : nullptr;
  // Also keeps the division below from meeting a rate of zero.
  if (!link || link->control.fps <= 0) return 0;
  // Frame 30 of an animation that starts at frame 10 and runs at 20 fps gives 1 second; a frame
  // before the first counts as 0.
  return std::max(0.0f, link->control.frame - static_cast<float>(link->control.firstFrame)) / link->control.fps;
}

// A null on either side matches nothing, not even another null.
bool EffectNameIs(const char* name, const char* wanted) { return name && wanted && strcasecmp(name, wanted) == 0; }
