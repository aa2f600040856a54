/*
 * Drives green arcs that creep over a model's vertices while the gambler is visible. Attach finds
 * the nodes and binds the head through SetHeadModel. Update then gives each arc a random life,
 * starts it on a random vertex, draws it from its ring of stored points and lets it gain or lose
 * points as it steps. Points are kept relative to the gambler, so they follow it when it moves or
 * turns. A simpler second effect scatters sparks over a head model, and a script call switches the
 * head that the arcs use.
 */
#include "game/entities/EmbeddedFX/EmbeddedFXCrazyGambler.h"

#include "game/actions/ActCtrl.h"
#include "game/engine3d/OlvexEngModel.h"
#include "game/entities/EmbeddedFX/EmbeddedFXScriptArgs.h"
#include "game/entities/Vehicle/WeaponCallbacks.h"
#include "game/entities/WithLife.h"
#include "game/pyinterface/PyFunction.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr const char* kGamblerWho = "EmbeddedFXCrazyGambler";
constexpr const char* kGamblerOwnHead = "R_Gambler_Cabeza-Pelos";
} // namespace

bool EmbeddedFXCrazyGambler::Start() {
  for (int i = 0; i < kArcs; ++i) {
    life_[i] = 0;
    trails_[i].SetSegments(12);
    trails_[i].SetSmooth(true);
    trails_[i].SetColor(0xC0C0FF);
    trails_[i].SetTexture(0);
    trails_[i].SetWidth(1.0f, 0.6f);
    trails_[i].SetFade(true);
    EmptyRing(i);
  }
  return true;
}

void EmbeddedFXCrazyGambler::Stop() {
  stepTime_ = warmUp_ = 0;
  for (int i = 0; i < kArcs; ++i) {
    life_[i] = 0;
    trails_[i].Reset();
    EmptyRing(i);
  }
  particles_.Unbind();
}

void EmbeddedFXCrazyGambler::Enable(bool active) {
  if (!active) ResetArcs();
}

void EmbeddedFXCrazyGambler::EmptyRing(int arc) {
  count_[arc] = head_[arc] = tail_[arc] = 0;
  marks_[arc].reset();
}

// Leaves life_ alone: an arc that is still alive goes on with an empty ring, and GrowArc then
// measures its next point from the origin.
void EmbeddedFXCrazyGambler::ResetArcs() {
  for (int i = 0; i < kArcs; ++i) {
    EmptyRing(i);
    trails_[i].Reset();
  }
  particles_.KillAll();
}

// owner_ and handNode_ are set before SetHeadModel, which compares the head with owner_ and runs
// an Update that can already start hand arcs.
bool EmbeddedFXCrazyGambler::Attach(WithLife* owner) {
  owner_ = owner;
  CEngModel* model = owner->GetModel();
  if (!HasEffectModel(model, kGamblerWho)) return false;
  handNode_ = FindEffectNode(model, "R_Gambler_mano_Izq", kGamblerWho);
  return handNode_ >= 0 && particles_.Bind(model, "DF_Glow", kGamblerWho) && SetHeadModel(owner, kGamblerOwnHead);
}

CEngModel* EmbeddedFXCrazyGambler::GetBoundModel() {
  if (foreign_ && !foreignHead_.Get()) {
    // The other head is gone: the arcs go back to the gambler's own.
    SetHeadModel(owner_, kGamblerOwnHead);
  }
  // A null result makes Update skip every arc, those of the hand included. The type test comes
  // before the cast to Obj.
  Entity* head = foreign_ ? foreignHead_.Get() : owner_;
  return head && head->IsType("Obj") ? static_cast<Obj*>(head)->GetModel() : nullptr;
}

