/*
 * Makes short electric arcs jump between vertices of paired ray nodes on the messenger's model.
 * Attach finds the nodes and must succeed before Update. Each arc slot goes round a cycle:
 * TryStart picks two free vertices, Draw lays the trail and its glows while life remains, and
 * EndArc clears them. The marks record which vertices are in use, so that new arcs avoid them, and
 * Runs decides each frame whether the effect shows at all.
 */
#include "game/entities/EmbeddedFX/EmbeddedFXMessenger.h"

#include "game/actions/ActCtrl.h"
#include "game/engine3d/OlvexEngModel.h"
#include "game/entities/WithLife.h"
#include "game/global/GVar.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

GVarFloat gvMessengerLightingDist("MessengerLightingDist", 0, 2000.0f,
                                  "Max Distance to show Messenger Lighting Effects");

bool EmbeddedFXMessenger::Start() {
  for (int k = 0; k < kArcs; ++k) {
    life_[k] = 0;
    trails_[k].SetSegments(8);
    trails_[k].SetSmooth(false);
    trails_[k].SetColor(0xC0C0FF);
    trails_[k].SetTexture(3);
    trails_[k].SetWidth(1, 1);
    trails_[k].SetFade(false);
  }
  std::memset(marks_, 0, sizeof marks_);
  return true;
}

void EmbeddedFXMessenger::Stop() {
  for (int k = 0; k < kArcs; ++k) {
    life_[k] = 0;
    trails_[k].Reset();
  }
  glow_.Unbind();
}

void EmbeddedFXMessenger::Enable(bool active) {
  if (!active) ResetArcs();
}

// The arcs' lives are kept: one cut short here goes on with its old ends once the effect runs
// again, and Draw marks those ends anew.
void EmbeddedFXMessenger::ResetArcs() {
  for (CEngTrails& t : trails_) t.Reset();
  glow_.KillAll();
  std::memset(marks_, 0, sizeof marks_);
}

bool EmbeddedFXMessenger::Attach(WithLife* owner) {
  owner_ = owner;
  CEngModel* model = owner->GetModel();
  const char* who = "EmbeddedFXMessenger";
  if (!HasEffectModel(model, who) || !glow_.Bind(model, "DF_GlowLighting", who, &glowIndex_)) return false;
  for (int i = 0; i < kRays; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "DF_Rayos_%02d", i + 1);
    rayNode_[i] = FindEffectNode(model, name, who);
    if (rayNode_[i] < 0) return false;
    rayOrder_[i] = i;
  }
  return true;
}

bool EmbeddedFXMessenger::Runs() {
  CEngModel* model = owner_->GetModel();
  if (!model->HasModel() || !model->IsVisiblePlain() || owner_->Life < 1) return false;
  const float far = gvMessengerLightingDist;
  Vector3 centre;
  owner_->GetCenterPos(centre);
  // Compares squares, which spares the square root; the setting is read on each call, so a change
  // takes effect at once.
  if (Vector3().Sub(centre, ViewCameraPos()).LengthSq() > far * far) return false;
  cActCtrl* actions = owner_->GetActCtrl();
  // An owner without an action controller counts as not relaxing.
  return !actions || std::strcmp(actions->GetChannelAction(0), "Relax") != 0;
}

void EmbeddedFXMessenger::Update(float dt) {
  if (!Runs()) {
    if (active_) ResetArcs();
    active_ = false;
    return;
  }
  active_ = true;
  for (int k = 0; k < kArcs; ++k) {
    if (life_[k] <= 0) {
      // A new arc is first drawn on the next frame, since the slot is skipped after the attempt.
      TryStart(k);
      continue;
    }
    life_[k] -= dt;
    if (life_[k] > 0) Draw(k);
    if (life_[k] <= 0) EndArc(k);
  }
}