// Changes nothing when the model or node is missing, so the former binding stays. On success it
// runs Update at once, and that calls GetBoundModel again; foreign_ and the link must be settled
// first, or a return to the gambler's own head would keep calling itself.
bool EmbeddedFXCrazyGambler::SetHeadModel(Obj* head, const char* nodeName) {
  CEngModel* model = head ? head->GetModel() : nullptr;
  const int node = model && model->HasModel() ? FindEffectNode(model, nodeName, kGamblerWho) : -1;
  if (node < 0) return false;
  foreign_ = head != owner_;
  foreignHead_.Set(foreign_ ? head : nullptr);
  headNode_ = node;
  // Only the pointer is kept, so the name must outlive the binding; the callers here pass
  // literals.
  headNodeName_ = nodeName;
  ResetArcs();
  // Half a second is past both the 0.05-s warm-up and the 0.02-s step, so arcs can start in this
  // very call.
  Update(0.5f);
  return true;
}

// Turns a world vertex into an offset from P with the rotation A undone; DrawArc applies A and P
// again. A small random push is added to the offset.
Vector3 EmbeddedFXCrazyGambler::StoredPoint(const Vector3& v, const Vector3& P, const Vector3& A) const {
  Vector3 rel, n;
  rel.Sub(v, P);
  n = rel;
  // A vertex exactly at P has no direction; the test avoids dividing by zero.
  if (rel.LengthSq() > 0) n.Normalize(rel);
  Vector3 q = rel;
  InverseRotateEuler(q, A);
  return q.AddTo(Vector3().Scale(n, 1.2f + 0.6f * FXU()));
}

void EmbeddedFXCrazyGambler::Update(float dt) {
  CEngModel* own = owner_->GetModel();
  if (!own->HasModel()) return;
  if (!own->IsVisible()) {
    if (wasVisible_) ResetArcs();
    return;
  }
  wasVisible_ = true;
  cActCtrl* actions = owner_->GetActCtrl();
  const float handTime = ChannelAnimTime(own, 0);
  // This gates only the start of hand arcs. One already running lives out its time after the
  // animation leaves the window.
  const bool handActive = actions && std::strcmp(actions->GetChannelAction(0), "Relax1") == 0 && handTime >= 1.5f &&
                          handTime <= 5.0f;
  Vector3 P, A;
  own->GetPos(P);
  own->GetAngles(A);
  warmUp_ += dt;
  stepTime_ += dt;
  CEngModel* bound = warmUp_ > 0.05f ? GetBoundModel() : nullptr;
  if (bound && bound->HasModel() && headNode_ >= 0) {
    for (int i = 0; i < kArcs; ++i) {
      const bool isHead = i < kHeadArcs;
      // Hand arcs use the gambler's own hand, whichever head is bound.
      CEngModel* model = isHead ? bound : own;
      const int node = isHead ? headNode_ : handNode_;
      if (life_[i] <= 0) {
        if (isHead || handActive) StartArc(i, node, model, P, A);
        continue;
      }
      // The arc is drawn before it grows, so a new point can show in the next update at the
      // earliest. An arc that dies here is started again by a later update.
      life_[i] -= dt;
      if (life_[i] > 0 && count_[i] >= 2) DrawArc(i, P, A);
      if (life_[i] <= 0) {
        trails_[i].Reset();
        particles_.Kill(2 * i);
        particles_.Kill(2 * i + 1);
      } else if (stepTime_ > 0.02f) {
        GrowArc(i, node, model, P, A);
      }
    }
  }
  // Cleared after the loop because the arcs share the timer; clearing it inside would let only the
  // first living arc step. With updates of 0.016 s, the arcs step on every second one.
  if (stepTime_ > 0.02f) stepTime_ = 0;
}

void EmbeddedFXCrazyGambler::StartArc(int arc, int node, CEngModel* model, const Vector3& P, const Vector3& A) {
  life_[arc] = 0.6f + 0.8f * FXU();
  Vector3 v;
  int index = 0;
  model->GetRandomVerticesEx(&v, nullptr, nullptr, 1, -1, &index, node, nullptr);
  EmptyRing(arc);
  // The first point is stored with count_ still 0, and its vertex is not marked. Two growth steps
  // must follow before Update draws the arc.
  points_[arc][0] = StoredPoint(v, P, A);
  vertex_[arc][0] = index;
}

void EmbeddedFXCrazyGambler::DrawArc(int arc, const Vector3& P, const Vector3& A) {
  CEngTrails& trail = trails_[arc];
  // The arc fades over its last quarter second: with 0.125 s left, 4 * 0.125 gives 0.5, and tr is
  // 255 - 127 = 128.
  const int tr = 255 - static_cast<int>(255 * std::min(1.0f, 4 * life_[arc]));
  trail.Clear();
  trail.SetTransparency(tr);
  // Between one and six control points are used, as Update calls this only with a count of at
  // least 2.
  const int m = std::min(count_[arc] - 1, 6);
  Vector3 control[6], weighted[6];
  for (int k = 0; k < m; ++k) {
    // The remainder of a negative number is negative in C++, hence the added kRing: head 3 with m
    // 6 gives -3 for the first point, which becomes slot 52.
    const int slot = ((head_[arc] - m + k) % kRing + kRing) % kRing;
    control[k].Add(Turned(points_[arc][slot], A), P);
  }
  CEngTrails::BezierPrepare(m, control, weighted);
  const int n = trail.GetSegments();
  Vector3 tip{0, 0, 0};
  for (int s = 0; s <= n - 2; ++s) {
    Vector3 jitter;
    RandomDirection(jitter);
    // The parameter runs from 0 to 1 inclusive, and tip keeps the last jittered point for the two
    // glows below.
    CEngTrails::BezierPoint(m, weighted, &tip, static_cast<float>(s) / (n - 2));
    tip.AddTo(jitter.Scale(jitter, 1.5f * FXU()));
    trail.AddPointFull(tip, 2 + 0.5f * FXU(), 0x1080FF80);
  }
  // The sum is capped at 255 so that it fits the top byte of the colour; a larger one would lose
  // its high bits in the shift.
  particles_.Place(2 * arc, tip, 32, static_cast<unsigned>(std::min(255, tr + 164)) << 24 | 0x20FF20, 5);
  particles_.Place(2 * arc + 1, tip, 3, static_cast<unsigned>(std::min(255, tr + 32)) << 24 | 0x40FF40, 2);
}

// Tries 32 random vertices and takes the nearest one that is more than 10 units from the newest
// point and not yet marked. The marks keep the arc from doubling back over vertices it still
// holds.
void EmbeddedFXCrazyGambler::GrowArc(int arc, int node, CEngModel* model, const Vector3& P, const Vector3& A) {
  const Vector3 last = count_[arc] > 0 ? points_[arc][head_[arc]] : Vector3{0, 0, 0};
  Vector3 verts[32];
  int indexes[32];
  model->GetRandomVerticesEx(verts, nullptr, nullptr, 32, -1, indexes, node, nullptr);
  int chosen = -1;
  float best = 0;
  Vector3 point{0, 0, 0};
  for (int c = 0; c < 32; ++c) {
    // Only vertices the marks can hold take part.
    if (indexes[c] < 0 || indexes[c] >= kMarked || marks_[arc].test(indexes[c])) continue;
    const Vector3 q = StoredPoint(verts[c], P, A);
    const float d2 = Vector3().Sub(q, last).LengthSq();
    // Squared distances are compared, so 100 stands for 10 units. On a tie the later candidate
    // wins.
    if (d2 > 100 && (chosen < 0 || d2 <= best)) {
      chosen = indexes[c];
      best = d2;
      point = q;
    }
  }
  // With no vertex in reach the arc shrinks from its tail instead, which also frees a mark for
  // later steps.
  if (chosen < 0) {
    if (count_[arc] >= 1) DropOldest(arc);
    return;
  }
  const int next = (head_[arc] + 1) % kRing;
  if (count_[arc] == kRing) DropOldest(arc);
  ++count_[arc];
  points_[arc][next] = point;
  vertex_[arc][next] = chosen;
  head_[arc] = next;
  marks_[arc].set(chosen);
}