void EmbeddedFXMessenger::TryStart(int k) {
  CEngModel* model = owner_->GetModel();
  life_[k] = 0.12f + 0.18f * FXU();
  const int u = Random15() % 4;
  const bool forward = Random15() & 1;
  // Arcs join only nodes of the same pair, in either direction: u = 2 gives entries 4 and 5, or 5
  // and 4. The two ends are therefore on different nodes.
  const int a = rayOrder_[forward ? 2 * u : 2 * u + 1], b = rayOrder_[forward ? 2 * u + 1 : 2 * u];
  Vector3 A;
  int va = 0;
  model->GetRandomVerticesEx(&A, nullptr, nullptr, 1, -1, &va, rayNode_[a], nullptr);
  Vector3 candidates[10];
  int indexes[10];
  model->GetRandomVerticesEx(candidates, nullptr, nullptr, 10, 0, indexes, rayNode_[b], nullptr);
  float nearest = 0, best = 0;
  int vb = -1;
  bool anyFree = false;
  for (int j = 0; j < 10; ++j) {
    const int v = indexes[j];
    if (v < 0 || v >= kMarks || marks_[b][v]) continue;
    // Two values are kept in squared distance: the nearest of all free candidates, and the nearest
    // one beyond 80. The test below then needs every free candidate to be at least 100 away: 120
    // and 150 start an arc to the first, while 90 and 150 start none.
    const float e = Vector3().Sub(candidates[j], A).LengthSq();
    if (!anyFree || e < nearest) nearest = e;
    anyFree = true;
    if (e > 80 && (vb < 0 || e <= best)) {
      vb = v;
      best = e;
    }
  }
  Vector3 bend;
  RandomDirection(bend);
  bend_[k].Scale(bend, 4 + 5 * FXU());
  // The marks hold the first vertices of each ray node only: a start from a
  // vertex past them is refused like one from a vertex in use.
  if (vb < 0 || nearest < 100 || va < 0 || va >= kMarks || marks_[a][va] || marks_[b][vb]) {
    // With no life left the slot tries again on the next running frame.
    life_[k] = 0;
    return;
  }
  arcNode_[k][0] = a;
  arcNode_[k][1] = b;
  arcVertex_[k][0] = va;
  arcVertex_[k][1] = vb;
}

void EmbeddedFXMessenger::Draw(int k) {
  CEngModel* model = owner_->GetModel();
  // Stays 0 until the last 0.15 s and then climbs to 255: at 0.075 s left it is 128, which puts
  // the outer glow at its limit of 255 and the inner one at 160.
  const int tr = 255 - static_cast<int>(255 * std::min(1.0f, 20 * life_[k] / 3));
  const int a = arcNode_[k][0], b = arcNode_[k][1];
  marks_[a][arcVertex_[k][0]] = marks_[b][arcVertex_[k][1]] = 1;
  Vector3 control[3];
  // The ends are looked up again each frame by their stored vertex, so the arc follows the model
  // as it moves.
  model->GetRandomVerticesEx(&control[0], nullptr, nullptr, 1, -1, nullptr, rayNode_[a], &arcVertex_[k][0]);
  model->GetRandomVerticesEx(&control[2], nullptr, nullptr, 1, -1, nullptr, rayNode_[b], &arcVertex_[k][1]);
  control[1] = (control[0] + control[2]) * 0.5f + bend_[k];
  LayArc(trails_[k], tr, control, 3, 0x18A4A4FF, [](int s, int last, Vector3& p) {
    // Only the inner points are shaken; the first and last stay on their vertices, where the glows
    // sit.
    if (s > 0 && s < last) p.AddTo(ArcJitter(0.3f + 1.1f * FXU()));
    return 2 + FXU();
  });
  const unsigned outer = static_cast<unsigned>(std::min(255, tr + 192)) << 24 | 0x5C5CFF;
  const unsigned inner = static_cast<unsigned>(std::min(255, tr + 32)) << 24 | 0x8080FF;
  // Each arc owns four particles from 4 * k on, so twelve arcs use 0 to 47; EndArc relies on the
  // same layout.
  glow_.Place(4 * k, control[0], 44, outer, 2);
  glow_.Place(4 * k + 1, control[0], 12, inner, 2);
  glow_.Place(4 * k + 2, control[2], 44, outer, 2);
  glow_.Place(4 * k + 3, control[2], 12, inner, 2);
}

void EmbeddedFXMessenger::EndArc(int k) {
  trails_[k].Reset();
  for (int i = 0; i < 4; ++i) glow_.Kill(4 * k + i);
  // Frees both vertices for other arcs; without this they would stay refused until the next full
  // reset.
  marks_[arcNode_[k][0]][arcVertex_[k][0]] = 0;
  marks_[arcNode_[k][1]][arcVertex_[k][1]] = 0;
}