// Needs a count of at least 1, which both calls in GrowArc ensure; otherwise count_ would go
// negative.
void EmbeddedFXCrazyGambler::DropOldest(int arc) {
  const int v = vertex_[arc][tail_[arc]];
  // StartArc can store an index beyond the marks, and resetting such a bit would throw.
  if (v >= 0 && v < kMarked) marks_[arc].reset(v);
  tail_[arc] = (tail_[arc] + 1) % kRing;
  --count_[arc];
}

bool EmbeddedFXCharHead::Bind(CEngModel* model, const char* glowNode) {
  model_ = model;
  const char* who = "EmbeddedFXCharHead";
  if (!HasEffectModel(model, who)) return false;
  headNode_ = FindEffectNode(model, kGamblerOwnHead, who);
  return headNode_ >= 0 && particles_.Bind(model, glowNode, who);
}

void EmbeddedFXCharHead::PostTransform() {
  if (!model_ || !model_->HasModel()) return;
  crackleTime_ += FXFrameTime();
  if (crackleTime_ <= 0.02f) return;
  // Set to zero rather than reduced by 0.02, so a long frame moves the sparks once and leaves no
  // backlog.
  crackleTime_ = 0;
  Vector3 verts[12];
  model_->GetRandomVerticesEx(verts, nullptr, nullptr, 12, -1, nullptr, headNode_, nullptr);
  for (int i = 0; i < 12; ++i) {
    particles_.Place(2 * i, verts[i], 24, 0xE040FF40, 2);
    particles_.Place(2 * i + 1, verts[i], 3, 0x5080FF80, 2);
  }
}

// Returns true only if the head was bound. A null name finds no entity and is refused with a log
// line; an existing entity with a model but neither of the two known names gives false without
// one.
bool CrazyGamblerSetHead(const char* headEntity) {
  const char* native = "FXCrazyGamblerSetHeadModel";
  auto* fx = ScriptEffectOf<EmbeddedFXCrazyGambler>("MeetGamblerCrazyGambler", native);
  Entity* head = fx && headEntity ? g_World->FindEntity(headEntity) : nullptr;
  if (!fx) return false;
  if (!head || !head->IsType("WithLife") || !static_cast<Obj*>(head)->GetModel()->HasModel()) {
    LogError("ERROR : %s: '%s' is no head with a model; call ignored\n", native, headEntity ? headEntity : "");
    return false;
  }
  if (std::strcmp(headEntity, "MeetGamblerCrazyHead") == 0)
    return fx->SetHeadModel(static_cast<Obj*>(head), "_R_Gambler_Cabeza-Pelos");
  if (std::strcmp(headEntity, "MeetGamblerCrazyGambler") == 0)
    return fx->SetHeadModel(static_cast<Obj*>(head), kGamblerOwnHead);
  return false;
}

namespace {

// (unused text, head entity name)
void FXCrazyGamblerSetHeadModelNative(cAbstractFile* params) {
  // The first text is read only to get past it to the head name, so the order of the two reads
  // matters.
  char unused[weapon_callbacks::kNameSize], head[weapon_callbacks::kNameSize];
  if (!params || !weapon_callbacks::TryReadName(params, unused) || !weapon_callbacks::TryReadName(params, head)) {
    LogError("ERROR : FXCrazyGamblerSetHeadModel: the parameters are not (text, head name); call ignored\n");
    return;
  }
  CrazyGamblerSetHead(head);
}

NativeCallback g_gamblerCallbacks[] = {{"FXCrazyGamblerSetHeadModel", FXCrazyGamblerSetHeadModelNative}};

} // namespace
